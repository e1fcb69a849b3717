/*
 * Implements the list box and file row used by the Show settings pages on top of the Win32
 * controls. ListBox wraps a standard list box that reports selection changes as notifications, and
 * handleCommand turns LBN_SELCHANGE into onSelected. FileRow lays out a label, a file label and
 * two buttons inside one designed rectangle through PageMaker, passes button clicks to onChoose
 * and onClear, and shows only what showFile is given.
 */
#include "studio/show_settings_controls.h"

namespace kestrel::studio {

ListBox& ListBox::create(const win32::ControlParent& parent) {
    ControlWindow::create(parent,
                          {WC_LISTBOXW,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY |
                               LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
                           WS_EX_CLIENTEDGE},
                          L"");
    return *this;
}

// Redraw is switched off while the rows are replaced, so the list does not repaint after each
// added row; the invalidate afterwards paints the new contents once. Resetting removes any
// selection, so callers reselect afterwards.
void ListBox::setRows(const std::vector<std::wstring>& rows) {
    SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
    for (const std::wstring& row : rows) SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

std::optional<size_t> ListBox::selectedIndex() const {
    const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR when no row is selected, and that becomes nullopt.
    if (index == LB_ERR) return std::nullopt;
    return static_cast<size_t>(index);
}

void ListBox::select(std::optional<size_t> index) {
    // An index of -1 clears the selection, so nullopt leaves no row selected.
    SendMessageW(hwnd(), LB_SETCURSEL, index ? static_cast<WPARAM>(*index) : static_cast<WPARAM>(-1), 0);
}

void ListBox::handleCommand(int code) {
    if (code == LBN_SELCHANGE && onSelected) onSelected();
}

// The buttons sit at the right end, each 70 wide with 6 between them. For a row from 10 to 500
// with the default label width of 110, Clear starts at 430, Choose at 354, and the file text runs
// from 120 to 348.
void FileRow::create(PageMaker& maker, const std::wstring& label, const Rect& designed, int labelWidth) {
    constexpr int kButtonWidth = 70, kGap = 6;
    const int top = designed.top, height = designed.height();
    const int clearLeft = designed.right - kButtonWidth;
    const int chooseLeft = clearLeft - kGap - kButtonWidth;
    const int fileLeft = designed.left + labelWidth;
    // Both labels are 16 high and sit 4 below the row's top, while the buttons take the row's full
    // height.
    maker.at(label_.create(maker.next(), label), At(designed.left, top + 4, labelWidth - kGap, 16));
    maker.at(file_.create(maker.next(), L""), At(fileLeft, top + 4, chooseLeft - kGap - fileLeft, 16));
    // SS_PATHELLIPSIS shortens a long path with an ellipsis in its middle instead of cutting off
    // its end.
    SetWindowLongPtrW(file_.hwnd(), GWL_STYLE, GetWindowLongPtrW(file_.hwnd(), GWL_STYLE) | SS_PATHELLIPSIS);
    maker.at(choose_.create(maker.next(), L"Choose..."), At(chooseLeft, top, kButtonWidth, height));
    maker.at(clear_.create(maker.next(), L"Clear"), At(clearLeft, top, kButtonWidth, height));
    // The lambdas capture this, so the row must not move once it has been created.
    choose_.onClicked = [this] {
        if (onChoose) onChoose();
    };
    clear_.onClicked = [this] {
        if (onClear) onClear();
    };
}

void FileRow::showFile(const std::optional<std::filesystem::path>& file) {
    file_.setText(file ? file->native() : L"(none)");
    // Clear is enabled only when there is a file to clear.
    clear_.setEnabled(file.has_value());
}

}  // namespace kestrel::studio
