/*
 * Wraps child windows of the standard and common control classes in objects that own them and run
 * their handlers. ControlWindow::create makes the window and stores `this` under a window
 * property. FromHandle reads that property back, which is how ForwardCommand and ForwardNotify
 * turn a parent's WM_COMMAND or WM_NOTIFY into a virtual handleCommand or handleNotify on the
 * right object. Each subclass's create picks the class and styles and returns *this. RadioGroup
 * maps values to radios, and SpinEdit pairs an edit with an up-down buddy.
 */
#include "win32/ui/native_controls.h"

#include <algorithm>
#include <stdexcept>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {
namespace {

// The window property that leads from a control window to its object.
constexpr wchar_t kObjectProperty[] = L"KestrelControlObject";

// Every control is a child and visible from the moment it is created.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

}  // namespace

ControlWindow::~ControlWindow() {
    // The parent may already have destroyed the window; then nothing is left.
    if (hwnd_ && IsWindow(hwnd_)) {
        // The property goes first, so any message sent while DestroyWindow runs cannot lead
        // FromHandle back to this object, which is being destroyed.
        RemovePropW(hwnd_, kObjectProperty);
        DestroyWindow(hwnd_);
    }
}

void ControlWindow::create(const ControlParent& parent, const NativeStyle& native, const std::wstring& text) {
    if (hwnd_) throw std::logic_error("a control is made once");
    hwnd_ =
        CreateWindowExW(native.exStyle, native.className, text.c_str(), native.style, 0, 0, 10, 10, parent.window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(parent.id)), GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) throw std::runtime_error("cannot create a control of the class " + WideToUtf8(native.className));
    SetPropW(hwnd_, kObjectProperty, this);
}

ControlWindow* ControlWindow::FromHandle(HWND window) {
    return window ? static_cast<ControlWindow*>(GetPropW(window, kObjectProperty)) : nullptr;
}

void ControlWindow::setFont(HFONT font) {
    // A null font is ignored. FALSE skips the immediate redraw.
    if (font) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ControlWindow::setBounds(const Rect& bounds) {
    MoveWindow(hwnd_, bounds.left, bounds.top, bounds.width(), bounds.height(), TRUE);
}

bool ControlWindow::visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the control without activating it.
void ControlWindow::setVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

bool ControlWindow::enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void ControlWindow::setEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

std::wstring ControlWindow::text() const {
    const int length = GetWindowTextLengthW(hwnd_);
    // One extra character leaves room for the terminator. The resize keeps only the characters
    // GetWindowTextW reports as copied, which can be fewer than `length`.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
    return text;
}

void ControlWindow::setText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }

bool ForwardCommand(WPARAM wParam, LPARAM lParam) {
    // For a control's report, lParam is its window. Menus and accelerators pass zero there, and
    // FromHandle turns zero into null.
    ControlWindow* control = ControlWindow::FromHandle(reinterpret_cast<HWND>(lParam));
    if (!control) return false;
    // The high word of wParam is the notification code, such as BN_CLICKED.
    control->handleCommand(HIWORD(wParam));
    return true;
}

bool ForwardNotify(const NMHDR& header) {
    ControlWindow* control = ControlWindow::FromHandle(header.hwndFrom);
    if (!control) return false;
    control->handleNotify(header);
    return true;
}

// ---------------------------------------------------------------------------

Label& Label::create(const ControlParent& parent, const std::wstring& text) {
    ControlWindow::create(parent, {WC_STATICW, kChild | SS_LEFT | WS_GROUP}, text);
    return *this;
}

GroupBox& GroupBox::create(const ControlParent& parent, const std::wstring& text) {
    // Clipped, so that a frame drawn over its whole rectangle leaves the
    // controls inside it alone.
    ControlWindow::create(parent, {WC_BUTTONW, kChild | BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS}, text);
    return *this;
}

Button& Button::create(const ControlParent& parent, const std::wstring& text, Role role) {
    // Role::Default gives the button the default frame.
    const DWORD kind = role == Role::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    ControlWindow::create(parent, {WC_BUTTONW, kChild | kind | WS_GROUP | WS_TABSTOP}, text);
    return *this;
}

void Button::handleCommand(int code) {
    if (code == BN_CLICKED && onClicked) onClicked();
}

CheckBox& CheckBox::create(const ControlParent& parent, const std::wstring& text) {
    ControlWindow::create(parent, {WC_BUTTONW, kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP}, text);
    return *this;
}

bool CheckBox::checked() const { return SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::setChecked(bool checked) { SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

void CheckBox::handleCommand(int code) {
    if (code == BN_CLICKED && onClicked) onClicked();
}

RadioButton& RadioButton::create(const ControlParent& parent, const std::wstring& text, Starts starts) {
    // Only the first radio starts a group and takes the tab stop. Radios made with Nothing join
    // the group before them.
    const DWORD group = starts == Starts::Group ? WS_GROUP | WS_TABSTOP : 0;
    ControlWindow::create(parent, {WC_BUTTONW, kChild | BS_AUTORADIOBUTTON | group}, text);
    return *this;
}

bool RadioButton::checked() const { return SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::setChecked(bool checked) {
    SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButton::handleCommand(int code) {
    if (code == BN_CLICKED && onClicked) onClicked();
}

RadioButton& RadioGroup::add(const ControlParent& parent, int value, const std::wstring& text) {
    auto radio = std::make_unique<RadioButton>();
    radio->create(parent, text, choices_.empty() ? RadioButton::Starts::Group : RadioButton::Starts::Nothing);
    // The handler holds `this`, so the group must stay at the same address while its radios can be
    // clicked.
    radio->onClicked = [this, value] {
        if (onChanged) onChanged(value);
    };
    choices_.push_back({value, std::move(radio)});
    // The radio lives on the heap, so this reference stays valid when choices_ later grows and
    // reallocates.
    return *choices_.back().radio;
}

RadioButton& RadioGroup::radio(int value) const {
    for (const Choice& choice : choices_) {
        if (choice.value == value) return *choice.radio;
    }
    throw std::out_of_range("no radio for the value " + std::to_string(value));
}

std::optional<int> RadioGroup::value() const {
    for (const Choice& choice : choices_) {
        if (choice.radio->checked()) return choice.value;
    }
    return std::nullopt;
}

void RadioGroup::setValue(int value) {
    // A value that no radio has leaves every radio unchecked.
    for (const Choice& choice : choices_) choice.radio->setChecked(choice.value == value);
}

void RadioGroup::setEnabled(bool enabled) {
    for (const Choice& choice : choices_) choice.radio->setEnabled(enabled);
}

void SpinEdit::create(const ControlParent& edit, const ControlParent& upDown, int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    edit_.create(edit, {WC_EDITW, kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP, WS_EX_CLIENTEDGE}, L"");
    upDown_.create(upDown, {UPDOWN_CLASSW, kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
                   L"");
    // The buddy is set before the range, so the edit is attached when the up-down receives it.
    attach();
    SendMessageW(upDown_.hwnd(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
}

std::optional<int> SpinEdit::value() const {
    // Typed digits only; a number too long to be one is no number either.
    const std::wstring digits = edit_.text();
    // Eight digits at most always fit an int, so stoi cannot overflow. "123456789" gives nothing.
    // With a range of 1 to 100, "0500" gives 100 after the clamp.
    if (digits.empty() || digits.size() >= 9 ||
        !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    return std::clamp(std::stoi(digits), minimum_, maximum_);
}

void SpinEdit::setValue(int value) {
    edit_.setText(std::to_wstring(value));
    // The edit's text and the up-down's position are both set, so the arrows step from the new
    // value.
    SendMessageW(upDown_.hwnd(), UDM_SETPOS32, 0, value);
}

void SpinEdit::attach() { SendMessageW(upDown_.hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_.hwnd()), 0); }

TrackBar& TrackBar::create(const ControlParent& parent, int minimum, int maximum) {
    ControlWindow::create(parent, {TRACKBAR_CLASSW, kChild | TBS_HORZ | TBS_AUTOTICKS | WS_GROUP | WS_TABSTOP}, L"");
    // MAKELPARAM packs both bounds into 16-bit halves, so the range has to fit there.
    SendMessageW(hwnd(), TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
    return *this;
}

int TrackBar::position() const { return static_cast<int>(SendMessageW(hwnd(), TBM_GETPOS, 0, 0)); }

void TrackBar::setPosition(int position) { SendMessageW(hwnd(), TBM_SETPOS, TRUE, position); }

CheckList& CheckList::create(const ControlParent& parent, const std::vector<std::wstring>& items) {
    ControlWindow::create(
        parent,
        {WC_LISTVIEWW,
         kChild | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_GROUP | WS_TABSTOP,
         WS_EX_CLIENTEDGE},
        L"");
    // The same flags are passed as mask and value, which switches on these two styles and leaves
    // the other extended styles as they are.
    SendMessageW(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A starting width only; fitColumn later stretches the column.
    column.cx = 100;
    SendMessageW(hwnd(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (size_t i = 0; i < items.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        // Rows are inserted in order, so row i shows items[i].
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(items[i].c_str());
        SendMessageW(hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return *this;
}

bool CheckList::checked(int index) const {
    const auto image = SendMessageW(hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK);
    // State image 2 is the checked box, 1 the empty one.
    return ((image & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void CheckList::setChecked(int index, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // INDEXTOSTATEIMAGEMASK moves the image index into bits 12 to 15, where checked() reads it
    // back.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

std::optional<int> CheckList::selectedIndex() const {
    // Starting from −1 searches from the first row. The result is −1 when no row is selected.
    const LRESULT index = SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

void CheckList::fitColumn() { SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER); }

void CheckList::handleNotify(const NMHDR& header) {
    if (header.code == NM_CLICK) {
        if (onClicked) onClicked();
    } else if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        const bool selectedNow =
            (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
        if (selectedNow && onSelected) onSelected();
    }
}

TabControl& TabControl::create(const ControlParent& parent) {
    ControlWindow::create(
        parent,
        {WC_TABCONTROLW, kChild | WS_CLIPCHILDREN | WS_TABSTOP | WS_GROUP | TCS_HOTTRACK | TCS_FIXEDWIDTH,
         WS_EX_CONTROLPARENT},
        L"");
    return *this;
}

void TabControl::addTab(const std::wstring& title) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(title.c_str());
    // Inserting at the current count appends the tab at the end.
    SendMessageW(hwnd(), TCM_INSERTITEMW, static_cast<WPARAM>(tabCount()), reinterpret_cast<LPARAM>(&item));
}

int TabControl::tabCount() const { return static_cast<int>(SendMessageW(hwnd(), TCM_GETITEMCOUNT, 0, 0)); }

std::optional<int> TabControl::selectedIndex() const {
    const LRESULT index = SendMessageW(hwnd(), TCM_GETCURSEL, 0, 0);
    // TCM_GETCURSEL returns −1 when no tab is selected; any index outside the tab count is treated
    // the same way.
    if (index < 0 || index >= tabCount()) return std::nullopt;
    return static_cast<int>(index);
}

void TabControl::select(int index) { SendMessageW(hwnd(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }

void TabControl::setTabSize(TabSize size) {
    SendMessageW(hwnd(), TCM_SETITEMSIZE, 0, MAKELPARAM(size.width, size.height));
}

Rect TabControl::pageArea() const {
    RECT client{};
    GetClientRect(hwnd(), &client);
    // FALSE turns the window rectangle into the display area below the tabs.
    SendMessageW(hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&client));
    return {client.left, client.top, client.right, client.bottom};
}

void TabControl::handleNotify(const NMHDR& header) {
    // TCN_SELCHANGE comes from the user picking a tab, so select() does not call onSelected.
    if (header.code == TCN_SELCHANGE && onSelected) onSelected();
}

}  // namespace kestrel::win32
