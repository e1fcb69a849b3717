#pragma once
// The main window (the show's TSSWindow on the Windows side). Its creation
// decides the run mode through TScreenSaver and starts that mode; it owns the
// hot keys and the window the show draws on.
//
// For now the modes show: a black full-screen window that Escape ends (full
// screen and presentation), the preview picture (/p), and a placeholder
// configuration panel (/c, no argument). The show's own logic (core's
// TSSWindow) plugs in at the places marked "show:".

#include <windows.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap32.h"
#include "payload/reader.h"
#include "payload/temp_files.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "show/command_line.h"
#include "show/mode_flags.h"
#include "win32/message_loop.h"
#include "win32/screen_saver.h"

namespace kestrel::win32 {

// The process's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPayloadFailure = 1;

// What the main window works with; all references outlive it.
struct MainWindowContext {
    HWND application;                   // the hidden application window
    std::span<const std::string> args;  // the command line after the program name
    Files& files;
    KeyValueStore& userStore;
    TempFolderHost& tempHost;
    MessageLoop& loop;
};

class MainWindow {
public:
    // Creates the (hidden) window. Throws std::runtime_error when it cannot.
    explicit MainWindow(MainWindowContext context);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND window() const { return window_; }
    const ShowModeFlags& flags() const { return flags_; }
    RunMode mode() const { return mode_; }
    // The application title: "Screen Saver", then the saver's name once the
    // payload's strings are read.
    const std::string& title() const { return title_; }

    // The creation handler: the mode decision, the start of the mode, the hot
    // keys. Errors escape to the caller.
    void FormCreate();
    // Makes the window visible as the mode wants it (the message loop does
    // this first).
    void Show();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateScreenSaver();
    void ShowStart();
    void PreviewStart();
    void ConfigStart();
    void ScreenSaverConfigBoxActive();
    // Reads the payload (all of it for a show, header and strings for the
    // configuration); on failure shows the one failure message and requests
    // the quit.
    bool ReadData(bool configMode);
    void SetTitle(const std::string& title);
    bool InputHook(const MSG& message);
    void FinishScreenSaver(bool exitRequested);
    void FormClose();
    void FormDestroy();
    void Paint();

    MainWindowContext context_;
    HWND window_ = nullptr;
    std::unique_ptr<TScreenSaver> ScreenSaver;
    ShowModeFlags flags_;
    RunMode mode_ = RunMode::ConfigBox;
    FormWindowState windowState_ = FormWindowState::Normal;
    std::string title_;
    std::optional<Payload> payload_;
    std::optional<Bitmap32> previewPicture_;
    HWND CfgBox = nullptr;  // the configuration panel
    bool hotKeysRegistered_ = false;
    bool closed_ = false;
};

}  // namespace kestrel::win32
