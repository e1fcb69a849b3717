#pragma once
// What the studio offers once a screen saver is built: running it as the
// system would, installing it for the current user as the screen saver in
// use, and showing it in Explorer. Installing needs no administrator: the
// file goes to the user's own application data and the choice into the
// user's part of the registry.

#include <windows.h>

#include <filesystem>

namespace kestrel::studio {

// The folder screen savers are installed to:
// %LOCALAPPDATA%\Kestrel\Screen Savers, made when missing. Throws
// std::runtime_error when there is no such folder and it cannot be made.
std::filesystem::path InstallFolder();

// Copies `built` into InstallFolder() (replacing an older copy of the same
// name) and makes it the current screen saver: SCRNSAVE.EXE and
// ScreenSaveActive under HKCU\Control Panel\Desktop, and
// SPI_SETSCREENSAVEACTIVE. Returns the installed file; throws
// std::runtime_error naming the step that failed.
std::filesystem::path InstallScreenSaver(const std::filesystem::path& built);

// Starts `screenSaver` with /s, as the system does when the screen saver
// is due. Throws std::runtime_error when it cannot be started.
void RunScreenSaver(const std::filesystem::path& screenSaver);

// Opens an Explorer window on the file's folder with the file selected.
void ShowInFolder(const std::filesystem::path& file);

}  // namespace kestrel::studio
