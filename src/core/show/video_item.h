#pragma once
// Video items: a video plays through the video player inside the media
// panel, which the item's sizing mode places from the video's natural size.
// While it plays the slide timer is off; the player's report of a successful
// end closes the video, deletes its member file and brings the next item at
// once. A show whose only item is a video plays it in a loop. Ends of any
// other kind (superseded, aborted, failed) are not acted on.

#include <filesystem>

#include "payload/format.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/taskbar.h"
#include "platform/timer.h"
#include "platform/video_player.h"

namespace kestrel {

// What the video item asks of the main window.
class VideoItemWindow {
public:
    virtual ~VideoItemWindow() = default;
    // Draws the logo (no caption) onto the frame being loaded and copies it
    // onto the displays' bitmaps (the second monitor's too), without a
    // repaint: what shows around the media panel.
    virtual void ShowMediaFrame() = 0;
};

// The show's state the video item works on; every member is owned elsewhere.
struct VideoItemContext {
    PayloadHeader& header;  // MuteVideo, ItemCount; DesktopStart is switched off
    VideoPlayer& MPlay;     // its end reports are handled here
    Control& panelDisplay;
    Screen& screen;
    RandomSource& random;
    Timer& timer;  // the slide timer
    Taskbar& taskbar;
    Files& files;
    bool& VideoPlaying;
    int& ShownItem;
    int& CurrentItem;
};

class VideoItem {
public:
    // Makes MPlayNotify the player's end-report handler.
    VideoItem(const VideoItemContext& context, VideoItemWindow& window);
    ~VideoItem();
    VideoItem(const VideoItem&) = delete;
    VideoItem& operator=(const VideoItem&) = delete;

    // Item `index`, extracted to `memberFile`, in sizing mode `sizeMode`:
    // closes any video before, opens and plays this one filling the placed
    // panel, and stops the slide timer. Throws what the player throws; the
    // item loader then leaves the previous item on screen.
    void ShowVideoItem(int index, const std::filesystem::path& memberFile, int sizeMode);

    // The player's end report. Never throws.
    void MPlayNotify(NotifyResult result);

    // The show's stop routine: closes the player and deletes its file.
    // Throws what the player throws; the caller's guard decides.
    void StopVideo();

private:
    VideoItemContext c_;
    VideoItemWindow& window_;
};

}  // namespace kestrel
