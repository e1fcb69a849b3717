#pragma once
// TScreenSaver: the component of the main window that speaks the Windows
// screen-saver protocol. It reads the command line, chooses the mode and does
// each mode's window work: embedding the window into the host window of /p,
// hiding the task-bar button, the cursor and the system keys for /s, showing
// the configuration panel for /c, calling the system's password functions for
// /a. It tells its owner what it did through events. While it lives in the
// main-saver mode it keeps the system from starting a screen saver over the
// window; destroying it restores what the modes changed.
//
// One instance per window. Everything runs on the main thread.

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/key_value_store.h"

namespace kestrel::win32 {

enum class TConfigBoxStyle { cbsMessageDlg, cbsPanel };

// How the owner shows its window when the message loop starts.
enum class FormWindowState { Normal, Minimized, Maximized };

// What the component works on: the owner's windows and state, and the
// services it reads from. All references outlive the component.
struct ScreenSaverContext {
    HWND form;                          // the owner window ("the form")
    HWND application;                   // the hidden application window (title, task-bar button)
    FormWindowState& windowState;       // applied when the owner's window is shown
    std::vector<HWND> panels;           // the panels (child windows) the owner has
    std::span<const std::string> args;  // the command line after the program name
    KeyValueStore& userStore;           // HKEY_CURRENT_USER
    Files& files;                       // the system folder
};

class TScreenSaver {
public:
    using Event = std::function<void(TScreenSaver& sender)>;

    explicit TScreenSaver(ScreenSaverContext context);
    ~TScreenSaver();
    TScreenSaver(const TScreenSaver&) = delete;
    TScreenSaver& operator=(const TScreenSaver&) = delete;

    // After the owner has set the fields: checks the panel, hides it, and
    // dispatches the command line when AutoEnable is set.
    void Loaded();

    void DispatchCommandLine();
    void ActivatePreview();
    void ActivateMainSaver();
    void ActivateConfigBox();
    void ActivatePasswordSet();
    // True when the show may end: no password is set, the system's check is
    // missing, or the user gave the password.
    bool VerifyPassword();

    void HookWindow();
    void UnhookWindow();

    bool AutoEnable = true;
    bool AutoMaximize = true;
    bool AutoBorderLess = true;
    bool AutoOnTop = true;
    bool PreviewWindow = true;
    bool MainScreenSaver = true;
    bool ConfigurationBox = true;
    TConfigBoxStyle ConfigurationBoxStyle = TConfigBoxStyle::cbsMessageDlg;
    HWND ConfigurationBoxPanel = nullptr;  // not owned
    std::wstring ConfigurationBoxMessage = L"This screen saver has no settings.";
    bool SystemKeysDisabled = true;
    bool PasswordSetting = true;
    bool AutoMouseHide = true;
    bool AutoPanelHide = true;

    Event OnPreviewActive, OnMainSaverActive, OnConfigBoxActive, OnPasswordSet;
    Event OnBeforePreviewActive, OnBeforeMainSaverActive, OnBeforeConfigBoxActive, OnBeforePasswordSet;

    // The preview's fixed size inside the host window.
    static constexpr int kPreviewWidth = 152;
    static constexpr int kPreviewHeight = 112;

private:
    static LRESULT CALLBACK HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HookedWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string SwitchLetter() const;
    void Raise(const Event& event);
    void HideApplicationWindow();
    void SetScreenSaverRunning(bool running);
    std::wstring SystemLibraryPath(const wchar_t* name) const;

    ScreenSaverContext context_;
    bool hooked_ = false;
    WNDPROC previousProc_ = nullptr;  // the form's own procedure while hooked
};

// The caption of the system's display settings dialog, disabled while the
// settings run from it.
inline constexpr wchar_t kDisplayPropertiesCaption[] = L"Display Properties";

}  // namespace kestrel::win32
