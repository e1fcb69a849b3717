#include "win32/host/app.h"

#include <windows.h>
// Shell headers need windows.h first.
#include <ole2.h>
#include <shellapi.h>

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/color.h"
#include "show/command_line.h"
#include "show/first_frame.h"
#include "show/first_picture.h"
#include "show/flash_install.h"
#include "win32/gdi/window_class.h"
#include "win32/host/first_frame_window.h"
#include "win32/host/main_window.h"
#include "win32/host/message_loop.h"
#include "win32/host/show_platform_win32.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/gdi_text_renderer.h"
#include "win32/platform/registry_store.h"
#include "win32/platform/win_control_library.h"
#include "win32/platform/win_files.h"
#include "win32/platform/win_shell.h"
#include "win32/platform/win_temp_folder_host.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kApplicationClass[] = L"KestrelApplication";

// The arguments after the program name. The command line's texts are
// switches and window handles, so their UTF-8 form is as good as any.
std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (!arguments) return result;
    for (int i = 1; i < count; ++i) result.push_back(WideToUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}

// The hidden top-level window that stands for the application: it carries
// the application title, and the main window is owned by it.
class ApplicationWindow {
public:
    explicit ApplicationWindow(const std::string& title) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        RegisterWindowClass({.name = kApplicationClass, .icon = LoadIconW(instance, MAKEINTRESOURCEW(1))});
        const std::wstring caption = AnsiToWide(title);
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass, caption.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    }
    ~ApplicationWindow() {
        if (window_) DestroyWindow(window_);
    }
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// An error that escapes the creation handler: its text under the
// application title.
void ShowCreationError(const std::string& title, const std::exception& error) {
    const std::wstring caption = AnsiToWide(title);
    const std::wstring text = AnsiToWide(error.what());
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

// COM as a single-threaded apartment on the main thread, for the picture
// decoders and the Flash control's host; undone when the program ends.
class OleApartment {
public:
    OleApartment() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleApartment() {
        if (initialised_) OleUninitialize();
    }
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;

private:
    bool initialised_;
};

// What the first frame is composed with: the screen's size, its colours and
// its DPI. They are read on the main thread, the display's first user: Wine
// stalls for seconds when two threads start its display driver at once.
struct FirstFrameSetup {
    SIZE size{};
    SystemColorTable systemColors{};
    int dpi = 0;
};

FirstFrameSetup ReadFirstFrameSetup() {
    return {{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, ReadSystemColors(), PrimaryDisplayDpi()};
}

// A full-screen show's first picture, decoded on a thread of its own while
// the windows are made and the show is read; nothing in the other modes.
// For /s the thread also composes the first frame, once `frameSetup` is
// given.
std::unique_ptr<FirstPicturePrefetch> PrefetchFirstPicture(const std::filesystem::path& ownPath, RunMode mode,
                                                           std::shared_future<FirstFrameSetup> frameSetup) {
    if (mode != RunMode::MainSaver && mode != RunMode::Presentation) return nullptr;
    FirstPicturePrefetch::Composer compose;
    FirstPicturePrefetch::FrameSize frameSize;
    if (mode == RunMode::MainSaver) {
        // The show's window covers the screen.
        frameSize = [frameSetup]() -> std::optional<PixelSize> {
            const FirstFrameSetup& setup = frameSetup.get();
            return PixelSize{setup.size.cx, setup.size.cy};
        };
        compose = [frameSetup](const EarlyPictureFile& file, const Picture& picture, const Picture* logo) {
            // A promise broken by an early end throws, which composes nothing.
            const FirstFrameSetup& setup = frameSetup.get();
            GdiTextRenderer text(setup.dpi);
            return ComposeFirstFrame(file, picture, logo ? &logo->bitmap : nullptr, setup.size.cx, setup.size.cy, text,
                                     setup.systemColors);
        };
    }
    return std::make_unique<FirstPicturePrefetch>(
        [ownPath] {
            RegistryStore userStore;
            return ReadFirstPictureFile(ownPath, userStore);
        },
        DecodeOnWorkerThread, std::move(compose), std::move(frameSize));
}

// A full-screen show's first frame on screen as soon as the other thread has
// composed it, before the show's windows are made and its data read;
// nothing when the frame cannot be known ahead. Until the frame is there
// the window shows the show's window colour: the window is the program's
// first, and making and showing it (which starts the display driver)
// overlaps the decoding on the other thread.
std::unique_ptr<FirstFrameWindow> ShowFirstFrame(FirstPicturePrefetch* prefetch, const FirstFrameSetup& setup) {
    const EarlyPictureFile* file = prefetch->prediction();
    if (!file || !FirstFrameComposable(*file)) return nullptr;
    const auto color = static_cast<COLORREF>(ResolveColor(file->header.BackColor1, setup.systemColors) & 0x00FFFFFF);
    auto window = std::make_unique<FirstFrameWindow>(color, setup.size.cx, setup.size.cy);
    if (!window->valid()) return nullptr;
    // The colour only while the thread works: the frame is often there by
    // the time the window is.
    if (!prefetch->finished()) window->showColor();
    // A picture that did not decode fails the show's own load as well; the
    // colour stays until the show's window covers it.
    if (std::optional<Bitmap32> frame = prefetch->takeFrame()) window->show(std::move(*frame));
    return window;
}

}  // namespace

int RunApplication() {
    const std::vector<std::string> arguments = CommandLineArguments();
    WinFiles files;
    // Started first: it runs while everything below is made.
    const RunMode mode = DecideRunMode(files.ownPath(), arguments);
    std::promise<FirstFrameSetup> frameSetup;
    const std::unique_ptr<FirstPicturePrefetch> firstPicture =
        PrefetchFirstPicture(files.ownPath(), mode, frameSetup.get_future().share());
    std::unique_ptr<FirstFrameWindow> firstFrame;
    if (firstPicture && mode == RunMode::MainSaver) {
        // Given at once: the prefetch's thread waits for it, and the
        // prefetch waits for its thread when it goes.
        const FirstFrameSetup setup = ReadFirstFrameSetup();
        frameSetup.set_value(setup);
        firstFrame = ShowFirstFrame(firstPicture.get(), setup);
    }
    ApplicationWindow application{std::string(kDefaultTitle)};
    RegistryStore userStore;
    WinTempFolderHost tempHost;
    MessageLoop loop;

    OleApartment ole;
    WinShell shell;
    std::unique_ptr<MainWindow> main;
    // A new window each time: a missing Flash control ends the first one's
    // creation, the control is installed, and the window is made again.
    auto create = [&] {
        main.reset();
        main = std::make_unique<MainWindow>(MainWindowContext{application.get(), arguments, mode, files, userStore,
                                                              tempHost, loop, firstPicture.get()});
        main->start();
    };
    auto install = [&] {
        // The installer's questions come before any picture.
        firstFrame.reset();
        WinControlLibrary library;
        InstallFlashControl({}, true, FlashInstallContext{files, shell, library, main ? main->title() : ""});
    };
    try {
        if (!CreateWithFlashRecovery(create, install, shell)) return kExitOk;
    } catch (const std::exception& error) {
        // The rest of the creation is skipped; the program goes on to its loop.
        firstFrame.reset();
        ShowCreationError(main ? main->title() : std::string(kDefaultTitle), error);
        if (!main) return kExitPayloadFailure;
    }
    // The playlist editor and the About window serve the configuration box
    // only: its buttons make them when they are asked for.
    // A quit already on its way ends the loop at once: the window would only
    // flash.
    if (QuitRequested()) {
        firstFrame.reset();
    } else {
        // The show's window comes beneath the first frame, which goes once
        // the show's own painting of it is on screen (it goes with the show's
        // window at the latest, as an owned window).
        if (firstFrame) firstFrame->stayAbove(main->window());
        main->showWindow();
        if (firstFrame) firstFrame->closeWhenCovered();
    }
    return loop.run();
}

}  // namespace kestrel::win32
