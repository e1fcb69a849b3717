#pragma once
// The show's platform services on Windows, made once for the main window:
// the four timers over window timers, the MCI players of music, enter sounds
// and classic videos, the Media Foundation player of modern videos, the media
// panel that hosts Flash movies and videos, the full-screen display, the
// presentation bar, and the system services (screen, files, shell, the two
// registry roots, the temporary folder, pictures, text, desktop capture,
// system colours, clock, random numbers, the main-thread invoker, the Flash
// control, taskbar, wallpaper and exit banner). platform() gathers them as
// core's Show takes them.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "payload/temp_files.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "show/first_picture.h"
#include "show/show.h"
#include "show/video_player_by_engine.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/media/flash_host.h"
#include "win32/media/mci_media_player.h"
#include "win32/media/mci_video_player.h"
#include "win32/media/mf_video_player.h"
#include "win32/platform/display_surface_window.h"
#include "win32/platform/gdi_text_renderer.h"
#include "win32/platform/registry_store.h"
#include "win32/platform/win_desktop_capture.h"
#include "win32/platform/win_desktop_wallpaper.h"
#include "win32/platform/win_main_thread_invoker.h"
#include "win32/platform/win_screen.h"
#include "win32/platform/win_shell.h"
#include "win32/platform/win_taskbar.h"
#include "win32/platform/window_clock.h"
#include "win32/platform/window_timer.h"
#include "win32/ui/child_control.h"
#include "win32/ui/presentation_bar.h"

namespace kestrel::win32 {

// What the services are made over; all references outlive them.
struct ShowPlatformSources {
    HWND form;  // the main window: the display, the media panel and the bar are its children
    Files& files;
    KeyValueStore& currentUser;
    TempFolderHost& tempFolder;
    kestrel::MainWindow& window;
    std::function<void(PresAction)> onBarAction;
    // The show's first picture decoded ahead, if a thread is at it.
    FirstPicturePrefetch* firstPicture = nullptr;
};

// Random numbers from a generator seeded from the clock at start. Each
// stream number gives a generator of its own, however close the starts.
class ClockSeededRandom final : public RandomSource {
public:
    explicit ClockSeededRandom(uint32_t stream = 0);
    int next(int n) override;

private:
    std::mt19937 engine_;
};

// The shell as the show uses it, noting when the payload's one failure
// message has been shown: the program then ends with a failure code.
class ShowShell final : public Shell {
public:
    explicit ShowShell(HWND owner) : shell_(owner) {}
    bool openDefault(std::string_view target, ShowState show) override { return shell_.openDefault(target, show); }
    std::optional<unsigned long> runAndWait(std::string_view commandLine) override {
        return shell_.runAndWait(commandLine);
    }
    void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool payloadFailureShown() const { return payloadFailureShown_; }

private:
    WinShell shell_;
    bool payloadFailureShown_ = false;
};

// The system's colour table, read once.
SystemColorTable ReadSystemColors();

class Win32ShowPlatform {
public:
    // Throws std::runtime_error when a window or player cannot be made.
    explicit Win32ShowPlatform(const ShowPlatformSources& sources);
    ~Win32ShowPlatform();
    Win32ShowPlatform(const Win32ShowPlatform&) = delete;
    Win32ShowPlatform& operator=(const Win32ShowPlatform&) = delete;

    ShowPlatform& platform() { return *platform_; }
    DisplaySurfaceWindow& display() { return display_; }
    PresentationBarWindow& bar() { return bar_; }
    HWND mediaPanel() const { return mediaPanel_; }
    WinMainThreadInvoker& invoker() { return invoker_; }
    ShowShell& shell() { return shell_; }
    CursorVisibility& cursor() { return cursor_; }
    // Places the display and the media panel over the form's client area.
    void fitToForm(int width, int height);

private:
    class BannerWindow final : public ExitBannerWindow {
    public:
        ExitBannerClose showModal(const Bitmap32& picture, const Rect& bounds, bool handCursor) override;
    };

    WinMainThreadInvoker invoker_;
    WindowTimer slideTimer_{5000};
    WindowTimer gifTimer_{100};
    WindowTimer flashTimer_{100};
    WindowTimer barHideTimer_{5000};
    DisplaySurfaceWindow display_;
    HWND mediaPanel_;
    ChildControl mediaPanelControl_;
    PresentationBarWindow bar_;
    MciVideoPlayer classicVideoPlayer_;
    MfVideoPlayer modernVideoPlayer_;
    // The show's video player: each video goes to the one its extension names.
    VideoPlayerByEngine videoPlayer_{classicVideoPlayer_, modernVideoPlayer_};
    MciMediaPlayer musicPlayer_;
    MciMediaPlayer enterSoundPlayer_;
    FlashHostFactory flash_;
    WinTaskbar taskbar_;
    WinDesktopWallpaper wallpaper_;
    BannerWindow exitBanner_;
    WinScreen screen_;
    CursorVisibility cursor_{screen_};
    ShowShell shell_;
    RegistryStore localMachine_{HKEY_LOCAL_MACHINE};
    WicPictureLoader pictures_;
    // The WIC loader, handing the show its first picture when a thread has
    // decoded it ahead.
    PrefetchingPictureLoader firstPictureFirst_;
    GdiTextRenderer text_;
    WinDesktopCapture desktop_;
    SystemColorTable systemColors_;
    WindowClock clock_;
    ClockSeededRandom random_{0};
    ClockSeededRandom transitionRandom_{1};  // the transition worker's
    std::unique_ptr<ShowPlatform> platform_;
};

}  // namespace kestrel::win32
