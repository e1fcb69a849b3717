#pragma once
// The logic of the playlist editor "My Playlist": the list of sound files
// the user plays instead of the built-in melodies, its selection, which
// buttons may be used, and the sound preview.
//
// The window shows lines() and selected() after every handler and reports
// the user's selection through select(); everything else happens here. The
// list is loaded from the store before the window opens and saved after it
// closes (own_playlist.h); the editor itself never touches the store.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/media_player.h"
#include "platform/shell.h"
#include "show/text_table.h"

namespace kestrel {

// The file dialog's filter, pairs of description and patterns separated by
// "|". The Windows Media patterns have no dot, so they match any name ending
// in "wma".
inline constexpr std::string_view kMelodyFilter =
    "Audio Files (*.mid;*.mp3;*wma;*.wav)|*.wav;*.mid;*.mp3;*wma|MIDI Files (*.mid)|*.mid|MP3 Files "
    "(*.mp3)|*.mp3|Wave Files (*.wav)|*.wav|Windows Media Audio (*wma)|*wma";

inline constexpr std::string_view kMelodyMissingMessage = "Specified file does not exist.";

// The editor's captions, translated when the window is created.
struct PlaylistCaptions {
    std::string window;        // "My Playlist"
    std::string add;           // btnMelodyAdd: "Add" (designed "Add...", replaced)
    std::string remove;        // btnMelodyDelete: "Remove"
    std::string removeAll;     // btnMelodyDelAll: "Remove All"
    std::string soundPreview;  // lblSoundPreview: "Sound Preview"
    std::string close;         // btnClose: "Close"
    bool operator==(const PlaylistCaptions&) const = default;
};
PlaylistCaptions MakePlaylistCaptions(const TextTable& table);

// Which buttons can be pressed; Add and Close always can.
struct PlaylistButtons {
    bool remove = false;     // btnMelodyDelete
    bool removeAll = false;  // btnMelodyDelAll
    bool up = false;         // btnMelodyUp
    bool down = false;       // btnMelodyDown
    bool play = false;       // btnPlay
    bool stop = false;       // btnStop
    bool operator==(const PlaylistButtons&) const = default;
};

// What the editor asks of its window.
class PlaylistEditorWindow {
public:
    virtual ~PlaylistEditorWindow() = default;
    // OpenMelodyDlg: a file-open dialog with kMelodyFilter in which several
    // files can be chosen, starting in `initialFolder` (empty: the system's
    // choice). The chosen files' full paths in the dialog's order; nothing
    // when the user cancels.
    virtual std::optional<std::vector<std::string>> chooseMelodies(const std::string& initialFolder) = 0;
};

// The services the preview needs; every member is owned elsewhere.
struct PlaylistEditorContext {
    MediaPlayer& player;  // the preview player (MPlay), plays without end reports
    Files& files;
    Shell& shell;
    std::string applicationTitle;  // the message box's caption
    // A line of the list as a path. Lines are ANSI texts, as the store keeps
    // them; the default takes them as they are.
    std::function<std::filesystem::path(const std::string&)> toPath;
};

class PlaylistEditor {
public:
    PlaylistEditor(PlaylistEditorContext context, PlaylistEditorWindow& window);

    const std::vector<std::string>& lines() const { return lines_; }
    // The selected line, -1 when none.
    int selected() const { return selected_; }
    PlaylistButtons buttons() const { return buttons_; }
    // The folder the file dialog starts in next time.
    const std::string& initialFolder() const { return initialFolder_; }

    // The list as loaded from the store, nothing selected; then the buttons.
    void setLines(std::vector<std::string> lines);
    // The user selected a line in the list (-1 or out of range: none).
    void select(int index);

    void updatePlaylistButtons();

    void btnMelodyAddClick();
    void btnMelodyDeleteClick();
    void btnMelodyDelAllClick();
    void btnMelodyUpClick();
    void btnMelodyDownClick();
    // Previews the selected file, or reports that it is not there. A file the
    // player refuses is reported with the player's message.
    void btnPlayClick();
    void btnStopClick();

private:
    PlaylistEditorContext c_;
    PlaylistEditorWindow& window_;
    std::vector<std::string> lines_;
    int selected_ = -1;
    PlaylistButtons buttons_;
    std::string initialFolder_;
};

// The folder part of a full path as the file dialog returns it: everything
// up to and including the last "\" or "/" (so "C:\a.wav" gives the root
// "C:\", not the drive's current folder); empty when there is none.
std::string FolderOfPath(std::string_view path);

}  // namespace kestrel
