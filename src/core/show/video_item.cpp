#include "show/video_item.h"

#include "gfx/color.h"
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

    const PayloadHeader& header = state_.data.header();
    // A refused mute leaves the sound on; the video still plays.
    if (header.MuteVideo) player.muteAudio();
    // Around the picture, the window's colour. Shows carry an RGB colour
    // there; a system colour code (only a hand-made payload has one) gets
    // the panel's black.
    player.setLetterboxColor(IsSystemColor(header.BackColor1) ? MakePixel(0, 0, 0)
                                                              : RgbColorToPixel(header.BackColor1));
    // A one-item show loops its video: by the device itself where it can,
    // otherwise by a rewind at each end report.
    if (header.ItemCount == 1) player.loopAtEnd();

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
