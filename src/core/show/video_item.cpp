#include "show/video_item.h"

#include "show/media_panel.h"
#include "show/slide_timer.h"

namespace kestrel {

VideoItem::VideoItem(const VideoItemContext& context, VideoItemWindow& window) : c_(context), window_(window) {
    c_.MPlay.setOnNotify([this](NotifyResult result) { MPlayNotify(result); });
}

VideoItem::~VideoItem() { c_.MPlay.setOnNotify(nullptr); }

void VideoItem::ShowVideoItem(int index, const std::filesystem::path& memberFile, int sizeMode) {
    window_.ShowMediaFrame();

    VideoPlayer& player = c_.MPlay;
    player.setDisplayOnPanel(false);
    player.close();
    player.setFileName(memberFile);
    player.open();

    // The video's window takes no mouse input, so moving the mouse over it
    // still reaches the show's exit rules.
    c_.panelDisplay.setEnabled(false);
    PlaceMediaPanel(c_.panelDisplay, sizeMode, player.naturalRect(), c_.screen.primaryBounds(), c_.random);
    player.setDisplayOnPanel(true);
    player.setDisplayRect(PanelClientRect(c_.panelDisplay));

    // A refused mute leaves the sound on; the video still plays.
    if (c_.header.MuteVideo) player.muteAudio();

    player.play(true);
    c_.panelDisplay.setVisible(true);

    c_.timer.setEnabled(false);
    c_.VideoPlaying = true;
    c_.ShownItem = -1;
    c_.CurrentItem = index;
    c_.header.DesktopStart = false;
}

void VideoItem::MPlayNotify(NotifyResult result) {
    if (result != NotifyResult::Successful) return;
    try {
        VideoPlayer& player = c_.MPlay;
        // A report that arrives after the video was left behind.
        if (!c_.VideoPlaying) {
            player.close();
            return;
        }
        if (c_.header.ItemCount == 1) {
            player.rewind();
            player.play(true);
            return;
        }
        std::filesystem::path file = player.fileName();
        {
            // Closing the video's window can bring the taskbar up over the
            // show; it is hidden around the close, and shown again whatever
            // the close does.
            c_.taskbar.hide();
            struct ShowAgain {
                Taskbar& taskbar;
                ~ShowAgain() { taskbar.showWithoutActivating(); }
            } showAgain{c_.taskbar};
            player.close();
        }
        c_.panelDisplay.setVisible(false);
        c_.files.remove(file);
        c_.timer.setInterval(kAdvanceAtOnce);
        c_.timer.setEnabled(true);
        c_.VideoPlaying = false;
    } catch (...) {
        // The show goes on; with the slide timer off it waits for the user.
    }
}

void VideoItem::StopVideo() {
    VideoPlayer& player = c_.MPlay;
    player.close();
    std::filesystem::path file = player.fileName();
    if (!file.empty()) c_.files.remove(file);
}

}  // namespace kestrel
