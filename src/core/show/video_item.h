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
#include "show/item_loader.h"
#include "show/slide_show_state.h"

namespace kestrel {

// The platform services the video item uses.
struct VideoItemServices {
    VideoPlayer& player;  // its end reports are handled here
    Control& mediaPanel;
    Screen& screen;
    RandomSource& random;
    Timer& slideTimer;
    Taskbar& taskbar;
    Files& files;
};

// It reads MuteVideo and ItemCount, switches DesktopStart off and keeps
// videoPlaying, shownItem and currentItem in the show's state.
class VideoItem final : public MediaItemPlayer {
public:
    // Makes playerNotified the player's end-report handler.
    VideoItem(SlideShowState& state, const VideoItemServices& services);
    ~VideoItem();
    VideoItem(const VideoItem&) = delete;
    VideoItem& operator=(const VideoItem&) = delete;

    // Item `index`, extracted to `memberFile`, in sizing mode `sizeMode`:
    // closes any video before, opens and plays this one filling the placed
    // panel, and stops the slide timer. Throws what the player throws; the
    // item loader then leaves the previous item on screen.
    // (ShowVideoItem.)
    void showItem(int index, const std::filesystem::path& memberFile, int sizeMode) override;

    // The player's end report (MPlayNotify). Never throws.
    void playerNotified(NotifyResult result);

    // The show's stop routine (StopVideo): closes the player and deletes its file.
    // Throws what the player throws; the caller's guard decides.
    void stop();

private:
    SlideShowState& state_;
    VideoItemServices services_;
};

}  // namespace kestrel
