#include "win32/host/show_platform_win32.h"

#include <stdexcept>

#include "payload/reader.h"
#include "win32/gdi/window_class.h"
#include "win32/ui/exit_banner_window.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kMediaPanelClass[] = L"KestrelMediaPanel";

// The hidden panel that Flash movies and videos play in.
HWND CreateMediaPanel(HWND form) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass({.name = kMediaPanelClass,
                              .cursor = LoadCursorW(nullptr, IDC_ARROW),
                              .background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))}))
        throw std::runtime_error("the media panel class cannot be registered");
    HWND panel = CreateWindowExW(0, kMediaPanelClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 form, nullptr, instance, nullptr);
    if (!panel) throw std::runtime_error("the media panel cannot be created");
    return panel;
}

RECT FormClient(HWND form) {
    RECT client{};
    GetClientRect(form, &client);
    return client;
}

}  // namespace

ClockSeededRandom::ClockSeededRandom(uint32_t stream) {
    const uint64_t tick = GetTickCount64();
    std::seed_seq seed{static_cast<uint32_t>(tick), static_cast<uint32_t>(tick >> 32),
                       static_cast<uint32_t>(GetCurrentProcessId()), stream};
    engine_.seed(seed);
}

int ClockSeededRandom::Random(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

void ShowShell::messageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (text == kPayloadFailureMessage) payloadFailureShown_ = true;
    shell_.messageBox(text, caption, icon);
}

SystemColorTable ReadSystemColors() {
    SystemColorTable table;
    for (int i = 0; i < SystemColorSource::kCount; ++i) table.set(i, GetSysColor(i));
    return table;
}

ExitBannerClose Win32ShowPlatform::BannerWindow::showModal(const Bitmap32& picture, const Rect& bounds,
                                                           bool handCursor) {
    return ShowExitBannerWindow(picture, bounds, handCursor);
}

Win32ShowPlatform::Win32ShowPlatform(const ShowPlatformSources& sources)
    : image32_(sources.form, FormClient(sources.form)),
      panelDisplay_(CreateMediaPanel(sources.form)),
      panelControl_(panelDisplay_),
      bar_(sources.form, PrimaryDisplayDpi(), sources.onBarAction),
      mPlay_(panelDisplay_),
      flash_(panelDisplay_),
      shell_(sources.form),
      firstPictureFirst_(pictures_, sources.firstPicture),
      systemColors_(ReadSystemColors()) {
    platform_ = std::unique_ptr<ShowPlatform>(new ShowPlatform{timer_,
                                                               gifTimer_,
                                                               flashTimer_,
                                                               presPanelHideTimer_,
                                                               mPlay_,
                                                               sndPlay_,
                                                               enterSndPlay_,
                                                               image32_,
                                                               panelControl_,
                                                               bar_.controls(),
                                                               flash_,
                                                               taskbar_,
                                                               wallpaper_,
                                                               exitBanner_,
                                                               screen_,
                                                               cursor_,
                                                               sources.files,
                                                               shell_,
                                                               sources.currentUser,
                                                               localMachine_,
                                                               sources.tempFolder,
                                                               firstPictureFirst_,
                                                               text_,
                                                               desktop_,
                                                               systemColors_,
                                                               clock_,
                                                               random_,
                                                               transitionRandom_,
                                                               invoker_,
                                                               sources.window,
                                                               DecodeOnWorkerThread});
    // The display lies under every panel: a transition painting straight
    // onto it is clipped by the media panel and the bar.
    SetWindowPos(image32_.window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Win32ShowPlatform::~Win32ShowPlatform() {
    // No worker may wait on the main thread once the windows go.
    invoker_.shutdown();
    mPlay_.close();
    sndPlay_.close();
    enterSndPlay_.close();
}

void Win32ShowPlatform::fitToForm(int width, int height) { MoveWindow(image32_.window(), 0, 0, width, height, FALSE); }

}  // namespace kestrel::win32
