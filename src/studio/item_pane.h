#pragma once
// Kestrel Studio's property pane for the selected items: every option an
// item has, on three tabs. "Item": display time, size and position, mask,
// enter sound, mirror, flip and grey. "Caption": text, font, size, style,
// text and box colours, place, margins, box, shadow and smoothing.
// "Effects": the show's effects, or a selection and speed of the item's own.
//
// The pane shows the first selected item's options. A change applies to
// every selected item, one option at a time, so that each keeps the rest
// of its own; the pane changes nothing itself but hands each change to its
// owner, which makes it through the project (one undoable step each).

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "show_plan.h"
#include "studio/studio_controls.h"

namespace kestrel::studio {

// One change of an item's record.
using ItemEdit = std::function<void(ItemRecord&)>;

class ItemPane {
public:
    struct Handlers {
        // Makes `edit` to every selected item.
        std::function<void(const ItemEdit& edit)> edit;
        // A caption being typed (Windows-1252), not yet the items': the
        // preview shows it.
        std::function<void(const std::string& caption)> captionTyped;
        // Tells the author something, in a message box with `icon`.
        std::function<void(const std::wstring& text, UINT icon)> report;
    };

    ItemPane() = default;
    ~ItemPane();
    ItemPane(const ItemPane&) = delete;
    ItemPane& operator=(const ItemPane&) = delete;

    // Makes the pane, a child of `parent`, with its tabs and controls.
    // Throws std::runtime_error when a window cannot be made.
    void create(const ControlParent& parent, Handlers handlers);
    HWND hwnd() const { return window_; }

    // The controls' font and the scale of the pane's design, for `dpi`.
    void applyDpi(HFONT font, int dpi);
    // The pane's height at the DPI given last.
    int height() const;
    // Places the pane in its parent; its tabs and controls follow.
    void setBounds(const Rect& bounds);

    // Shows the options of the first of `selection` (items of `show`) and
    // enables the pane; an empty selection disables it.
    void show(const authoring::ShowPlan& show, const std::vector<size_t>& selection);
    // Shows the next (+1) or previous (-1) tab, and puts the focus on it.
    void stepTab(int step);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void createItemPage(HWND page, int& id);
    void createCaptionPage(HWND page, int& id);
    void createEffectsPage(HWND page, int& id);
    void layout();
    void showSelectedTab();
    std::vector<win32::ControlWindow*> controls();

    // Changes every selected item.
    void edit(const ItemEdit& change);
    // Changes a caption option of every selected item, giving the items
    // without a caption a new caption's look first.
    void editCaption(const ItemEdit& change);
    void editOwnEffects(const ItemEdit& change);
    void showDuration(const ItemRecord& record);
    void showCaption(const ItemRecord& record);
    void showEffects(const ItemRecord& record);
    void takeCaptionText();
    void takeFontName();
    void chooseFont();
    // Asks for a colour starting from `color`; nothing when the author cancels.
    std::optional<COLORREF> chooseColor(COLORREF color);

    Handlers handlers_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    bool showing_ = false;  // the pane is showing the items: no change is the author's
    bool any_ = false;      // an item is selected
    bool movieDurations_ = false;
    PayloadHeader showHeader_;
    PayloadStrings showStrings_;
    ItemRecord shown_;  // the first selected item as shown
    std::array<COLORREF, 16> customColors_{};

    win32::TabControl tabs_;
    std::array<HWND, 3> pages_{};

    // Item.
    win32::Label durationLabel_, sizingLabel_, maskLabel_, soundLabel_;
    NumberBox duration_;
    DropDownList durationKind_, sizing_, mask_, sound_;
    win32::CheckBox mirror_, flip_, grey_;

    // Caption.
    win32::Label captionLabel_, fontLabel_, positionLabel_, marginLabel_, marginYLabel_;
    TextEdit caption_, fontName_;
    NumberBox fontSize_, marginX_, marginY_;
    win32::Button chooseFont_, textColor_, boxColor_;
    ColorSwatch textSwatch_, boxSwatch_;
    win32::CheckBox bold_, italic_, underline_, strikeout_, box_, shadow_, smooth_;
    DropDownList position_;

    // Effects.
    win32::RadioGroup effectsChoice_;
    ToggleList effects_;
    win32::Button allEffects_, noEffects_;
    win32::Label speedLabel_;
    NumberBox speed_;
};

}  // namespace kestrel::studio
