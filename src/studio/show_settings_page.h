#pragma once
// One page of the Show settings window, and what its controls are made and
// placed with. A page shows the window's working copy of the show and puts
// its controls' values back into it when the author presses OK; pages that
// choose files change the working copy at once, through
// authoring/show_files.h, and show it again.

#include <windows.h>

#include <string>
#include <vector>

#include "gfx/rect.h"
#include "show_plan.h"
#include "win32/ui/native_controls.h"

namespace kestrel::studio {

// A place on a page at 96 DPI, written as left, top, width, height.
constexpr Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// A control and its place on its page at 96 DPI.
struct PlacedControl {
    win32::ControlWindow* control;
    Rect designed;
};

// Where a page's controls are made: its window, the next identifier, and the
// lists the settings window places and scales them from.
class PageMaker {
public:
    PageMaker(HWND page, HWND owner, int& nextId, std::vector<PlacedControl>& placed,
              std::vector<win32::SpinEdit*>& spinEdits)
        : page_(page), owner_(owner), nextId_(nextId), placed_(placed), spinEdits_(spinEdits) {}

    // The next control's parent and identifier; controls are made in tab order.
    win32::ControlParent next() { return {page_, nextId_++}; }
    // Keeps a made control's place.
    template <class Control>
    Control& at(Control& control, const Rect& designed) {
        placed_.push_back({&control, designed});
        return control;
    }
    // Makes a spin edit whose edit takes `designed`.
    void spinEdit(win32::SpinEdit& spin, const Rect& designed, int minimum, int maximum) {
        const win32::ControlParent edit = next();
        spin.create(edit, next(), minimum, maximum);
        placed_.push_back({&spin.edit(), designed});
        spinEdits_.push_back(&spin);
    }
    HWND page() const { return page_; }
    // The window message boxes and file dialogs are owned by.
    HWND owner() const { return owner_; }

private:
    HWND page_;
    HWND owner_;
    int& nextId_;
    std::vector<PlacedControl>& placed_;
    std::vector<win32::SpinEdit*>& spinEdits_;
};

class SettingsPage {
public:
    virtual ~SettingsPage() = default;
    virtual std::wstring title() const = 0;
    // Makes the page's controls, hidden with their page until it is chosen.
    virtual void create(PageMaker& maker) = 0;
    // Shows the working copy.
    virtual void show(const authoring::ShowPlan& plan) = 0;
    // Puts the controls' values into `plan`. A value that cannot be stored
    // adds a line to `problems` and leaves its field as it was.
    virtual void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const = 0;
    // The controls were placed for `dpi`.
    virtual void placed(int dpi) { (void)dpi; }
    // Called when the settings window is shown and when it closes.
    virtual void started() {}
    virtual void stopped() {}
};

}  // namespace kestrel::studio
