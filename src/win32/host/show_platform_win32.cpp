/*
 * Builds the show's Windows services for one main window. The constructor creates a hidden black
 * media panel as a child of the form and hands it to the video players, the Flash factory and a
 * child-control wrapper. It then gathers references to the members into one ShowPlatform. The
 * destructor stops the invoker before closing the players. The file also has a clock-seeded random
 * source, a shell wrapper that notes when the payload failure text has been shown, and a one-time
 * read of the system colours.
 */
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
    // Zero-sized and without WS_VISIBLE, so the panel stays hidden until something sizes and shows
    // it. Clipping keeps the form's other children and the panel's own hosted windows from
    // painting over each other.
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

// Each seed mixes both halves of the 64-bit tick count, the process id and the stream number.
// random_ (stream 0) and transitionRandom_ (stream 1) seeded in the same millisecond still differ
// by their last seed word.
ClockSeededRandom::ClockSeededRandom(uint32_t stream) {
    const uint64_t tick = GetTickCount64();
    std::seed_seq seed{static_cast<uint32_t>(tick), static_cast<uint32_t>(tick >> 32),
                       static_cast<uint32_t>(GetCurrentProcessId()), stream};
    engine_.seed(seed);
}

int ClockSeededRandom::next(int n) {
    // n of 0 or less gives 0 without drawing. n of 3 gives 0, 1 or 2 with equal chance.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

void ShowShell::messageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    // The text itself is compared, so any message with exactly this text sets the flag.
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

// Members are built in declaration order, not list order. mediaPanel_ comes before the control,
// players and Flash factory that take it, and pictures_ comes before firstPictureFirst_.
Win32ShowPlatform::Win32ShowPlatform(const ShowPlatformSources& sources)
    : display_(sources.form, FormClient(sources.form)),
      mediaPanel_(CreateMediaPanel(sources.form)),
      mediaPanelControl_(mediaPanel_),
      bar_(sources.form, PrimaryDisplayDpi(), sources.onBarAction),
      classicVideoPlayer_(mediaPanel_),
      modernVideoPlayer_(mediaPanel_),
      flash_(mediaPanel_),
      shell_(sources.form),
      firstPictureFirst_(pictures_, sources.firstPicture),
      systemColors_(ReadSystemColors()) {
    // Built last, from references to members that already exist. Being declared last, it is also
    // destroyed first.
    platform_ = std::unique_ptr<ShowPlatform>(new ShowPlatform{
        .window = sources.window,
        .timers = {.slide = slideTimer_, .gif = gifTimer_, .flash = flashTimer_, .barHide = barHideTimer_},
        .displays =
            {.primary = display_, .mediaPanel = mediaPanelControl_, .bar = bar_.controls(), .exitBanner = exitBanner_},
        .players = {.video = videoPlayer_, .music = musicPlayer_, .enterSound = enterSoundPlayer_, .flash = flash_},
        .system = {.screen = screen_,
                   .cursor = cursor_,
                   .files = sources.files,
                   .shell = shell_,
                   .currentUser = sources.currentUser,
                   .localMachine = localMachine_,
                   .tempFolder = sources.tempFolder,
                   .taskbar = taskbar_,
                   .wallpaper = wallpaper_,
                   .desktop = desktop_,
                   .systemColors = systemColors_},
        .imaging = {.pictures = firstPictureFirst_, .text = text_, .workerDecoder = DecodeOnWorkerThread},
        .runtime = {.clock = clock_, .random = random_, .transitionRandom = transitionRandom_, .invoker = invoker_}});
    // The display lies under every panel: a transition painting straight
    // onto it is clipped by the media panel and the bar.
    SetWindowPos(display_.window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Win32ShowPlatform::~Win32ShowPlatform() {
    // No worker may wait on the main thread once the windows go.
    invoker_.shutdown();
    classicVideoPlayer_.close();
    modernVideoPlayer_.close();
    musicPlayer_.close();
    enterSoundPlayer_.close();
}

void Win32ShowPlatform::fitToForm(int width, int height) { MoveWindow(display_.window(), 0, 0, width, height, FALSE); }

}  // namespace kestrel::win32
