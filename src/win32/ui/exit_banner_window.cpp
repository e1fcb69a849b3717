/*
 * Shows the exit picture in a modal, borderless, topmost dialog built from an in-memory template,
 * and reports how the user closed it. ShowExitBannerWindow flattens the picture onto white once.
 * It then hands a BannerState on its own stack to BannerProc through the dialog's init parameter.
 * The procedure keeps that pointer in DWLP_USER, paints the flattened copy with a system close
 * glyph on top, and writes the outcome into the state before ending the dialog. displayExitBanner
 * wires the platform services into ExitBanner, and after a banner has been made it returns at once
 * on later calls. It drops every std::exception.
 */
#include "win32/ui/exit_banner_window.h"

#include <commctrl.h>

#include <memory>
#include <stdexcept>

#include "win32/gdi/dialog_template.h"
#include "win32/gdi/gdi_handles.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/win_files.h"
#include "win32/platform/win_screen.h"
#include "win32/platform/win_shell.h"
#include "win32/platform/win_temp_folder_host.h"

namespace kestrel::win32 {

namespace {

// The process-wide "the banner's window has been made" of ExitBanner.
bool gExitBannerCreated = false;

// Shared by ShowExitBannerWindow and BannerProc. It lives on ShowExitBannerWindow's stack for the
// whole modal loop, so the pointer kept in DWLP_USER is valid while the dialog runs. `picture` is
// a reference, so the caller's bitmap must outlive the call.
struct BannerState {
    const Bitmap32& picture;
    Rect bounds;
    std::unique_ptr<DibSection> canvas;  // the picture as the window shows it
    bool handCursor = false;
    ExitBannerClose result = ExitBannerClose::Closed;
    // In client pixels. InitBanner sets it once the window's DPI is known; it serves both the hit
    // tests and the tooltip's tool rectangle.
    RECT closeMark{};
    HWND tooltip = nullptr;
    bool pressed = false;  // the left button went down inside the window
};

// The picture over the window's plain white background, where it is
// transparent or translucent.
std::unique_ptr<DibSection> ComposeBanner(const Bitmap32& picture) {
    const int width = picture.width();
    const int height = picture.height();
    auto canvas = std::make_unique<DibSection>(width, height);
    // Thrown before any window exists; displayExitBanner catches it.
    if (!canvas->valid()) throw std::runtime_error("no memory for the exit banner");
    Bitmap32& pixels = canvas->pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel32 p = picture.at(x, y);
            const unsigned alpha = p >> 24;
            auto mix = [&](int shift) {
                const unsigned c = (p >> shift) & 0xFF;
                // Blends the channel over white with rounding: (c·a + 255·(255−a) + 127) / 255.
                // For black at a = 128 this is (0 + 32385 + 127) / 255 = 127, a mid grey. At a =
                // 255 it gives c back, and at a = 0 it gives 255.
                return static_cast<uint8_t>((c * alpha + 255 * (255 - alpha) + 127) / 255);
            };
            pixels.at(x, y) = MakePixel(mix(16), mix(8), mix(0));
        }
    return canvas;
}

void PaintBanner(HDC dc, const BannerState& state) {
    BitBlt(dc, 0, 0, state.picture.width(), state.picture.height(), state.canvas->dc(), 0, 0, SRCCOPY);
    // Copied because DrawFrameControl takes a non-const RECT, while the state is const here.
    RECT mark = state.closeMark;
    DrawFrameControl(dc, &mark, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

int WindowDpi(HWND window) {
    HDC dc = GetDC(window);
    // Falls back to 96 when no DC is available or the reported value is not positive.
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
}

void InitBanner(HWND dialog, BannerState& state) {
    const Rect& b = state.bounds;
    // The size comes from `bounds`, replacing the size in the dialog template. SWP_NOACTIVATE
    // leaves activation to the SetForegroundWindow call at the end.
    SetWindowPos(dialog, HWND_TOP, b.left, b.top, b.width(), b.height(), SWP_NOACTIVATE);
    state.closeMark = ExitBannerCloseMark(b.width(), WindowDpi(dialog));

    // The close mark's hint.
    state.tooltip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (state.tooltip) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // With TTF_SUBCLASS the tooltip watches the dialog's mouse messages itself. With no
        // TTF_IDISHWND, the tool is the rectangle `rect`, named by uId 1.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = 1;
        tool.rect = state.closeMark;
        tool.lpszText = const_cast<wchar_t*>(L"Close");
        SendMessageW(state.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SetForegroundWindow(dialog);
}

bool InCloseMark(const BannerState& state, LPARAM lParam) {
    // Cast through short so that coordinates left of or above the window, which can arrive while
    // the mouse is captured, come out negative rather than as large positive values.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&state.closeMark, at) != FALSE;
}

INT_PTR CALLBACK BannerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no pointer here and get the default dialog
    // handling below.
    auto* state = reinterpret_cast<BannerState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<BannerState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitBanner(dialog, *state);
        return TRUE;
    }
    if (!state) return FALSE;
    switch (message) {
        case WM_ERASEBKGND:
            return TRUE;  // the picture covers the whole window
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(dialog, &paint);
            PaintBanner(dc, *state);
            EndPaint(dialog, &paint);
            return TRUE;
        }
        case WM_SETCURSOR:
            // Only the client area gets this cursor; non-client hits fall through to the default.
            if (LOWORD(lParam) == HTCLIENT) {
                POINT at;
                GetCursorPos(&at);
                ScreenToClient(dialog, &at);
                const bool onMark = PtInRect(&state->closeMark, at) != FALSE;
                SetCursor(LoadCursorW(nullptr, onMark || state->handCursor ? IDC_HAND : IDC_ARROW));
                // Tells the dialog manager the cursor has been set, so it does not reset it.
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
            state->pressed = true;
            // With the mouse captured, the button-up arrives even when the mouse has been dragged
            // outside the window.
            SetCapture(dialog);
            return TRUE;
        case WM_LBUTTONUP: {
            // A click is a press and a release inside the window, as a button's.
            const bool wasPressed = state->pressed;
            state->pressed = false;
            ReleaseCapture();
            RECT client;
            GetClientRect(dialog, &client);
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A release outside the window, or one without a matching press, ends nothing.
            if (!wasPressed || !PtInRect(&client, at)) return TRUE;
            state->result = InCloseMark(*state, lParam) ? ExitBannerClose::Closed : ExitBannerClose::PictureClicked;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to another window cancels the press, so the next release is not a
            // click.
            state->pressed = false;
            return TRUE;
        case WM_COMMAND:
            // Escape sends IDCANCEL, and the default dialog handling turns Alt+F4 into IDCANCEL as
            // well. All of these count as a plain close.
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
                state->result = ExitBannerClose::Closed;
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_NCDESTROY:
            if (state->tooltip) DestroyWindow(state->tooltip);
            // Cleared so that any later message finds no state. Returning FALSE lets the default
            // destruction go on.
            SetWindowLongPtrW(dialog, DWLP_USER, 0);
            return FALSE;
    }
    return FALSE;
}

// Adapts the free function to the interface ExitBanner calls, so ExitBanner itself needs no window
// code.
class BannerWindow final : public ExitBannerWindow {
public:
    ExitBannerClose showModal(const Bitmap32& picture, const Rect& bounds, bool handCursor) override {
        return ShowExitBannerWindow(picture, bounds, handCursor);
    }
};

}  // namespace

// Scales the 96-DPI sizes with MulDiv. At 192 DPI and width 600, the size is 42, top 16 and right
// 600 − 18 = 582, giving {540, 16, 582, 58}.
RECT ExitBannerCloseMark(int width, int dpi) {
    const int size = MulDiv(21, dpi, 96);
    const int top = MulDiv(8, dpi, 96);
    const int right = width - MulDiv(9, dpi, 96);
    return {right - size, top, right, top + size};
}

ExitBannerClose ShowExitBannerWindow(const Bitmap32& picture, const Rect& bounds, bool handCursor) {
    // Registers the common control classes, among them the tooltip class InitBanner creates.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    DialogTemplate t(WS_POPUP, WS_EX_TOPMOST, 228, 180, L"Exit Banner");
    // The picture is composed before the dialog, so a failure here throws before any window is
    // made.
    BannerState state{picture, bounds, ComposeBanner(picture), handCursor};
    // A result of −1 means the dialog could not be made. Otherwise `result` holds what BannerProc
    // stored, and Closed stays when nothing set it.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), nullptr, BannerProc,
                                reinterpret_cast<LPARAM>(&state)) == -1)
        throw std::runtime_error("the exit banner's window cannot be made");
    return state.result;
}

void displayExitBanner(const PayloadHeader& header, const PayloadStrings& strings, bool previewActive) {
    if (gExitBannerCreated) return;
    try {
        WinFiles files;
        WinTempFolderHost tempFolder;
        WicPictureLoader pictures;
        WinScreen screen;
        WinShell shell;
        BannerWindow window;
        // The services are locals, so they live exactly as long as this call.
        ExitBanner banner({header, strings, files, tempFolder, pictures, screen, shell}, window);
        banner.displayExitBanner(previewActive);
        // Only a banner that was actually made blocks later calls.
        gExitBannerCreated = banner.created();
    } catch (const std::exception&) {
        // The program is ending; a banner that cannot be shown changes nothing.
    }
}

}  // namespace kestrel::win32
