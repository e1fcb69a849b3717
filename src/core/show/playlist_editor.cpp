/*
 * Holds the editor's list of lines and its selection, and keeps the six button flags in step with
 * them. Each handler that changes the list's length ends with updatePlaylistButtons. Move up and
 * move down swap neighbouring lines and carry the selection with the moved line. Play checks
 * through Files that the file exists before handing it to the player, and the player's exceptions
 * become message boxes.
 */
#include "show/playlist_editor.h"

#include <exception>
#include <utility>

namespace kestrel {

PlaylistCaptions MakePlaylistCaptions(const TextTable& table) {
    return {table.translate("My Playlist"), table.translate("Add"),           table.translate("Remove"),
            table.translate("Remove All"),  table.translate("Sound Preview"), table.translate("Close")};
}

std::string FolderOfPath(std::string_view path) {
    // Both separators are searched, so "dir/a.mp3" gives "dir/".
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

PlaylistEditor::PlaylistEditor(PlaylistEditorContext context, PlaylistEditorWindow& window)
    : c_(std::move(context)), window_(window) {
    // btnPlayClick calls toPath without a check, so a default is needed whenever the context
    // brings none.
    if (!c_.toPath) c_.toPath = [](const std::string& line) { return std::filesystem::path(line); };
    // With the list still empty, this sets every button flag to false.
    updatePlaylistButtons();
}

void PlaylistEditor::setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    selected_ = -1;
    updatePlaylistButtons();
}

void PlaylistEditor::select(int index) {
    // With 3 lines, select(3) and select(-5) both give -1.
    selected_ = index >= 0 && index < static_cast<int>(lines_.size()) ? index : -1;
}

void PlaylistEditor::updatePlaylistButtons() {
    const bool any = !lines_.empty();
    // A non-empty list never stays without a selection: -1 becomes 0 here.
    if (any && selected_ < 0) selected_ = 0;
    buttons_ = {any, any, any, any, any, any};
}

void PlaylistEditor::btnMelodyAddClick() {
    if (std::optional<std::vector<std::string>> chosen = window_.chooseMelodies(initialFolder_)) {
        // A cancelled dialog leaves the list and the folder as they were.
        if (!chosen->empty()) initialFolder_ = FolderOfPath(chosen->front());
        for (std::string& file : *chosen) lines_.push_back(std::move(file));
    }
    updatePlaylistButtons();
}

void PlaylistEditor::btnMelodyDeleteClick() {
    if (selected_ >= 0) {
        lines_.erase(lines_.begin() + selected_);
        // The line that took its place, or the new last one.
        const int count = static_cast<int>(lines_.size());
        if (selected_ >= count) selected_ = count - 1;
    }
    updatePlaylistButtons();
}

void PlaylistEditor::btnMelodyDelAllClick() {
    lines_.clear();
    selected_ = -1;
    updatePlaylistButtons();
}

void PlaylistEditor::btnMelodyUpClick() {
    // The list's length is unchanged, so the buttons need no update.
    if (selected_ > 0) {
        std::swap(lines_[selected_], lines_[selected_ - 1]);
        --selected_;
    }
}

void PlaylistEditor::btnMelodyDownClick() {
    // The size is cast to int so that an empty list gives -1 rather than wrapping around, and the
    // test fails.
    if (selected_ >= 0 && selected_ < static_cast<int>(lines_.size()) - 1) {
        std::swap(lines_[selected_], lines_[selected_ + 1]);
        ++selected_;
    }
}

void PlaylistEditor::btnPlayClick() {
    if (selected_ < 0) return;
    const std::filesystem::path file = c_.toPath(lines_[selected_]);
    // A missing file gets the fixed message instead of whatever the player would raise.
    if (!c_.files.exists(file)) {
        c_.shell.messageBox(kMelodyMissingMessage, c_.applicationTitle, MessageIcon::Error);
        return;
    }
    try {
        // Closing first stops any earlier preview before the new file name is set.
        c_.player.close();
        c_.player.setFileName(file);
        c_.player.open();
        c_.player.play(false);
    } catch (const std::exception& error) {
        // A file the device cannot play (not a sound, no device for its
        // extension) is the user's to know about; the list stays as it is.
        c_.shell.messageBox(error.what(), c_.applicationTitle, MessageIcon::Error);
    }
}

void PlaylistEditor::btnStopClick() {
    try {
        c_.player.close();
    } catch (const std::exception&) {
        // Closing is a clean-up step; a player that cannot close has nothing
        // more to stop.
    }
}

}  // namespace kestrel
