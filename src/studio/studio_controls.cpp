/*
 * Implements the studio's own Win32 controls on ControlWindow: a drop-down list, a text edit, a
 * number box with an up-down, a check-box list, a colour swatch, a progress bar and an items list.
 * Each create makes the control's window and returns the control, so a page can place it in the
 * same expression. handleCommand and handleNotify receive the control's notifications and turn
 * them into its on... callbacks. Several controls raise a setting_ or filling_ flag while they
 * change themselves, so those changes are not reported as the user's. The items list also
 * subclasses its list view to run a drag that reports the gap under the mouse through onDrop.
 */
#include "studio/studio_controls.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "win32/ui/config_controls.h"

namespace kestrel::studio {
namespace {

// Every control made with this is visible and a tab stop, so Tab reaches them in the order they
// were made.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The items list's own handling of messages, beside the list view's.
constexpr UINT_PTR kItemsListSubclass = 1;

}  // namespace

DropDownList& DropDownList::create(const ControlParent& parent, const std::vector<std::wstring>& choices) {
    ControlWindow::create(parent, {WC_COMBOBOXW, kChild | CBS_DROPDOWNLIST | WS_VSCROLL}, L"");
    setChoices(choices);
    return *this;
}

void DropDownList::setChoices(const std::vector<std::wstring>& choices) {
    // Emptied first, so the new choices replace the old instead of being added after them.
    SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
    for (const auto& choice : choices) SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
}

std::optional<int> DropDownList::selectedIndex() const {
    const auto index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    // CB_ERR means nothing is chosen.
    if (index == CB_ERR) return std::nullopt;
    return static_cast<int>(index);
}

void DropDownList::select(std::optional<int> index) {
    // An index of -1 clears the choice.
    SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index.value_or(-1)), 0);
}

void DropDownList::handleCommand(int code) {
    // Only selection changes the user makes are reported; CB_SETCURSEL sends no CBN_SELCHANGE.
    if (code == CBN_SELCHANGE && onChanged) onChanged();
}

TextEdit& TextEdit::create(const ControlParent& parent, Lines lines) {
    DWORD style = kChild | ES_AUTOHSCROLL;
    // Many lines replaces the whole style: Enter gives a new line and the edit scrolls down
    // instead of sideways.
    if (lines == Lines::Many) style = kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    ControlWindow::create(parent, {WC_EDITW, style, WS_EX_CLIENTEDGE}, L"");
    return *this;
}

void TextEdit::handleCommand(int code) {
    // A change is taken when the user leaves the edit, not at every letter.
    if (code == EN_CHANGE) {
        // onTyping follows every change, while edited_ remembers that one happened until the edit
        // loses focus.
        edited_ = true;
        if (onTyping) onTyping();
    }
    if (code == EN_KILLFOCUS && edited_) {
        // Cleared before onChanged, so leaving the edit again without typing reports nothing.
        edited_ = false;
        if (onChanged) onChanged();
    }
}

NumberBox& NumberBox::create(const ControlParent& edit, const ControlParent& upDown, int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    ControlWindow::create(edit, {WC_EDITW, kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE}, L"");
    // UDS_SETBUDDYINT makes the up-down write its position into the edit as text, and
    // UDS_NOTHOUSANDS keeps separators out of it, so value can parse it.
    upDown_.create(
        upDown,
        {UPDOWN_CLASSW, WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        L"");
    SendMessageW(upDown_.hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd()), 0);
    SendMessageW(upDown_.hwnd(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    return *this;
}

// Takes an optional minus and 1 to 8 digits, then clamps to the range: with 1 to 86400, "-5" gives
// 1 and "99999" gives 86400, while "", "12a" and "123456789" give nothing.
std::optional<int> NumberBox::value() const {
    const std::wstring typed = text();
    const bool negative = !typed.empty() && typed.front() == L'-';
    const std::wstring digits = negative ? typed.substr(1) : typed;
    // A number too long to be one is no number either.
    if (digits.empty() || digits.size() >= 9 ||
        !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    // Eight digits are at most 99999999, so stoi cannot overflow.
    const int number = std::stoi(digits);
    return std::clamp(negative ? -number : number, minimum_, maximum_);
}

void NumberBox::setValue(std::optional<int> value) {
    // setting_ keeps handleCommand from reporting the EN_CHANGE this text causes; no value empties
    // the edit and leaves the up-down's position as it was.
    setting_ = true;
    setText(value ? std::to_wstring(*value) : L"");
    if (value) SendMessageW(upDown_.hwnd(), UDM_SETPOS32, 0, *value);
    setting_ = false;
}

void NumberBox::place(const Rect& bounds) {
    setBounds(bounds);
    // The up-down takes its place from the edit again.
    SendMessageW(upDown_.hwnd(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd()), 0);
}

void NumberBox::enable(bool enabled) {
    // The up-down is disabled with the edit, so its arrows cannot change a disabled value.
    setEnabled(enabled);
    upDown_.setEnabled(enabled);
}

void NumberBox::handleCommand(int code) {
    // Only typed changes that parse are reported, and with the clamped number.
    if (code != EN_CHANGE || setting_ || !onChanged) return;
    if (auto number = value()) onChanged(*number);
}

ToggleList& ToggleList::create(const ControlParent& parent, const std::vector<std::wstring>& rows) {
    ControlWindow::create(
        parent,
        {WC_LISTVIEWW, kChild | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE},
        L"");
    // Raised while the rows go in, so their insertion is not reported as toggles.
    setting_ = true;
    ListView_SetExtendedListViewStyle(hwnd(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A width to start with; fitColumn sets the real one.
    column.cx = 100;
    ListView_InsertColumn(hwnd(), 0, &column);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(rows[i].c_str());
        ListView_InsertItem(hwnd(), &item);
    }
    setting_ = false;
    return *this;
}

bool ToggleList::checked(int row) const { return ListView_GetCheckState(hwnd(), row) != 0; }

void ToggleList::setChecked(int row, bool checked) {
    // A check set here does not call onToggled.
    setting_ = true;
    ListView_SetCheckState(hwnd(), row, checked ? TRUE : FALSE);
    setting_ = false;
}

// The column, the only one, is widened to fill the list's remaining width.
void ToggleList::fitColumn() { ListView_SetColumnWidth(hwnd(), 0, LVSCW_AUTOSIZE_USEHEADER); }

void ToggleList::handleNotify(const NMHDR& header) {
    if (header.code != LVN_ITEMCHANGED || setting_ || !onToggled) return;
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // The check box is the row's state image: 1 empty, 2 checked.
    const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT after = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
    // A state image of 0 means no check box yet, as for a row just inserted; equal images mean
    // only the selection or focus changed; iItem -1 stands for every row.
    if (!(change.uChanged & LVIF_STATE) || before == 0 || after == 0 || before == after || change.iItem < 0) return;
    onToggled(change.iItem, after == 2);
}

ColorSwatch::~ColorSwatch() {
    // The swatch owns its brush and frees it with itself.
    if (brush_) DeleteObject(brush_);
}

ColorSwatch& ColorSwatch::create(const ControlParent& parent) {
    ControlWindow::create(parent, {WC_STATICW, WS_CHILD | WS_VISIBLE | SS_SUNKEN}, L"");
    return *this;
}

void ColorSwatch::setColor(COLORREF color) {
    // The new brush is made before the old one is freed, then the swatch is repainted.
    HBRUSH next = CreateSolidBrush(color);
    if (brush_) DeleteObject(brush_);
    brush_ = next;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

ProgressBar& ProgressBar::create(const ControlParent& parent) {
    ControlWindow::create(parent, {PROGRESS_CLASSW, WS_CHILD | WS_VISIBLE}, L"");
    // 0 to 1000, so setProgress works in tenths of a percent.
    SendMessageW(hwnd(), PBM_SETRANGE32, 0, 1000);
    return *this;
}

void ProgressBar::setProgress(size_t done, size_t total) {
    // Done above total is held at total, and a total of zero shows empty: 3 of 8 gives 3 × 1000 /
    // 8 = 375.
    const auto position = total == 0 ? 0 : static_cast<WPARAM>(std::min<size_t>(done, total) * 1000 / total);
    SendMessageW(hwnd(), PBM_SETPOS, position, 0);
}

ItemsList::~ItemsList() {
    // If the window is already gone, Subclass removed itself on WM_NCDESTROY.
    if (hwnd() && IsWindow(hwnd())) RemoveWindowSubclass(hwnd(), Subclass, kItemsListSubclass);
}

ItemsList& ItemsList::create(const ControlParent& parent) {
    ControlWindow::create(
        parent, {WC_LISTVIEWW, kChild | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, WS_EX_CLIENTEDGE}, L"");
    ListView_SetExtendedListViewStyle(hwnd(), LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // `this` is passed as the subclass data, so the list must stay at this address while its
    // window lives.
    SetWindowSubclass(hwnd(), Subclass, kItemsListSubclass, reinterpret_cast<DWORD_PTR>(this));
    // Columns 0, 1 and 2 are the iSubItem values handleNotify answers with the file, the duration
    // and the problem.
    const wchar_t* titles[] = {L"File", L"Time", L"Problem"};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.cx = 100;
        ListView_InsertColumn(hwnd(), i, &column);
    }
    return *this;
}

// Time is 60 pixels at 96 DPI; what is left after it and a vertical scroll bar goes 3/5 to File,
// the rest to Problem: client 500, scroll bar 17 at 96 DPI gives rest 423, File 253, Problem 170.
void ItemsList::fitColumns(int dpi) {
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int time = win32::Scale(60, dpi);
    const int rest = std::max(0, static_cast<int>(client.right) - time - GetSystemMetrics(SM_CXVSCROLL));
    ListView_SetColumnWidth(hwnd(), 0, rest * 3 / 5);
    ListView_SetColumnWidth(hwnd(), 1, time);
    ListView_SetColumnWidth(hwnd(), 2, rest - rest * 3 / 5);
}

void ItemsList::setImages(HIMAGELIST images) { ListView_SetImageList(hwnd(), images, LVSIL_SMALL); }

void ItemsList::setRows(std::vector<Row> rows) {
    // The list holds no rows of its own (LVS_OWNERDATA): it asks for the
    // ones it draws, so that a show of hundreds of items is shown at once.
    rows_ = std::move(rows);
    // Raised so that clearing the selection does not call onSelected.
    filling_ = true;
    // Row -1 stands for every row.
    ListView_SetItemState(hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // LVSICF_NOSCROLL keeps the scroll position when the count changes.
    ListView_SetItemCountEx(hwnd(), static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
    // Repainted whole, since every row's text is asked for again.
    InvalidateRect(hwnd(), nullptr, TRUE);
    filling_ = false;
}

void ItemsList::setRow(size_t index, Row row) {
    if (index >= rows_.size()) return;
    rows_[index] = std::move(row);
    // Only this row is redrawn, and the list asks for its text again.
    ListView_RedrawItems(hwnd(), static_cast<int>(index), static_cast<int>(index));
}

void ItemsList::setImage(size_t index, int image) {
    // An unchanged image skips the redraw.
    if (index >= rows_.size() || rows_[index].image == image) return;
    rows_[index].image = image;
    ListView_RedrawItems(hwnd(), static_cast<int>(index), static_cast<int>(index));
}

std::vector<size_t> ItemsList::selection() const {
    std::vector<size_t> rows;
    // Walks the selected rows in index order, starting before row 0.
    for (int i = ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hwnd(), i, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(i));
    return rows;
}

void ItemsList::setSelection(const std::vector<size_t>& selection) {
    // Raised so that each row's change reports nothing; onSelected is then called once at the end,
    // even if the selection did not change.
    filling_ = true;
    ListView_SetItemState(hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t row : selection) ListView_SetItemState(hwnd(), static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    if (!selection.empty()) {
        // The first row given gets the focus and is scrolled into view.
        ListView_SetItemState(hwnd(), static_cast<int>(selection.front()), LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_EnsureVisible(hwnd(), static_cast<int>(selection.front()), FALSE);
    }
    filling_ = false;
    if (onSelected) onSelected();
}

void ItemsList::handleNotify(const NMHDR& header) {
    if (header.code == LVN_GETDISPINFOW) {
        auto& item = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
        // A row outside rows_ is left blank.
        if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= rows_.size()) return;
        const Row& row = rows_[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_TEXT) {
            // Any subitem after 1 takes the problem text.
            const std::wstring& text = item.iSubItem == 0 ? row.file : item.iSubItem == 1 ? row.duration : row.problem;
            // lstrcpynW cuts the text to the list's buffer and ends it with a null.
            if (item.cchTextMax > 0) lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
        if (item.mask & LVIF_IMAGE) item.iImage = row.image;
    } else if (header.code == LVN_ODSTATECHANGED) {
        // A range of rows selected at once (Shift+click).
        const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
        // Only a change of the selected bit is reported, and only when the list did not change
        // itself.
        if (!filling_ && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) && onSelected) onSelected();
    } else if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!filling_ && (change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) &&
            onSelected)
            onSelected();
    } else if (header.code == LVN_KEYDOWN) {
        const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
        // The Delete key is passed on; the list removes nothing itself.
        if (key.wVKey == VK_DELETE && onDeleteKey) onDeleteKey();
    } else if (header.code == LVN_BEGINDRAG) {
        // A drag starts only if someone takes the drop and some row is selected.
        if (!onDrop || rows_.empty() || selection().empty()) return;
        dragging_ = true;
        POINT point{};
        GetCursorPos(&point);
        // The cursor is taken into client coordinates, which gapAt works in.
        ScreenToClient(hwnd(), &point);
        dropGap_ = gapAt(point);
        // Captured, so mouse moves and the button's release come here even outside the list.
        SetCapture(hwnd());
        InvalidateRect(hwnd(), nullptr, FALSE);
    }
}

LRESULT CALLBACK ItemsList::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self) {
    // The window is going away, so the subclass is removed before default handling.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, Subclass, kItemsListSubclass);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // No exception may unwind through the system's code.
    try {
        // `self` is the ItemsList given to SetWindowSubclass in create.
        return reinterpret_cast<ItemsList*>(self)->handleOwn(message, wParam, lParam);
    } catch (const std::exception& error) {
        // After an error the message is reported, and 0 is returned as if handled.
        MessageBoxA(GetAncestor(window, GA_ROOT), error.what(), "Kestrel Studio", MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(GetAncestor(window, GA_ROOT), "Something went wrong.", "Kestrel Studio", MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT ItemsList::handleOwn(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // Escape ends a drag instead of reaching the window.
            if (dragging_) return DLGC_WANTALLKEYS;
            break;
        case WM_KEYDOWN:
            // Escape cancels the drag without a drop.
            if (dragging_ && wParam == VK_ESCAPE) {
                endDrag(false);
                return 0;
            }
            break;
        case WM_SYSKEYDOWN:
            // With Alt held, Up and Down arrive as WM_SYSKEYDOWN and move the selection by -1 or 1
            // through onMoveKey; not during a drag.
            if ((wParam == VK_UP || wParam == VK_DOWN) && onMoveKey && !dragging_) {
                onMoveKey(wParam == VK_UP ? -1 : 1);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (dragging_) {
                // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a point above the list while
                // captured stays negative and scrolls up.
                moveDrag({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (dragging_) {
                // The last position sets the gap before the drop.
                moveDrag({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                endDrag(true);
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Capture lost to another window cancels the drag.
            if (dragging_) endDrag(false);
            break;
        case WM_PAINT: {
            // The list paints first, then the drop line is drawn over it.
            const LRESULT result = DefSubclassProc(hwnd(), message, wParam, lParam);
            if (dragging_) {
                HDC dc = GetDC(hwnd());
                drawDropLine(dc);
                ReleaseDC(hwnd(), dc);
            }
            return result;
        }
        default:
            break;
    }
    return DefSubclassProc(hwnd(), message, wParam, lParam);
}

// Returns a gap from 0 to the row count, gap i being just above row i: top row 10, first.top 0,
// height 20, y 35 gives 10 + 1 + 1 = 12.
size_t ItemsList::gapAt(POINT point) const {
    if (rows_.empty()) return 0;
    const int top = ListView_GetTopIndex(hwnd());
    RECT first{};
    ListView_GetItemRect(hwnd(), top, &first, LVIR_BOUNDS);
    // At least 1, so the division below never divides by zero.
    const int height = std::max(1, static_cast<int>(first.bottom - first.top));
    // Above the first row shown (over the column titles): before it.
    if (point.y < first.top) return static_cast<size_t>(top);
    const int offset = point.y - first.top;
    // The upper half of a row is the gap above it, the lower half the gap below.
    const int gap = top + offset / height + (offset % height >= height / 2 ? 1 : 0);
    // Past the last row the gap is the row count, after every row.
    return static_cast<size_t>(std::min(gap, static_cast<int>(rows_.size())));
}

void ItemsList::drawDropLine(HDC dc) const {
    if (rows_.empty()) return;
    RECT row{}, client{};
    // The gap after the last row has no row of its own, so the line goes at the last row's bottom.
    const bool afterLast = dropGap_ >= rows_.size();
    ListView_GetItemRect(hwnd(), static_cast<int>(afterLast ? rows_.size() - 1 : dropGap_), &row, LVIR_BOUNDS);
    GetClientRect(hwnd(), &client);
    const int y = afterLast ? row.bottom : row.top;
    // A line two pixels high across the whole list, centred on the gap.
    const RECT line{client.left, y - 1, client.right, y + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void ItemsList::moveDrag(POINT point) {
    // Near the top or the bottom the list scrolls by a row.
    RECT client{}, first{};
    GetClientRect(hwnd(), &client);
    ListView_GetItemRect(hwnd(), ListView_GetTopIndex(hwnd()), &first, LVIR_BOUNDS);
    const int height = std::max(1, static_cast<int>(first.bottom - first.top));
    // Above the first row shown it scrolls up; within half a row of the bottom it scrolls down.
    if (point.y < first.top)
        ListView_Scroll(hwnd(), 0, -height);
    else if (point.y > client.bottom - height / 2)
        ListView_Scroll(hwnd(), 0, height);
    const size_t gap = gapAt(point);
    // The list is repainted only when the gap changes.
    if (gap == dropGap_) return;
    dropGap_ = gap;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

void ItemsList::endDrag(bool drop) {
    // Cleared first: releasing the mouse reports the capture's change.
    dragging_ = false;
    if (GetCapture() == hwnd()) ReleaseCapture();
    InvalidateRect(hwnd(), nullptr, FALSE);
    // Only the gap is reported; the rows are moved by whoever handles onDrop.
    if (drop && onDrop) onDrop(dropGap_);
}

}  // namespace kestrel::studio
