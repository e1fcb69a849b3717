#include "studio/studio_controls.h"

#include <algorithm>

#include "win32/ui/config_controls.h"

namespace kestrel::studio {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

}  // namespace

DropDownList& DropDownList::create(const ControlParent& parent, const std::vector<std::wstring>& choices) {
    ControlWindow::create(parent, {WC_COMBOBOXW, kChild | CBS_DROPDOWNLIST | WS_VSCROLL}, L"");
    for (const auto& choice : choices) SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    return *this;
}

std::optional<int> DropDownList::selectedIndex() const {
    const auto index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return std::nullopt;
    return static_cast<int>(index);
}

void DropDownList::select(std::optional<int> index) {
    SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index.value_or(-1)), 0);
}

void DropDownList::handleCommand(int code) {
    if (code == CBN_SELCHANGE && onChanged) onChanged();
}

TextEdit& TextEdit::create(const ControlParent& parent, Lines lines) {
    DWORD style = kChild | ES_AUTOHSCROLL;
    if (lines == Lines::Many) style = kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    ControlWindow::create(parent, {WC_EDITW, style, WS_EX_CLIENTEDGE}, L"");
    return *this;
}

void TextEdit::handleCommand(int code) {
    // A change is taken when the user leaves the edit, not at every letter.
    if (code == EN_CHANGE) edited_ = true;
    if (code == EN_KILLFOCUS && edited_) {
        edited_ = false;
        if (onChanged) onChanged();
    }
}

ProgressBar& ProgressBar::create(const ControlParent& parent) {
    ControlWindow::create(parent, {PROGRESS_CLASSW, WS_CHILD | WS_VISIBLE}, L"");
    SendMessageW(hwnd(), PBM_SETRANGE32, 0, 1000);
    return *this;
}

void ProgressBar::setProgress(size_t done, size_t total) {
    const auto position = total == 0 ? 0 : static_cast<WPARAM>(std::min<size_t>(done, total) * 1000 / total);
    SendMessageW(hwnd(), PBM_SETPOS, position, 0);
}

ItemsList& ItemsList::create(const ControlParent& parent) {
    ControlWindow::create(parent, {WC_LISTVIEWW, kChild | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE}, L"");
    ListView_SetExtendedListViewStyle(hwnd(), LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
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

void ItemsList::setRows(const std::vector<Row>& rows) {
    filling_ = true;
    SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(hwnd());
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(rows[i].file.c_str());
        item.iImage = rows[i].image;
        ListView_InsertItem(hwnd(), &item);
        ListView_SetItemText(hwnd(), static_cast<int>(i), 1, const_cast<wchar_t*>(rows[i].duration.c_str()));
        ListView_SetItemText(hwnd(), static_cast<int>(i), 2, const_cast<wchar_t*>(rows[i].problem.c_str()));
    }
    SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
    filling_ = false;
}

void ItemsList::setRow(size_t index, const Row& row) {
    const int at = static_cast<int>(index);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = at;
    item.pszText = const_cast<wchar_t*>(row.file.c_str());
    item.iImage = row.image;
    ListView_SetItem(hwnd(), &item);
    ListView_SetItemText(hwnd(), at, 1, const_cast<wchar_t*>(row.duration.c_str()));
    ListView_SetItemText(hwnd(), at, 2, const_cast<wchar_t*>(row.problem.c_str()));
}

void ItemsList::setImage(size_t index, int image) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = static_cast<int>(index);
    item.iImage = image;
    ListView_SetItem(hwnd(), &item);
}

std::vector<size_t> ItemsList::selection() const {
    std::vector<size_t> rows;
    for (int i = ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(hwnd(), i, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(i));
    return rows;
}

void ItemsList::setSelection(const std::vector<size_t>& selection) {
    filling_ = true;
    ListView_SetItemState(hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t row : selection) ListView_SetItemState(hwnd(), static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    if (!selection.empty()) {
        ListView_SetItemState(hwnd(), static_cast<int>(selection.front()), LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_EnsureVisible(hwnd(), static_cast<int>(selection.front()), FALSE);
    }
    filling_ = false;
    if (onSelected) onSelected();
}

void ItemsList::handleNotify(const NMHDR& header) {
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!filling_ && (change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) &&
            onSelected)
            onSelected();
    } else if (header.code == LVN_KEYDOWN) {
        const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
        if (key.wVKey == VK_DELETE && onDeleteKey) onDeleteKey();
    }
}

}  // namespace kestrel::studio
