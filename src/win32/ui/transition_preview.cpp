/*
 * Builds the effects page's preview control and wires it to the transition engine. The constructor
 * registers the window class, creates a child window that carries `this` as its creation
 * parameter, and then makes the target, the timer and the TransitionPreview logic in that order,
 * because the logic is handed the timer, the engine's flags and this control. start() puts the
 * second picture in shown_ before starting the logic, and startPreview hands a picture and an
 * effect number to the engine. The destructor raises the engine's flags and shuts down the invoker
 * before the timer and the window go.
 */
#include "win32/ui/transition_preview.h"

#include <stdexcept>
#include <utility>

#include "win32/gdi/gdi_handles.h"
#include "win32/gdi/window_class.h"
#include "win32/imaging/sample_pictures.h"
#include "win32/platform/window_timer.h"

namespace kestrel::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrelEffectPreview";

}  // namespace

// Draws uniformly from 0 to n - 1, so n = 3 gives 0, 1 or 2. When n is zero or below there is no
// range to draw from, so 0 is returned.
int EffectPreview::PreviewRandom::next(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

// Delegates with the two built-in sample pictures as the first and second pictures.
EffectPreview::EffectPreview(HWND parent, int controlId, std::function<std::optional<int>()> selected)
    : EffectPreview(parent, controlId, std::move(selected), MakeFirstSamplePicture(), MakeSecondSamplePicture()) {}

EffectPreview::EffectPreview(HWND parent, int controlId, std::function<std::optional<int>()> selected, Bitmap32 first,
                             Bitmap32 second)
    : selected_(std::move(selected)), first_(std::move(first)), second_(std::move(second)) {
    RegisterWindowClass({.name = kClassName, .procedure = &WindowProc, .cursor = LoadCursorW(nullptr, IDC_ARROW)});
    // A lowered frame one pixel wide around the picture, as the panel it sits in.
    RECT frame{0, 0, kPreviewWidth, kPreviewHeight};
    // Grows the rectangle outward by the edge, so the client area, where the picture is drawn,
    // keeps exactly the preview's size.
    AdjustWindowRectEx(&frame, WS_CHILD, FALSE, WS_EX_STATICEDGE);
    // WindowObject records the last argument, `this`, at WM_NCCREATE so that later messages reach
    // this control. The control id goes in the menu slot, which is where a child window takes it.
    hwnd_ = CreateWindowExW(WS_EX_STATICEDGE, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("cannot create the preview control");
    // These need the window to exist: the target is made from hwnd_, and the logic is given the
    // timer.
    target_ = std::make_unique<WindowTransitionTarget>(hwnd_);
    timer_ = std::make_unique<WindowTimer>();
    logic_ = std::make_unique<TransitionPreview>(
        PreviewContext{*timer_, engine_.running, engine_.stopRequested, first_, second_}, *this);
}

EffectPreview::~EffectPreview() {
    engine_.stopRequested = true;
    engine_.closing = true;
    // A worker waiting for a paint is released; the engine then joins it.
    invoker_.shutdown();
    timer_.reset();
    if (IsWindow(hwnd_)) {
        // Clearing the link first means the messages that DestroyWindow sends find no object and
        // go to DefWindowProcW, instead of reaching a control that is being torn down.
        ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
    }
}

void EffectPreview::start() {
    // shown_ is what paint draws. It is empty until this call, which sets it to a clone of the
    // second picture.
    shown_ = second_.clone();
    // FALSE asks for no erase, which matches WM_ERASEBKGND being answered without erasing.
    InvalidateRect(hwnd_, nullptr, FALSE);
    logic_->start();
}

void EffectPreview::startPreview(const Bitmap32& picture, int effectNo) {
    // Every preview runs with the same frame time and the same number of steps, whatever the
    // effect.
    engine_.start(*target_, picture, effectNo, kPreviewFrameTime, kPreviewSteps);
}

void EffectPreview::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    // Before start() has run, shown_ is empty, so the damaged area is filled with the button-face
    // colour instead.
    if (!shown_.isEmpty()) {
        DrawBitmap(dc, shown_, 0, 0);
    } else {
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    }
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK EffectPreview::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages before WM_NCCREATE and after ForgetWindowObject. Those messages fall
    // through to DefWindowProcW.
    auto* self = WindowObject<EffectPreview>(hwnd, message, lParam);
    if (self) {
        switch (message) {
            case WM_PAINT:
                self->paint();
                return 0;
            case WM_ERASEBKGND:
                // Returning 1 reports the background as erased, so nothing is cleared under the
                // bitmap before paint draws it.
                return 1;
            default:
                break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kestrel::win32
