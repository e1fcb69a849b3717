#pragma once
// The main window on the Windows side. Its creation decides the run mode
// through ScreenSaverComponent and hands the mode to core's Show, which runs the
// show, the preview or the configuration start. This class is the
// real window core drives (kestrel::MainWindow): the title, hiding and
// closing, the quit request, the input hook in the message loop, the hot
// keys, the preview picture, the host component and the second monitor's
// form. The services core draws and plays with live in Win32ShowPlatform.

#include <windows.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap32.h"
#include "payload/temp_files.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "show/command_line.h"
#include "show/mode_flags.h"
#include "show/show.h"
#include "win32/host/message_loop.h"
#include "win32/host/screen_saver_component.h"
#include "win32/host/show_platform_win32.h"
#include "win32/ui/presentation_bar.h"

namespace kestrel::win32 {

class ConfigBoxController;
struct ConfigBoxButtons;

// The process's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPayloadFailure = 1;

// What the main window works with; all references outlive it.
struct MainWindowContext {
    HWND application;                   // the hidden application window
    std::span<const std::string> args;  // the command line after the program name
    RunMode mode;                       // as DecideRunMode finds it from the program's name and args
    Files& files;
    KeyValueStore& userStore;
    TempFolderHost& tempHost;
    MessageLoop& loop;
    FirstPicturePrefetch* firstPicture = nullptr;  // the show's first picture decoded ahead, if any
};

class MainWindow final : public kestrel::MainWindow {
public:
    // Creates the (hidden) window and the show's services. Throws
    // std::runtime_error when it cannot.
    explicit MainWindow(MainWindowContext context);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND window() const { return window_; }
    const ShowModeFlags& flags() const { return flags_; }
    // The application title: "Screen Saver", then the saver's name once the
    // payload's strings are read.
    const std::string& title() const { return title_; }
    kestrel::Show& show() { return *show_; }

    // The creation handler (FormCreate): the mode decision, then core's
    // start of the mode and the hot keys. FlashClassNotRegistered escapes
    // (the entry point installs the control and makes a new window); other
    // errors of core's start are shown by core.
    void start();
    // Makes the window visible as the mode wants it (the message loop does
    // this first) and tells core it is shown; in the configuration mode it
    // shows the configuration box instead and returns when the box has
    // closed.
    void showWindow();

    // kestrel::MainWindow
    void setColor(Color color) override;
    int dpi() const override;
    void setTitle(std::string_view title) override;
    void hideWindow() override;
    void closeWindow() override;
    void followPrimaryMonitor(const Rect& monitor) override;
    void requestQuit() override;
    void installInputHook() override;
    void removeInputHook() override;
    void registerHotKeys() override;
    void unregisterHotKeys() override;
    void showPreviewPicture(const Bitmap32* picture) override;
    bool hasScreenSaverComponent() const override { return static_cast<bool>(screenSaver_); }
    bool verifyPassword() override;
    void destroyScreenSaverComponent() override { screenSaver_.reset(); }
    std::unique_ptr<SecondMonitorForm> createSecondForm(const Rect& monitor) override;
    std::unique_ptr<MonitorCover> createMonitorCover(const Rect& monitor, Color color) override;
    // The configuration box, in the configuration mode only.
    ConfigBoxView* configBox() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createScreenSaver();
    // The configuration box's About and playlist editor buttons.
    ConfigBoxButtons configBoxButtons();
    // Serves the configuration box until it closes, then closes the main
    // window, which saves the box's settings.
    void runConfigurationBox();
    void onBarAction(PresAction action);
    void paint();

    MainWindowContext context_;
    HWND window_ = nullptr;
    std::unique_ptr<ScreenSaverComponent> screenSaver_;
    ShowModeFlags flags_;
    FormWindowState windowState_ = FormWindowState::Normal;
    std::string title_;
    COLORREF color_ = RGB(0, 0, 0);
    std::optional<Bitmap32> previewPicture_;
    HWND configPanel_ = nullptr;  // the host component's configuration panel (CfgBox)
    std::unique_ptr<Win32ShowPlatform> services_;
    std::unique_ptr<kestrel::Show> show_;
    std::unique_ptr<ConfigBoxController> configBox_;
    bool hotKeysRegistered_ = false;
    bool destroyed_ = false;
};

}  // namespace kestrel::win32
