#pragma once
// The native controls of our windows as small typed objects. Each object
// holds its control window and the handlers bound to it where it is made
// (`onClicked`, `onChanged`, ...). The control's parent passes the reports
// it gets (WM_COMMAND, WM_NOTIFY) to ForwardCommand and ForwardNotify, which
// find the object behind the reporting window and let it run its handler:
// no window looks its controls up by name or identifier.
//
// An object makes its window with create(), once; the window is a child of
// its parent and goes with it, or with the object, whichever goes first.
// create() throws std::runtime_error when the window cannot be made.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/rect.h"

namespace kestrel::win32 {

// Where a control is made: its parent and its identifier there.
struct ControlParent {
    HWND window;
    int id;
};

class ControlWindow {
public:
    ControlWindow() = default;
    virtual ~ControlWindow();
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

    void setFont(HFONT font);
    // Moves and sizes the control in its parent's client coordinates.
    void setBounds(const Rect& bounds);
    // The control's own flag, as set; a shown control on a hidden page is
    // still visible here.
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    std::wstring text() const;
    void setText(const std::wstring& text);

    // The object behind a control window made by create(); null for any
    // other window.
    static ControlWindow* FromHandle(HWND window);

protected:
    struct NativeStyle {
        const wchar_t* className;
        DWORD style;
        DWORD exStyle = 0;
    };
    void create(const ControlParent& parent, const NativeStyle& native, const std::wstring& text);

private:
    friend bool ForwardCommand(WPARAM wParam, LPARAM lParam);
    friend bool ForwardNotify(const NMHDR& header);
    // The report `code` of a WM_COMMAND the control sent its parent.
    virtual void handleCommand(int code) { (void)code; }
    virtual void handleNotify(const NMHDR& header) { (void)header; }

    HWND hwnd_ = nullptr;
};

// Passes a parent's WM_COMMAND or WM_NOTIFY on to the control object that
// sent it; false when no control object sent it.
bool ForwardCommand(WPARAM wParam, LPARAM lParam);
bool ForwardNotify(const NMHDR& header);

// Static text; an ampersand gives the next control a mnemonic.
class Label final : public ControlWindow {
public:
    Label& create(const ControlParent& parent, const std::wstring& text);
};

// The frame and title around a group of controls.
class GroupBox final : public ControlWindow {
public:
    GroupBox& create(const ControlParent& parent, const std::wstring& text);
};

class Button final : public ControlWindow {
public:
    enum class Role { Normal, Default };
    Button& create(const ControlParent& parent, const std::wstring& text, Role role = Role::Normal);
    std::function<void()> onClicked;

private:
    void handleCommand(int code) override;
};

// A check box that checks and unchecks itself on a click; `onClicked` runs
// after the click changed it.
class CheckBox final : public ControlWindow {
public:
    CheckBox& create(const ControlParent& parent, const std::wstring& text);
    bool checked() const;
    void setChecked(bool checked);
    std::function<void()> onClicked;

private:
    void handleCommand(int code) override;
};

// One radio button; the system unchecks the others of its group (the
// radios made after a first one, up to the next control that starts a
// group) when it is clicked.
class RadioButton final : public ControlWindow {
public:
    enum class Starts { Group, Nothing };
    RadioButton& create(const ControlParent& parent, const std::wstring& text, Starts starts);
    bool checked() const;
    void setChecked(bool checked);
    std::function<void()> onClicked;

private:
    void handleCommand(int code) override;
};

// Radio buttons that each stand for a value: the checked one is the
// group's value. `onChanged` runs with the value of a clicked radio.
class RadioGroup {
public:
    // Makes the next radio (the first starts the group) for `value`.
    RadioButton& add(const ControlParent& parent, int value, const std::wstring& text);
    // The radio of `value`; throws std::out_of_range for a value it has none of.
    RadioButton& radio(int value) const;
    // The value of the checked radio; nothing when none is checked.
    std::optional<int> value() const;
    // Checks the radio of `value` and unchecks the others.
    void setValue(int value);
    void setEnabled(bool enabled);
    std::function<void(int value)> onChanged;

private:
    struct Choice {
        int value;
        std::unique_ptr<RadioButton> radio;
    };
    std::vector<Choice> choices_;
};

// An edit that takes digits, with an up-down against its right edge.
class SpinEdit {
public:
    void create(const ControlParent& edit, const ControlParent& upDown, int minimum, int maximum);
    // The typed number limited to the range; nothing when the text is not a
    // number.
    std::optional<int> value() const;
    void setValue(int value);
    // Puts the up-down against the edit again after the edit moved.
    void attach();
    ControlWindow& edit() { return edit_; }
    ControlWindow& upDown() { return upDown_; }
    const ControlWindow& edit() const { return edit_; }

private:
    class Edit final : public ControlWindow {
    public:
        using ControlWindow::create;
    };
    Edit edit_;
    Edit upDown_;
    int minimum_ = 0;
    int maximum_ = 0;
};

class TrackBar final : public ControlWindow {
public:
    TrackBar& create(const ControlParent& parent, int minimum, int maximum);
    int position() const;
    void setPosition(int position);
};

// A one-column list of texts with a check box on each row and one selected
// row. `onClicked` runs for a click on the list, `onSelected` when the
// selection moves onto a row (by the keyboard or a click).
class CheckList final : public ControlWindow {
public:
    CheckList& create(const ControlParent& parent, const std::vector<std::wstring>& items);
    bool checked(int index) const;
    void setChecked(int index, bool checked);
    // The selected row; nothing when none is.
    std::optional<int> selectedIndex() const;
    // Widens the column to the list's width.
    void fitColumn();
    std::function<void()> onClicked;
    std::function<void()> onSelected;

private:
    void handleNotify(const NMHDR& header) override;
};

// The size of each tab of a TabControl, in pixels.
struct TabSize {
    int width;
    int height;
};

// Tabs over pages; `onSelected` runs when the user picks another tab.
class TabControl final : public ControlWindow {
public:
    TabControl& create(const ControlParent& parent);
    void addTab(const std::wstring& title);
    int tabCount() const;
    // The selected tab; nothing when none is.
    std::optional<int> selectedIndex() const;
    void select(int index);
    void setTabSize(TabSize size);
    // The page area inside the tabs, in the tab control's client coordinates.
    Rect pageArea() const;
    std::function<void()> onSelected;

private:
    void handleNotify(const NMHDR& header) override;
};

}  // namespace kestrel::win32
