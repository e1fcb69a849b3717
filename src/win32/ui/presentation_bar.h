#pragma once
// The presentation bar on Windows: a raised panel at the bottom centre of
// the show's window with five flat buttons, Play, Pause, Back, Next and
// Close, whose pictures are drawn here (a triangle, two bars, two left
// triangles, two right triangles, an X) and whose tooltips give the hints
// "Play", "Pause", "Back", "Next" and "Close". The buttons are mouse only:
// they ignore the keyboard, and a click leaves the keyboard focus with the
// show's window.
//
// Core places the bar in pixels of a 96 DPI screen (193 x 41, 20 pixels
// above the bottom edge). The panel scales that by the primary display's
// DPI: width, height and the bottom gap are each multiplied by dpi / 96
// (MulDiv, rounding), the centre stays where core put it and the bottom gap
// is kept from the screen's bottom edge. bounds() reports the real, scaled
// rectangle, which is what the clicks beside the bar are tested against.

#include <windows.h>

#include <array>
#include <functional>

#include "platform/control.h"
#include "show/presentation.h"
#include "win32/ui/child_control.h"

namespace kestrel::win32 {

enum class PresAction { Play = 0, Pause = 1, Back = 2, Next = 3, Close = 4 };

// The panel as a control: places itself by the rule above.
class PresPanelControl final : public Control {
public:
    PresPanelControl(HWND window, int dpi) : window_(window), dpi_(dpi) {}
    Rect bounds() const override { return ChildControl(window_).bounds(); }
    void setBounds(const Rect& bounds) override;
    bool visible() const override { return ChildControl(window_).visible(); }
    void setVisible(bool visible) override;
    bool enabled() const override { return ChildControl(window_).enabled(); }
    void setEnabled(bool enabled) override { ChildControl(window_).setEnabled(enabled); }

private:
    HWND window_;
    int dpi_;
};

// Where the panel goes at `dpi` for the rectangle core gives at 96 DPI.
Rect ScalePresPanelRect(const Rect& logical, int dpi);

class PresentationBarWindow {
public:
    // The bar for `parent`; `onAction` runs for a button's click. Its
    // windows are made when it is first used (core places it when a
    // presentation starts), so that other shows never make them: its
    // buttons load the common controls library. Using it throws
    // std::runtime_error when a window cannot be made.
    PresentationBarWindow(HWND parent, int dpi, std::function<void(PresAction)> onAction);
    ~PresentationBarWindow();
    PresentationBarWindow(const PresentationBarWindow&) = delete;
    PresentationBarWindow& operator=(const PresentationBarWindow&) = delete;

    // The controls core drives.
    PresentationControls controls();
    // The primary monitor's DPI has changed: the panel and its buttons are
    // scaled for `dpi` from here on, the panel's place at core's next
    // setBounds.
    void setDpi(int dpi);
    // Whether the bar's windows have been made.
    bool created() const { return panel_ != nullptr; }
    HWND panel() {
        create();
        return panel_;
    }
    HWND button(PresAction action) {
        create();
        return buttons_[static_cast<size_t>(action)];
    }
    // The tooltip control with the buttons' hints; none until the bar has
    // first shown.
    HWND hints() const { return tooltip_; }

private:
    // A control of the bar that makes the bar's windows before its first
    // use: the panel (index -1) or an action's button (0 to 4).
    class LazyControl final : public Control {
    public:
        LazyControl(PresentationBarWindow& bar, int index) : bar_(bar), index_(index) {}
        Rect bounds() const override { return control().bounds(); }
        void setBounds(const Rect& bounds) override { control().setBounds(bounds); }
        bool visible() const override { return control().visible(); }
        void setVisible(bool visible) override { control().setVisible(visible); }
        bool enabled() const override { return control().enabled(); }
        void setEnabled(bool enabled) override { control().setEnabled(enabled); }

    private:
        Control& control() const {
            bar_.create();
            if (index_ < 0) return bar_.panelControl_;
            return bar_.actionControls_[static_cast<size_t>(index_)];
        }
        PresentationBarWindow& bar_;
        int index_;
    };

    static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    void layout();
    void addHints();
    void drawButton(const DRAWITEMSTRUCT& item) const;

    HWND parent_;
    HWND panel_ = nullptr;
    HWND tooltip_ = nullptr;  // made with the hints, when the bar first shows
    bool hintsAdded_ = false;
    std::array<HWND, 5> buttons_{};
    int dpi_;
    std::function<void(PresAction)> onAction_;
    PresPanelControl panelControl_;
    std::array<ChildControl, 5> actionControls_;
    std::array<LazyControl, 6> lazyControls_;  // the panel, then the five actions
};

}  // namespace kestrel::win32
