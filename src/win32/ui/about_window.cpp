/*
 * Builds the About dialog from an in-memory template and runs it either modally or modelessly.
 * Both entry points register the link class, build the same template, and pass a heap AboutState
 * to AboutProc as the creation parameter. From WM_INITDIALOG on, the dialog keeps that pointer in
 * DWLP_USER and deletes it at WM_NCDESTROY, so each caller gives up ownership only once the window
 * exists. WM_INITDIALOG fills in the icon, the title font and the texts. A DPI change remakes the
 * title font through a posted message. A link click reaches the state's AddressOpener only when
 * IsOpenableAddress accepts the address.
 */
#include "win32/ui/about_window.h"

#include <commctrl.h>
#include <shellapi.h>  // ExtractIconW

#include <memory>

#include "show/about_texts.h"
#include "win32/gdi/dialog_template.h"
#include "win32/host/module_path.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/win_shell.h"

namespace kestrel::win32 {

namespace {

// The etched line's id, used only by the template; it sits beside the public ids 101 to 104.
constexpr int kBevelId = 105;
// Posted after a change of DPI, once the dialog has rescaled its fonts.
constexpr UINT kRefreshTitleFont = WM_APP + 1;

// The window's state, owned by the window from WM_INITDIALOG to WM_NCDESTROY.
struct AboutState {
    // The icon and the title font below are owned here and released by the destructor, so they
    // live exactly as long as the window's state.
    AboutTexts texts;
    AddressOpener openAddress;
    bool modal = false;
    HICON icon = nullptr;
    HFONT titleFont = nullptr;

    ~AboutState() {
        if (icon) DestroyIcon(icon);
        if (titleFont) DeleteObject(titleFont);
    }
};

// 354 × 211 pixels at 96 DPI in the 8-point dialog font.
DialogTemplate AboutTemplate() {
    // Coordinates are dialog units, so the window scales with the dialog font; DS_CENTER places it
    // over the owner.
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 236, 130, L"About");
    t.add(DialogClass::Static, kAboutIconId, SS_ICON | SS_REALSIZEIMAGE, 6, 6, 21, 20);
    t.add(DialogClass::Static, kAboutTitleId, SS_LEFT | SS_NOPREFIX, 36, 6, 194, 12, L"Screen Saver");
    t.add(DialogClass::Edit, kAboutTextId, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, 36,
          22, 187, 52, L"Version 1.0");
    t.add(WC_LINK, kAboutLinkId, WS_TABSTOP, 36, 79, 129, 10);
    t.add(DialogClass::Static, kBevelId, SS_ETCHEDHORZ, 6, 98, 224, 1);
    t.add(DialogClass::Button, kAboutCloseId, BS_DEFPUSHBUTTON | WS_TABSTOP, 180, 108, 50, 14, L"Close");
    return t;
}

// Shows the text's scroll bar only when the text is longer than its box.
void FitTextScrollBar(HWND text) {
    // For example, 5 lines at a text height of 13 need 65 pixels; in a 60-pixel box the bar is
    // shown, and in a 70-pixel box it is hidden.
    const int lines = static_cast<int>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
    RECT box{};
    GetClientRect(text, &box);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    // A zero height means the metrics could not be read, and then the bar stays hidden.
    const bool needed = metrics.tmHeight > 0 && lines * metrics.tmHeight > box.bottom - box.top;
    ShowScrollBar(text, SB_VERT, needed);
}

// The dialog font, bold and at 12 points instead of 8.
HFONT TitleFont(HWND dialog) {
    LOGFONTW font{};
    if (!GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font))
        return nullptr;
    // A height of -16 becomes -24, which keeps the 12:8 ratio at any DPI; lfWidth 0 lets the font
    // mapper choose a matching width.
    font.lfHeight = MulDiv(font.lfHeight, 12, 8);
    font.lfWidth = 0;
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

// The title's font follows the dialog's, which changes with the monitor's DPI.
void SetTitleFont(HWND dialog, AboutState& state) {
    // The new font is set on the control before the old one is deleted, so the control never holds
    // a deleted font; on failure the old font stays.
    HFONT font = TitleFont(dialog);
    if (!font) return;
    SendDlgItemMessageW(dialog, kAboutTitleId, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (state.titleFont) DeleteObject(state.titleFont);
    state.titleFont = font;
}

void InitAbout(HWND dialog, AboutState& state) {
    // The program's own first icon; a file without one leaves the picture empty.
    if (const std::optional<std::filesystem::path> self = ModulePath()) {
        // ExtractIconW returns 1 for a file that is not an executable or icon file, and null when
        // there is no icon; both cases leave the picture empty.
        HICON icon = ExtractIconW(GetModuleHandleW(nullptr), self->c_str(), 0);
        if (icon && icon != reinterpret_cast<HICON>(1)) {
            state.icon = icon;
            SendDlgItemMessageW(dialog, kAboutIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
    }
    SetTitleFont(dialog, state);

    const AboutTexts& texts = state.texts;
    SetWindowTextW(dialog, AnsiToWide(texts.caption).c_str());
    SetDlgItemTextW(dialog, kAboutCloseId, AnsiToWide(texts.closeCaption).c_str());
    SetDlgItemTextW(dialog, kAboutTitleId, AnsiToWide(texts.title).c_str());
    SetDlgItemTextW(dialog, kAboutTextId, AnsiToWide(texts.text).c_str());
    // This must run after the text is set, because the line count depends on it.
    FitTextScrollBar(GetDlgItem(dialog, kAboutTextId));
    HWND link = GetDlgItem(dialog, kAboutLinkId);
    if (texts.linkVisible) {
        // The address is only shown between the tags; a click opens the
        // stored address, whatever the markup made of it.
        SetWindowTextW(link, (L"<a>" + AnsiToWide(texts.link) + L"</a>").c_str());
    } else {
        // The link is disabled as well as hidden, so Tab cannot move the focus onto it.
        ShowWindow(link, SW_HIDE);
        EnableWindow(link, FALSE);
    }
}

void CloseAbout(HWND dialog, const AboutState& state) {
    // EndDialog ends a DialogBox loop and DestroyWindow ends a modeless window; both lead to
    // WM_NCDESTROY, which frees the state.
    if (state.modal)
        EndDialog(dialog, IDOK);
    else
        DestroyWindow(dialog);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before WM_INITDIALOG find 0 here, which is why the cases below check state for
    // null.
    auto* state = reinterpret_cast<AboutState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<AboutState*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            InitAbout(dialog, *state);
            SetFocus(GetDlgItem(dialog, kAboutCloseId));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (state && (LOWORD(wParam) == kAboutCloseId || LOWORD(wParam) == IDCANCEL)) {
                CloseAbout(dialog, *state);
                return TRUE;
            }
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (state && header->idFrom == kAboutLinkId && (header->code == NM_CLICK || header->code == NM_RETURN)) {
                // The address is checked again here, so even a replacement opener from a test only
                // ever receives openable addresses.
                if (IsOpenableAddress(state->texts.link) && state->openAddress)
                    state->openAddress(dialog, state->texts.link);
                return TRUE;
            }
            break;
        }
        case WM_DPICHANGED:
            // The dialog rescales itself and its controls' fonts; the title's
            // own font is made again afterwards.
            PostMessageW(dialog, kRefreshTitleFont, 0, 0);
            // Returning FALSE leaves the default handling in place, which rescales the dialog; the
            // posted message runs after it.
            return FALSE;
        case kRefreshTitleFont:
            if (state) {
                SetTitleFont(dialog, *state);
                FitTextScrollBar(GetDlgItem(dialog, kAboutTextId));
            }
            return TRUE;
        case WM_NCDESTROY:
            // The pointer is cleared before the delete, so any later message finds null instead of
            // freed memory.
            SetWindowLongPtrW(dialog, DWLP_USER, 0);
            delete state;
            return FALSE;
    }
    return FALSE;
}

void RegisterLinkClass() {
    // WC_LINK controls need this before the template is created, otherwise the dialog cannot make
    // its link control.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

std::unique_ptr<AboutState> MakeState(const PayloadStrings& strings, const TextTable& texts, AddressOpener open,
                                      bool modal) {
    auto state = std::make_unique<AboutState>();
    state->texts = MakeAboutTexts(strings, texts);
    state->openAddress = std::move(open);
    state->modal = modal;
    return state;
}

}  // namespace

void OpenAuthorAddress(HWND owner, const std::string& address) {
    const std::optional<std::string> openable = OpenableAddress(address);
    if (!openable) return;
    WinShell(owner).openDefault(*openable, ShowState::Normal);
}

void ShowAboutWindow(HWND owner, const PayloadStrings& strings, const TextTable& texts) {
    RegisterLinkClass();
    const DialogTemplate t = AboutTemplate();
    std::unique_ptr<AboutState> state = MakeState(strings, texts, OpenAuthorAddress, true);
    // The window owns its state once it has been created.
    AboutState* raw = state.get();
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, AboutProc, reinterpret_cast<LPARAM>(raw));
    // -1 means the dialog could not be created, so the unique_ptr still owns the state and frees
    // it. Any other result means WM_NCDESTROY has already deleted it.
    if (result != -1) state.release();
}

HWND CreateAboutWindow(HWND owner, const PayloadStrings& strings, const TextTable& texts, AddressOpener openAddress) {
    RegisterLinkClass();
    const DialogTemplate t = AboutTemplate();
    std::unique_ptr<AboutState> state = MakeState(strings, texts, std::move(openAddress), false);
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, AboutProc,
                                             reinterpret_cast<LPARAM>(state.get()));
    // If creation fails, the state stays with the unique_ptr and is freed on return; the caller
    // gets null.
    if (dialog) {
        state.release();
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

}  // namespace kestrel::win32
