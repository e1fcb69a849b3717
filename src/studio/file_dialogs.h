#pragma once
// The system's file and folder dialogs as the studio asks them.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::studio {

// A manifest to open, or nothing when the user cancels.
std::optional<std::filesystem::path> AskProjectToOpen(HWND owner);
// Where to save a manifest or a screen saver, or nothing when cancelled.
std::optional<std::filesystem::path> AskProjectToSave(HWND owner, const std::filesystem::path& suggested);
std::optional<std::filesystem::path> AskScreenSaverToWrite(HWND owner, const std::filesystem::path& suggested);
// Pictures, videos, Flash movies and sounds to add; empty when cancelled.
std::vector<std::filesystem::path> AskFilesToAdd(HWND owner);
// One file of the kinds `filterName` names (extensions with their dot), for
// the show's own pictures, masks and sounds; nothing when cancelled.
std::optional<std::filesystem::path> AskFileToUse(HWND owner, const std::wstring& title, const std::wstring& filterName,
                                                  const std::vector<std::string>& extensions);
// A folder to add, or nothing when cancelled. Throws std::runtime_error when
// the system has no folder dialog.
std::optional<std::filesystem::path> AskFolderToAdd(HWND owner);

}  // namespace kestrel::studio
