#pragma once
// Installing the Flash control that a payload may carry: when the control's
// class is not registered, the main window cannot be created; the control
// file is then written into the system folder, registered with the system's
// registration tool, and the main window is created once more.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/flash_control.h"
#include "platform/shell.h"

namespace kestrel {

// The control file's name in the system folder.
inline constexpr std::string_view kFlashControlFileName = "FLASH.OCX";
inline constexpr std::string_view kRegisterFailedMessage = "Unable to register Macromedia Shockwave Flash.";
inline constexpr std::string_view kFlashMissingMessage = "Unable to find Macromedia Shockwave Flash.";

struct FlashInstallContext {
    Files& files;
    Shell& shell;
    ControlLibrary& library;
    std::string title;  // the application's title, the message boxes' caption
};

// The command line that registers `controlFile` silently: the tool from the
// system folder, both paths quoted so that a space in either stays inside
// its argument.
std::string RegisterCommandLine(const std::filesystem::path& systemFolder, std::string_view controlFile);

// Starts `commandLine` and waits for its end: its exit code, or -1 when it
// could not be started, which is also shown in a message box.
long RunAndWait(Shell& shell, std::string_view commandLine, std::string_view title);

// Writes the control carried by the payload of `fileName` (the program's own
// file when empty) to FLASH.OCX in the system folder, and registers that file
// when it is a library that can register itself. True when the registration
// tool ran and succeeded.
//
// Throws when the file cannot be opened or the control cannot be copied: the
// caller reports those. Failures while registering are shown (when
// `showErrors`) with kRegisterFailedMessage and give false. A file without a
// payload or without a control writes nothing, but a FLASH.OCX already in
// the system folder is still registered.
bool InstallFlashControl(const std::filesystem::path& fileName, bool showErrors, const FlashInstallContext& context);

// The main window's creation with the recovery for a missing control:
// `create` runs; when it throws FlashClassNotRegistered, `install` runs and
// `create` runs once more, and a failure of that second run shows
// kFlashMissingMessage (caption "Screen Saver", warning icon). An `install`
// that throws (the control cannot be written into the system folder) has
// its error shown (same caption, error icon) before that second run. True
// when a window was created; false means the program should quit. Errors of
// any other kind from the first run are the caller's.
bool CreateWithFlashRecovery(const std::function<void()>& create, const std::function<void()>& install, Shell& shell);

}  // namespace kestrel
