// Video items: the panel the video plays in, the player's commands, the end
// report that moves the show on (or loops a one-item show), muting, and what
// happens to the member file.

#include "show/video_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/placement.h"
#include "fakes/fake_control.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_taskbar.h"
#include "fakes/fake_video_player.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_timers.h"
#include "show/slide_timer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeControl;
using testing::FakeFiles;
using testing::FakeScreen;
using testing::FakeTaskbar;
using testing::FakeVideoPlayer;
using testing::ScriptedRandom;
using testing::TempDir;
using testing::VirtualTimers;

// Each test gets a fresh fixture. The header, videoPlaying, shownItem and currentItem are
// references into one SlideShowState, so a test can set the show's state before calling VideoItem
// and read it back afterwards.
class VideoItemTest : public ::testing::Test {
protected:
    // Three items keep the show out of the one-item looping path. The member file has to exist so
    // tests can see it deleted or kept. The slide timer starts enabled at 5000 ms so tests can see
    // the video switch it off.
    VideoItemTest() {
        header.ItemCount = 3;
        testing::WriteFile(member, testing::PatternBytes(2000));
        timer.setInterval(5000);
        timer.setEnabled(true);
    }

    // The defaults show item 1 with kSizeUnchanged placement of the one member file, SSIMG.avi.
    void Show(int index = 1, int mode = kSizeUnchanged) { video.showItem(index, member, mode); }

    TempDir dir;
    fs::path member = dir / "SSIMG.avi";
    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    bool& videoPlaying = state.videoPlaying;
    int& shownItem = state.shownItem;
    int& currentItem = state.currentItem;
    FakeVideoPlayer player;
    FakeControl panel{Rect{}, false, true};
    FakeScreen screen;
    ScriptedRandom random;
    VirtualTimers timers;
    // The slide timer comes from the virtual timers, so timers.advance() is what makes it fire.
    Timer& timer = timers.create("Timer");
    FakeTaskbar taskbar;
    FakeFiles files{dir.path()};
    // Declared last because members are built in declaration order, so every fake and reference it
    // is given already exists.
    VideoItem video{state, {player, panel, screen, random, timer, taskbar, files}};
};

TEST_F(VideoItemTest, PlaysInThePlacedPanelWithTheSlideTimerOff) {
    header.DesktopStart = true;
    Show(2);

    EXPECT_EQ(player.media.commands,
              (std::vector<std::string>{"window none", "close", "file SSIMG.avi", "open", "where source",
                                        "window panel", "put destination", "play notify"}));
    // 320 × 240 unchanged on 800 × 600: one pixel more each way, centred.
    EXPECT_EQ(panel.bounds(), (Rect{240, 180, 561, 421}));
    // The player draws from the panel's origin at the panel's own size: 561 − 240 = 321 wide and
    // 421 − 180 = 241 tall.
    EXPECT_EQ(player.displayRect, (Rect{0, 0, 321, 241}));
    EXPECT_TRUE(player.displayOnPanel);
    EXPECT_TRUE(panel.visible());
    EXPECT_FALSE(panel.enabled());
    EXPECT_FALSE(timer.enabled());
    EXPECT_TRUE(videoPlaying);
    // shownItem −1 marks a screen with no picture item on it, which is what the wallpaper tests
    // rely on.
    EXPECT_EQ(shownItem, -1);
    EXPECT_EQ(currentItem, 2);
    EXPECT_FALSE(header.DesktopStart);
}

// Worked example for the centred cases: (800 − 320) / 2 = 240 and (600 − 240) / 2 = 180. Stretch
// alone ignores the natural size and gets the exact screen with no extra pixel.
TEST_F(VideoItemTest, PanelByMode) {
    struct Case {
        const char* name;
        int mode;
        Rect natural;
        Rect panel;
    };
    const Case cases[] = {
        {"stretch fills the screen", kSizeStretch, Rect::FromSize(320, 240), {0, 0, 800, 600}},
        {"unchanged, smaller than the screen", kSizeUnchanged, Rect::FromSize(320, 240), {240, 180, 561, 421}},
        {"reduce, smaller than the screen", kSizeReduce, Rect::FromSize(320, 240), {240, 180, 561, 421}},
        // Too large: fitted like mode 0, FitRect(800, 600, 1601, 1001) = 800 × 500 from y 50, plus one.
        {"unchanged, larger than the screen", kSizeUnchanged, Rect::FromSize(1600, 1000), {0, 50, 801, 551}},
        // FitRect(800, 600, 401, 301) = 799 × 600 from x 0, plus one.
        {"fit", kSizeFit, Rect::FromSize(400, 300), {0, 0, 800, 601}},
    };
    // Show is called again on the same fixture for each case, so each case overwrites the panel
    // and player placement left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.natural = c.natural;
        Show(1, c.mode);
        EXPECT_EQ(panel.bounds(), c.panel);
        EXPECT_EQ(player.displayRect, Rect::FromSize(c.panel.width(), c.panel.height()));
    }
}

TEST_F(VideoItemTest, MutedOnlyWhenTheShowSaysSo) {
    for (bool mute : {false, true}) {
        header.MuteVideo = mute;
        Show();
        EXPECT_EQ(player.muted, mute);
    }
    // A device that cannot turn its sound off still plays.
    player.refuseMute = true;
    Show();
    EXPECT_FALSE(player.muted);
    EXPECT_TRUE(videoPlaying);
    EXPECT_TRUE(player.media.waitsForEnd());
}

// The handler records each tick and then disables the timer, so any later period cannot add a
// second entry.
TEST_F(VideoItemTest, ASuccessfulEndMovesOnAndDeletesTheMember) {
    std::vector<uint64_t> slideTicks;
    timer.setOnTimer([&] {
        slideTicks.push_back(timers.now());
        timer.setEnabled(false);
    });
    Show();
    // While the video plays, a whole minute passes with no slide tick, because Show switched the
    // timer off.
    timers.advance(60000);
    EXPECT_TRUE(slideTicks.empty());

    player.media.commands.clear();
    player.media.end(NotifyResult::Successful);
    EXPECT_EQ(player.media.commands, std::vector<std::string>{"close"});
    EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(fs::exists(member));
    EXPECT_FALSE(videoPlaying);
    // The successful end re-armed the slide timer so it is due within one millisecond. The show
    // moves on at 60001 instead of waiting out the 5000 ms period.
    timers.advance(1);
    EXPECT_EQ(slideTicks, std::vector<uint64_t>{60001});
}

// The loop reuses one fixture, so each pass shows the video again before the end report arrives.
// None of these three results closes, deletes, re-enables the timer or touches the taskbar.
TEST_F(VideoItemTest, OtherEndsAreNotActedOn) {
    for (NotifyResult result : {NotifyResult::Superseded, NotifyResult::Aborted, NotifyResult::Failure}) {
        Show();
        player.media.commands.clear();
        player.media.end(result);
        EXPECT_TRUE(player.media.commands.empty());
        EXPECT_TRUE(fs::exists(member));
        EXPECT_TRUE(panel.visible());
        EXPECT_TRUE(videoPlaying);
        EXPECT_FALSE(timer.enabled());
        EXPECT_TRUE(taskbar.calls.empty());
    }
}

// With one item the end report restarts the same video in place, three times running. The member
// file must survive for the rewind to have something to play.
TEST_F(VideoItemTest, AOneItemShowLoopsItsVideoAndKeepsTheFile) {
    header.ItemCount = 1;
    Show(0);
    for (int pass = 0; pass < 3; ++pass) {
        player.media.commands.clear();
        player.media.end();
        EXPECT_EQ(player.media.commands, (std::vector<std::string>{"rewind", "play notify"}));
    }
    EXPECT_TRUE(fs::exists(member));
    EXPECT_TRUE(videoPlaying);
    EXPECT_FALSE(timer.enabled());
}

// A device that loops by itself is asked to before it plays, and only in a
// one-item show; one that cannot still loops by the rewind above.
TEST_F(VideoItemTest, OnlyAOneItemShowAsksTheDeviceToLoop) {
    // The device's own loop setting does not change the command list. Only the item count decides
    // whether "loop" is sent between "put destination" and "play notify".
    for (bool loopsByItself : {false, true}) {
        for (int count : {1, 3}) {
            SCOPED_TRACE(std::to_string(count) + (loopsByItself ? " items, device loops" : " items"));
            header.ItemCount = count;
            player.loopsByItself = loopsByItself;
            player.media.commands.clear();
            Show(0);
            std::vector<std::string> expected = {"window none",  "close",        "file SSIMG.avi", "open",
                                                 "where source", "window panel", "put destination"};
            if (count == 1) expected.push_back("loop");
            expected.push_back("play notify");
            EXPECT_EQ(player.media.commands, expected);
        }
    }
}

TEST_F(VideoItemTest, TheLetterboxIsTheWindowColour) {
    header.BackColor1 = MakeColor(0x12, 0x34, 0x56);
    Show();
    EXPECT_EQ(player.letterbox, MakePixel(0x12, 0x34, 0x56));
}

// With videoPlaying already false, a successful report is not treated as the item ending. The
// player is closed, but the file and the slide timer are left as they are.
TEST_F(VideoItemTest, ALateReportOnlyClosesThePlayer) {
    Show();
    videoPlaying = false;  // the show has left the video
    player.media.commands.clear();
    player.media.deliver(NotifyResult::Successful);
    EXPECT_EQ(player.media.commands, std::vector<std::string>{"close"});
    EXPECT_TRUE(fs::exists(member));
    EXPECT_FALSE(timer.enabled());
}

// A second VideoItem is wired to a player whose close() throws. videoPlaying is set by hand
// because no Show was run, so the report still looks current.
TEST_F(VideoItemTest, FailuresWhileEndingAreSwallowedAndTheTaskbarComesBack) {
    class FailingClose : public FakeVideoPlayer {
    public:
        void close() override { throw MediaError("the device is gone"); }
    };
    FailingClose failing;
    VideoItem other(state, {failing, panel, screen, random, timer, taskbar, files});
    videoPlaying = true;
    EXPECT_NO_THROW(failing.media.deliver(NotifyResult::Successful));
    EXPECT_TRUE(taskbar.shown);
    // videoPlaying stays true because the throw interrupted the ending before it cleared the flag,
    // yet the taskbar was still brought back.
    EXPECT_TRUE(videoPlaying);
}

// A refused open propagates as MediaError and leaves the slide timer enabled from the fixture, so
// the show can carry on past the item.
TEST_F(VideoItemTest, AVideoThatCannotOpenFailsTheItem) {
    player.media.refuse.insert("SSIMG.avi");
    EXPECT_THROW(Show(), MediaError);
    EXPECT_FALSE(videoPlaying);
    EXPECT_TRUE(timer.enabled());
    EXPECT_FALSE(panel.visible());
}

// Stopping does what a successful end does to the player and the file: it closes the player and
// deletes the member.
TEST_F(VideoItemTest, StopVideoClosesAndDeletes) {
    Show();
    video.stop();
    EXPECT_FALSE(player.media.isOpen());
    EXPECT_FALSE(fs::exists(member));
}

}  // namespace
}  // namespace kestrel
