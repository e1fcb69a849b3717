#pragma once
// "Play from here": the show being edited, unsaved edits included, played
// as the system plays a screen saver. A worker thread writes a copy that
// starts at the chosen item into the user's temporary folder (packed fast,
// see StudioProject::buildToPlay), runs it full screen with /s, waits for
// its process to end and removes the copy. One show plays at a time. Copies
// left by a studio that ended while its show ran are removed when the next
// player is made.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "studio_project.h"

namespace kestrel::studio {

// What the player posts to its window, all on the window's thread's queue.
struct ShowPlayerMessages {
    UINT progress;  // wParam members packed, lParam members in all
    UINT playing;   // the show has started
    // The show has ended or could not start: lParam is a new
    // std::vector<std::string> of what went wrong (empty when nothing did),
    // to be given to ShowPlayer::finished.
    UINT ended;
};

class ShowPlayer {
public:
    ShowPlayer(HWND window, ShowPlayerMessages messages);
    // Stops a copy being written; a show that plays goes on (its copy is
    // removed by the next player).
    ~ShowPlayer();
    ShowPlayer(const ShowPlayer&) = delete;
    ShowPlayer& operator=(const ShowPlayer&) = delete;

    // Whether a copy is being written or played.
    bool busy() const { return busy_; }
    // Writes and plays the project from item `first`. Returns false, doing
    // nothing, while busy(). `pictures` must outlive the player.
    bool play(authoring::StudioProject project, size_t first, std::filesystem::path runtime,
              authoring::PictureInspector& pictures);
    // Takes the `ended` message's errors; the player is free again.
    std::vector<std::string> finished(LPARAM ended);

    // The copy this studio plays: kestrel-play-PID.scr in the temporary folder.
    static std::filesystem::path CopyPath(DWORD processId);

private:
    void run(authoring::StudioProject project, size_t first, std::filesystem::path runtime,
             authoring::PictureInspector& pictures);

    const HWND window_;
    const ShowPlayerMessages messages_;
    std::atomic<bool> busy_ = false;
    std::atomic<bool> stopping_ = false;
    HANDLE stop_ = nullptr;  // set when the player goes
    std::thread worker_;
};

}  // namespace kestrel::studio
