/*
 * Describes every control of the configuration pages in one table, giving each its kind, its page
 * and its rectangle at 96 DPI, and gives each control an identifier taken from its place in that
 * table. ControlId and ControlById turn a name into an identifier and back. The same table,
 * exposed as kPageControls, gives the order in which controls are made. CreateDialogFont, the
 * check and text helpers and NativeControlFor supply the font, state access and window class with
 * styles used when the controls are created and read.
 */
#include "win32/config_controls.h"

#include <commctrl.h>

#include <array>

namespace kestrel::win32 {
namespace {

using K = ControlKind;
using P = ConfigPage;

// Page identifiers are this base plus the table index, so they start above the box's own
// identifiers (10 to 13, and IDCANCEL).
constexpr int kFirstPageControlId = 100;

// Designed for a page of about 384 × 250 pixels at 96 DPI.
const std::array kControls = {
    // General
    ControlSpec{"GroupBox3", K::Group, P::General, 8, 4, 368, 54},
    ControlSpec{"Label12", K::Label, P::General, 20, 28, 150, 16},
    ControlSpec{"edSeconds", K::NumberEdit, P::General, 174, 24, 44, 22},
    ControlSpec{"udSeconds", K::UpDown, P::General, 218, 24, 16, 22},
    ControlSpec{"Label13", K::Label, P::General, 240, 28, 120, 16},
    ControlSpec{"gbOrder", K::Group, P::General, 8, 64, 368, 94},
    ControlSpec{"rbSequential", K::FirstRadio, P::General, 20, 84, 340, 20},
    ControlSpec{"rbRandom", K::Radio, P::General, 20, 106, 340, 20},
    ControlSpec{"rbMixed", K::Radio, P::General, 20, 128, 340, 20},
    ControlSpec{"GroupBox2", K::Group, P::General, 8, 164, 368, 50},
    ControlSpec{"cbDesktop", K::Check, P::General, 20, 186, 340, 20},
    // Position
    ControlSpec{"gbSize", K::Group, P::Position, 8, 4, 368, 134},
    ControlSpec{"rbSizeResize", K::FirstRadio, P::Position, 20, 24, 340, 20},
    ControlSpec{"rbSizeResizeBig", K::Radio, P::Position, 20, 46, 340, 20},
    ControlSpec{"rbSizeStretch", K::Radio, P::Position, 20, 68, 340, 20},
    ControlSpec{"rbSizeNone", K::Radio, P::Position, 20, 90, 340, 20},
    ControlSpec{"Label37", K::Label, P::Position, 20, 114, 340, 16},
    ControlSpec{"gbPosition", K::Group, P::Position, 8, 144, 368, 74},
    ControlSpec{"rbPosCenter", K::FirstRadio, P::Position, 20, 164, 340, 20},
    ControlSpec{"rbPosRandom", K::Radio, P::Position, 20, 186, 340, 20},
    // Effects
    ControlSpec{"GroupBox9", K::Group, P::Effects, 8, 4, 368, 170},
    ControlSpec{"lbEffects", K::EffectList, P::Effects, 16, 22, 208, 144},
    ControlSpec{"ImgPreviewTrans", K::Preview, P::Effects, 240, 28, 121, 97},
    ControlSpec{"btnSelectAll", K::Button, P::Effects, 240, 132, 121, 24},
    ControlSpec{"btnSelectNone", K::Button, P::Effects, 240, 160, 121, 24},
    ControlSpec{"GroupBox6", K::Group, P::Effects, 8, 180, 368, 56},
    ControlSpec{"Label16", K::Label, P::Effects, 20, 202, 50, 16},
    ControlSpec{"tbEffectSpeed", K::TrackBar, P::Effects, 72, 196, 236, 30},
    ControlSpec{"Label26", K::Label, P::Effects, 314, 202, 50, 16},
    // Sound; the playlist group's rows are stacked by the box (some may be hidden)
    ControlSpec{"GroupBox10", K::Group, P::Sound, 8, 4, 368, 46},
    ControlSpec{"cbMute", K::Check, P::Sound, 20, 24, 340, 20},
    ControlSpec{"gbPlaylist", K::Group, P::Sound, 8, 56, 368, 138},
    ControlSpec{"rbPlayBuiltIn", K::FirstRadio, P::Sound, 20, 76, 200, 20},
    ControlSpec{"rbPlayMyOwn", K::Radio, P::Sound, 20, 98, 200, 20},
    ControlSpec{"btnPlaylistEditor", K::Button, P::Sound, 226, 96, 140, 24},
    ControlSpec{"cbLoop", K::Check, P::Sound, 20, 122, 340, 20},
    ControlSpec{"cbShuffle", K::Check, P::Sound, 20, 144, 340, 20},
    ControlSpec{"cbPlayOneRandom", K::Check, P::Sound, 20, 166, 340, 20},
    // Behavior
    ControlSpec{"GroupBox12", K::Group, P::Behavior, 8, 4, 368, 114},
    ControlSpec{"cbExitMouseMove", K::Check, P::Behavior, 20, 24, 340, 20},
    ControlSpec{"cbExitMouseButton", K::Check, P::Behavior, 20, 46, 340, 20},
    ControlSpec{"cbExitKeyboard", K::Check, P::Behavior, 20, 68, 340, 20},
    ControlSpec{"cbExitEscape", K::Check, P::Behavior, 20, 90, 340, 20},
    ControlSpec{"gbDualMonitor", K::Group, P::Behavior, 8, 124, 368, 50},
    ControlSpec{"cbDisableDualMonitor", K::Check, P::Behavior, 20, 146, 340, 20},
};

using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// Looks the export up in the already loaded user32 module. It returns null when the module or the
// function is absent, so callers must test the result before calling it.
template <class Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// Falls back to 96 when no screen DC is available or it reports a non-positive value, so the
// result can always safely be a MulDiv divisor.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

// The table order is the creation order, and so the tab order within each page.
const std::span<const ControlSpec> kPageControls{kControls};

// Linear search by name. The control at index i gets 100 + i, so "edSeconds" (index 2) gets 102.
// An unknown name gives 0, which no page control uses.
int ControlId(std::string_view name) {
    for (size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].name == name) return kFirstPageControlId + static_cast<int>(i);
    }
    return 0;
}

// Inverse of ControlId: 102 gives index 2 and so "edSeconds". Anything below 100 or past the
// table's end, including the 0 that ControlId returns for unknown names, gives nullptr.
const ControlSpec* ControlById(int id) {
    const int index = id - kFirstPageControlId;
    if (index < 0 || index >= static_cast<int>(kControls.size())) return nullptr;
    return &kControls[static_cast<size_t>(index)];
}

// The per-DPI query is looked up only once, on the first call, and used when present. If it is
// missing or fails, the legacy query gives metrics for the screen's DPI. Its font height is then
// rescaled: -12 at a 96-DPI screen asked for 144 becomes MulDiv(-12, 144, 96) = -18.
HFONT CreateDialogFont(int dpi) {
    static const auto forDpi = User32Function<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(dpi))) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    // The system's metrics are for the screen's DPI.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, ScreenDpi());
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// Only BST_CHECKED counts, so an indeterminate state reads as false.
bool IsChecked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND control, bool checked) {
    SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The buffer has room for the terminator. The string is then cut to the count actually copied, so
// it holds no trailing null and is empty if the copy fails.
std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// WS_GROUP starts a new arrow-key group at each kind except Radio and UpDown. Radios after a
// FirstRadio therefore join its group, and an up-down stays with its preceding edit. WS_TABSTOP
// marks the kinds that take focus.
NativeControl NativeControlFor(ControlKind kind) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case K::Group:
            // Clipped, so that a frame drawn over its whole rectangle leaves the
            // preview inside it alone.
            return {WC_BUTTONW, kChild | BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS, 0};
        case K::Label:
            return {WC_STATICW, kChild | SS_LEFT | WS_GROUP, 0};
        case K::FirstRadio:
            return {WC_BUTTONW, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0};
        case K::Radio:
            return {WC_BUTTONW, kChild | BS_AUTORADIOBUTTON, 0};
        case K::Check:
            return {WC_BUTTONW, kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0};
        case K::Button:
            return {WC_BUTTONW, kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0};
        case K::NumberEdit:
            // ES_NUMBER lets the edit accept digits only. The client edge draws it sunken.
            return {WC_EDITW, kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case K::UpDown:
            // UDS_SETBUDDYINT writes the position as text into the buddy, and UDS_ALIGNRIGHT
            // places the up-down inside that buddy's right edge.
            return {UPDOWN_CLASSW, kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
        case K::EffectList:
            return {
                WC_LISTVIEWW,
                kChild | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_GROUP | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
        case K::TrackBar:
            return {TRACKBAR_CLASSW, kChild | TBS_HORZ | TBS_AUTOTICKS | WS_GROUP | WS_TABSTOP, 0};
        // A null class tells the caller not to create this control here.
        case K::Preview:
            return {nullptr, 0, 0};
    }
    // Reached only for values outside the enumeration.
    return {nullptr, 0, 0};
}

}  // namespace kestrel::win32
