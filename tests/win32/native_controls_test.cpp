// The typed controls under Wine: a parent that forwards its reports runs the
// handler bound to the control that sent them, and no other; a radio group
// reports and shows values; a spin edit reads only digits, limited to its
// range; a control's window goes with its object.

#include "win32/ui/native_controls.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/gdi/window_class.h"

namespace kestrel::win32 {
namespace {

// A top-level window that forwards its controls' reports, as every window
// of ours with typed controls does.
class ForwardingParent {
public:
    ForwardingParent() {
        // The function-local static makes InitCommonControlsEx run once per process, however many
        // parents the tests build. It registers the up-down and list view classes before any
        // SpinEdit or CheckList is created.
        static const bool commonControls = [] {
            INITCOMMONCONTROLSEX init{sizeof init, ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
            return InitCommonControlsEx(&init) != FALSE;
        }();
        (void)commonControls;
        RegisterWindowClass({.name = L"KestrelControlsTestParent", .procedure = &Proc});
        window = CreateWindowExW(0, L"KestrelControlsTestParent", L"controls", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~ForwardingParent() { DestroyWindow(window); }

    // Hands out ids 100, 101, 102 and so on in call order, so each control made under this parent
    // gets its own id. In the first test the button gets 100, the check box 101 and the unbound
    // button 102.
    ControlParent next() { return {window, nextId++}; }

    HWND window = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // A message is treated as handled (returning 0) only when the forwarder reports it found
        // the control's object. Anything else, including commands from windows without an object,
        // falls through to DefWindowProcW.
        if (message == WM_COMMAND && ForwardCommand(wParam, lParam)) return 0;
        if (message == WM_NOTIFY && ForwardNotify(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    int nextId = 100;
};

void Click(const ControlWindow& control) { SendMessageW(control.hwnd(), BM_CLICK, 0, 0); }

TEST(NativeControls, AClickRunsTheHandlerOfTheControlClickedAndNoOther) {
    ForwardingParent parent;
    ASSERT_NE(parent.window, nullptr);
    std::vector<std::string> ran;
    Button button;
    button.create(parent.next(), L"Go");
    button.onClicked = [&] { ran.push_back("button"); };
    CheckBox box;
    box.create(parent.next(), L"Box");
    box.onClicked = [&] { ran.push_back(box.checked() ? "checked" : "unchecked"); };
    Button unbound;
    unbound.create(parent.next(), L"Nothing bound");

    Click(button);
    Click(box);
    Click(box);
    Click(unbound);
    // The unbound button adds nothing. The check box's handler reads checked() after BM_CLICK has
    // toggled the box, so its first click records "checked" and its second "unchecked".
    EXPECT_EQ(ran, (std::vector<std::string>{"button", "checked", "unchecked"}))
        << "a check box's handler sees the click's change";

    // Reports from windows without an object are left to the parent.
    EXPECT_FALSE(ForwardCommand(MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(parent.window)));
    // An lParam of 0 is the shape Win32 gives to menu and accelerator commands, which have no
    // control window behind them.
    EXPECT_FALSE(ForwardCommand(MAKEWPARAM(1, BN_CLICKED), 0));
    EXPECT_EQ(ControlWindow::FromHandle(button.hwnd()), &button);
    EXPECT_EQ(ControlWindow::FromHandle(parent.window), nullptr);
}

TEST(NativeControls, ARadioGroupReportsAndShowsTheValuesOfItsRadios) {
    ForwardingParent parent;
    RadioGroup sizes;
    sizes.add(parent.next(), 0, L"Resize");
    sizes.add(parent.next(), 4, L"Resize if too big");
    sizes.add(parent.next(), 2, L"Keep");
    std::vector<int> changes;
    sizes.onChanged = [&](int value) { changes.push_back(value); };
    EXPECT_EQ(sizes.value(), std::nullopt);

    sizes.setValue(4);
    EXPECT_EQ(sizes.value(), 4);
    EXPECT_TRUE(changes.empty()) << "showing a value is no click";
    // Radios are looked up by the value given to add, not by position. That is why radio(2) is
    // "Keep" and radio(1) throws: no radio was added with value 1.
    Click(sizes.radio(2));
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(sizes.value(), 2);
    EXPECT_FALSE(sizes.radio(4).checked()) << "one radio of the group is checked";
    EXPECT_THROW(sizes.radio(1), std::out_of_range);

    sizes.setEnabled(false);
    EXPECT_FALSE(sizes.radio(0).enabled());
    EXPECT_FALSE(sizes.radio(2).enabled());
}

TEST(NativeControls, ASpinEditReadsDigitsLimitedToItsRange) {
    ForwardingParent parent;
    SpinEdit seconds;
    const ControlParent edit = parent.next();
    // Takes two ControlParents, so the spin edit uses two consecutive ids, 100 and 101, and its
    // range is 1 to 60.
    seconds.create(edit, parent.next(), 1, 60);
    seconds.setValue(5);
    EXPECT_EQ(seconds.value(), 5);
    const struct {
        const wchar_t* typed;
        std::optional<int> value;
    } cases[] = {
        {L"12", 12}, {L"0", 1}, {L"600", 60}, {L"99999999", 60}, {L"999999999", std::nullopt}, {L"", std::nullopt},
    };
    // Out-of-range numbers are clamped: "0" reads as 1, and "600" and an eight-digit entry read as
    // 60. A nine-digit entry and an empty box read as no value. The trace prints the length to
    // tell the two long rows apart.
    for (const auto& c : cases) {
        seconds.edit().setText(c.typed);
        EXPECT_EQ(seconds.value(), c.value) << std::wstring(c.typed).size();
    }
}

TEST(NativeControls, ACheckListKeepsItsChecksAndReportsSelection) {
    ForwardingParent parent;
    CheckList list;
    list.create(parent.next(), {L"one", L"two", L"three"});
    int selections = 0;
    list.onSelected = [&] { ++selections; };
    list.setChecked(1, true);
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
    EXPECT_EQ(selections, 0) << "a check is no selection";
    EXPECT_EQ(list.selectedIndex(), std::nullopt);

    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Selecting the item directly makes the list view send LVN_ITEMCHANGED through WM_NOTIFY to
    // Proc, which forwards it to onSelected. Checking an item through setChecked did not count as
    // a selection.
    SendMessageW(list.hwnd(), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(selections, 1);
}

TEST(NativeControls, AControlsWindowGoesWithItsObject) {
    ForwardingParent parent;
    HWND window = nullptr;
    {
        Label label;
        label.create(parent.next(), L"gone soon");
        window = label.hwnd();
        EXPECT_EQ(label.text(), L"gone soon");
        EXPECT_TRUE(IsWindow(window));
    }
    // Leaving the block ran Label's destructor, which took its window with it.
    EXPECT_FALSE(IsWindow(window));
    // The other way round: the parent goes first, then the object.
    Label survivor;
    {
        ForwardingParent shortLived;
        // When shortLived goes out of scope, DestroyWindow on the parent also destroys its child
        // windows, so survivor still holds a handle that no longer names a window.
        survivor.create(shortLived.next(), L"orphan");
    }
    EXPECT_FALSE(IsWindow(survivor.hwnd()));
}

}  // namespace
}  // namespace kestrel::win32
