#pragma once
// The playlist editor "My Playlist": the user's own list of sound files, with
// Add (a file dialog that takes several files at once), Remove, Remove All,
// Up, Down, and a sound preview (Play, Stop). Its captions go through the
// interface text table.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.h"
#include "show/text_table.h"

namespace kestrel::win32 {

// Control ids, for the window's own code and for tests.
inline constexpr int kPlaylistListId = 201;       // lbMelodies
inline constexpr int kPlaylistAddId = 202;        // btnMelodyAdd
inline constexpr int kPlaylistRemoveId = 203;     // btnMelodyDelete
inline constexpr int kPlaylistRemoveAllId = 204;  // btnMelodyDelAll
inline constexpr int kPlaylistUpId = 205;         // btnMelodyUp
inline constexpr int kPlaylistDownId = 206;       // btnMelodyDown
inline constexpr int kPlaylistPreviewId = 207;    // lblSoundPreview
inline constexpr int kPlaylistPlayId = 208;       // btnPlay
inline constexpr int kPlaylistStopId = 209;       // btnStop
inline constexpr int kPlaylistCloseId = IDOK;     // btnClose

// Chooses sound files starting in a folder: their full paths as ANSI texts,
// nothing when cancelled. Empty: the system's file-open dialog.
using MelodyChooser = std::function<std::optional<std::vector<std::string>>(HWND owner, const std::string& folder)>;

// Loads the list of `saverName`'s own playlist from `store`, shows the editor
// modally over `owner` (may be null) and stores the list when the editor is
// closed, however it is closed. `title` is the caption of its message boxes
// (the application title). The sound preview goes on playing after the
// editor closes, until the next preview, Stop, or the end of the program.
void ShowPlaylistEditor(HWND owner, KeyValueStore& store, std::string_view saverName, const TextTable& texts,
                        std::string_view title, const MelodyChooser& chooser = {});

// The full paths in the answer of a multi-select file-open dialog: one full
// path, or a folder followed by names, each ended by a zero, the whole ended
// by a second zero.
std::vector<std::wstring> ParseOpenFileNames(const wchar_t* buffer);

}  // namespace kestrel::win32
