#pragma once
// The main window's screen-saver component: it speaks the Windows
// screen-saver protocol. It reads the command line, chooses the mode and does
// each mode's window work: embedding the window into the host window of /p,
// hiding the task-bar button, the cursor and the system keys for /s, showing
// the configuration panel for /c, calling the system's password functions for
// /a. It tells its owner which mode became active. While it lives in the
// main-saver mode it keeps the system from starting a screen saver over the
// window; destroying it restores what the modes changed.
//
// One instance per window. Everything runs on the main thread.

#include <windows.h>

#include <functional>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/key_value_store.h"

namespace kestrel::win32 {

// How the owner shows its window when the message loop starts.
enum class FormWindowState { Normal, Minimized, Maximized };

// What the component works on: the owner's windows and state, and the
// services it reads from. All references outlive the component.
struct ScreenSaverContext {
    HWND form;                          // the owner window ("the form")
    HWND application;                   // the hidden application window (title, task-bar button)
    FormWindowState& windowState;       // applied when the owner's window is shown
    HWND configPanel;                   // the form's configuration panel, hidden until /c shows it; may be null
    std::span<const std::string> args;  // the command line after the program name
    KeyValueStore& userStore;           // HKEY_CURRENT_USER
    Files& files;                       // the system folder
};

class ScreenSaverComponent {
public:
    // Hides the configuration panel until the configuration mode shows it.
    explicit ScreenSaverComponent(ScreenSaverContext context);
    ~ScreenSaverComponent();
    ScreenSaverComponent(const ScreenSaverComponent&) = delete;
    ScreenSaverComponent& operator=(const ScreenSaverComponent&) = delete;

    // Runs the mode the command line's switch names: /p the preview, /s the
    // screen saver, /a the password change, anything else the configuration.
    void dispatchCommandLine();
    // /p: embeds the form, scaled, into the host window the command line names.
    void activatePreview();
    // /s: hides the task-bar button, the cursor and the system keys, makes
    // the form a borderless topmost window over the primary screen and keeps
    // the system from starting another screen saver over it.
    void activateMainSaver();
    // /c: shows the configuration panel in a dialog-like form and, for
    // "/c", disables the system's display settings dialog while it runs.
    void activateConfigBox();
    // /a: the system's password change, then the program ends.
    void activatePasswordSet();
    // True when the show may end: no password is set, the system's check is
    // missing, or the user gave the password.
    bool verifyPassword();

    void hookWindow();
    void unhookWindow();

    // Told after each mode's window work.
    std::function<void()> onPreviewActive;
    std::function<void()> onMainSaverActive;
    std::function<void()> onConfigBoxActive;

    // The preview's fixed size inside the host window.
    static constexpr int kPreviewWidth = 152;
    static constexpr int kPreviewHeight = 112;

private:
    static LRESULT CALLBACK HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT hookedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string switchLetter() const;
    void hideApplicationWindow();
    void setScreenSaverRunning(bool running);
    std::wstring systemLibraryPath(const wchar_t* name) const;

    ScreenSaverContext context_;
    bool hooked_ = false;
    WNDPROC previousProc_ = nullptr;  // the form's own procedure while hooked
};

// The caption of the system's display settings dialog, disabled while the
// settings run from it.
inline constexpr wchar_t kDisplayPropertiesCaption[] = L"Display Properties";

}  // namespace kestrel::win32
