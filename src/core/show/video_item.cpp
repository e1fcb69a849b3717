#include "show/video_item.h"

#include "show/media_panel.h"
#include "show/slide_timer.h"

namespace kestrel {

VideoItem::VideoItem(SlideShowState& state, const VideoItemServices& services) : state_(state), services_(services) {
    services_.player.setOnNotify([this](NotifyResult result) { playerNotified(result); });
}

VideoItem::~VideoItem() { services_.player.setOnNotify(nullptr); }

void VideoItem::showItem(int index, const std::filesystem::path& memberFile, int sizeMode) {
    VideoPlayer& player = services_.player;
    player.setDisplayOnPanel(false);
    player.close();
    player.setFileName(memberFile);
    player.open();

    // The video's window takes no mouse input, so moving the mouse over it
    // still reaches the show's exit rules.
    services_.mediaPanel.setEnabled(false);
    PlaceMediaPanel(services_.mediaPanel, sizeMode, player.naturalRect(), services_.screen.primaryBounds(),
                    services_.random);
    player.setDisplayOnPanel(true);
    player.setDisplayRect(PanelClientRect(services_.mediaPanel));

    // A refused mute leaves the sound on; the video still plays.
    if (state_.data.header().MuteVideo) player.muteAudio();

    player.play(true);
    services_.mediaPanel.setVisible(true);

    services_.slideTimer.setEnabled(false);
    state_.videoPlaying = true;
    state_.shownItem = -1;
    state_.currentItem = index;
    state_.data.header().DesktopStart = false;
}

void VideoItem::playerNotified(NotifyResult result) {
    if (result != NotifyResult::Successful) return;
    try {
        VideoPlayer& player = services_.player;
        // A report that arrives after the video was left behind.
        if (!state_.videoPlaying) {
            player.close();
            return;
        }
        if (state_.data.header().ItemCount == 1) {
            player.rewind();
            player.play(true);
            return;
        }
        std::filesystem::path file = player.fileName();
        {
            // Closing the video's window can bring the taskbar up over the
            // show; it is hidden around the close, and shown again whatever
            // the close does.
            services_.taskbar.hide();
            struct ShowAgain {
                Taskbar& taskbar;
                ~ShowAgain() { taskbar.showWithoutActivating(); }
            } showAgain{services_.taskbar};
            player.close();
        }
        services_.mediaPanel.setVisible(false);
        services_.files.remove(file);
        services_.slideTimer.setInterval(kAdvanceAtOnce);
        services_.slideTimer.setEnabled(true);
        state_.videoPlaying = false;
    } catch (...) {
        // The show goes on; with the slide timer off it waits for the user.
    }
}

void VideoItem::stop() {
    VideoPlayer& player = services_.player;
    player.close();
    std::filesystem::path file = player.fileName();
    if (!file.empty()) services_.files.remove(file);
}

}  // namespace kestrel
