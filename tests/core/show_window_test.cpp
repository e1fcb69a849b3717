// Show end to end on the fake platform: a show started, run in virtual
// time with its transitions, and ended by the input it exits on, asserting
// what the platform was asked to do on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_show_platform.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeShowPlatform;
using testing::ShowRig;
using testing::TextBytes;

struct SlideTick {
    uint64_t at;
    int item;      // CurrentItem after the tick
    int interval;  // the slide timer's period after the tick
    bool operator==(const SlideTick&) const = default;
};

TEST(ShowWindow, StartAdvanceTwelveSecondsAndMoveTheMouseSixPixels) {
    ShowRig rig;
    FakeShowPlatform& p = rig.p;
    std::string programFiles = (rig.dir / "Program Files").string();
    p.localMachine.set(kCurrentVersionKey, kProgramFilesValue, programFiles);
    std::string iexplore = programFiles + "\\Internet Explorer\\iexplore.exe";
    testing::WriteBrowser(iexplore);

    Show& w = rig.StartShow();
    std::vector<SlideTick> ticks;
    p.slideTimer.setOnTimer([&] {
        w.onSlideTimer();
        ticks.push_back({p.timers.now(), w.state().currentItem, p.slideTimer.interval()});
    });

    // The first picture is on screen at once, without a transition.
    EXPECT_EQ(w.state().currentItem, 0);
    EXPECT_EQ(w.state().sequence.counter, 1);
    EXPECT_EQ(p.slideTimer.interval(), 5000);
    EXPECT_TRUE(p.slideTimer.enabled());
    EXPECT_EQ(p.image32.transitionsStarted(), 0);
    EXPECT_TRUE(p.window.hook);
    EXPECT_EQ(p.window.title, "Tulips");
    EXPECT_EQ(w.savedCursorPos(), (Point{32, 24}));
    ASSERT_EQ(p.pictures.loads.size(), 1u);
    EXPECT_EQ(p.pictures.loads[0].path, p.temp() / "SSIMG.BMP");
    EXPECT_EQ(p.pictures.loads[0].bytes, testing::PatternBytes(64, 10));
    EXPECT_FALSE(fs::exists(p.temp() / "SSIMG.BMP"));  // deleted once loaded
    // The first melody plays from its extracted file.
    ASSERT_EQ(p.sndPlay.plays.size(), 1u);
    EXPECT_EQ(p.sndPlay.plays[0].file, p.temp() / "SSSND.wav");
    EXPECT_EQ(p.sndPlay.plays[0].contents, "m0");
    EXPECT_TRUE(p.sndPlay.plays[0].notify);

    rig.Advance(12000);
    // Item 1 at 5 s for its own 3 s, item 2 at 8 s for the global 5 s; each
    // period counts from the end of the item's transition.
    EXPECT_EQ(ticks, (std::vector<SlideTick>{{5000, 1, 3000}, {8000, 2, 5000}}));
    EXPECT_EQ(p.image32.transitionsStarted(), 2);
    EXPECT_TRUE(p.slideTimer.enabled());
    EXPECT_EQ(p.slideTimer.due(), 13000u);
    ASSERT_EQ(p.pictures.loads.size(), 3u);
    EXPECT_EQ(p.pictures.loads[2].bytes, testing::PatternBytes(64, 12));
    EXPECT_FALSE(fs::exists(p.temp() / "SSIMG.BMP"));

    // The first melody ends: the next one is extracted over the same name.
    p.sndPlay.end();
    ASSERT_EQ(p.sndPlay.plays.size(), 2u);
    EXPECT_EQ(p.sndPlay.plays[1].contents, "m1");

    rig.MoveMouseTo(37, 29);  // 5 pixels on both axes: not yet
    EXPECT_FALSE(w.closed());
    rig.MoveMouseTo(38, 24);  // 6: the show ends
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(p.window.passwordQuestions, 1);
    EXPECT_FALSE(p.sndPlay.isOpen());
    EXPECT_FALSE(fs::exists(p.temp() / "SSSND.wav"));
    EXPECT_FALSE(p.slideTimer.enabled());
    EXPECT_FALSE(p.window.hook);
    EXPECT_TRUE(p.screen.cursorVisible());
    ASSERT_EQ(p.shell.ran.size(), 1u);
    EXPECT_EQ(p.shell.ran[0], "\"" + iexplore + "\" \"http://example.com/bye\"");
    EXPECT_TRUE(p.shell.opened.empty());
    EXPECT_EQ(p.exitBanner.shown, 1);
    EXPECT_TRUE(fs::exists(p.temp() / "SSEB.BMP"));  // the banner's file stays
    // A show reads its settings and writes none.
    EXPECT_TRUE(p.currentUser.writes.empty());

    // Late input after the close changes nothing.
    rig.Press(Key::Escape);
    EXPECT_EQ(p.window.passwordQuestions, 1);
}

// The 64-pixel display at speed 5: 12 steps at 96 DPI; at 192 DPI the
// window is 32 wide at 100 %, which gives 4.
TEST(ShowWindow, TransitionsTakeTheirStepsFromTheWindowsDpi) {
    for (const auto& [dpi, steps] : {std::pair{96, 12}, std::pair{192, 4}}) {
        ShowRig rig;
        rig.p.window.windowDpi = dpi;
        Show& w = rig.StartShow();
        rig.Advance(5000);
        ASSERT_EQ(rig.p.image32.transitionsStarted(), 1) << dpi << " DPI";
        EXPECT_EQ(w.engine().stepCount, steps) << dpi << " DPI";
    }
}

TEST(ShowWindow, APresentationIsSteeredByItsBar) {
    PayloadContent content = testing::ShowContent();
    content.header.PresentationAllowed = true;
    ShowRig rig(content);
    FakeShowPlatform& p = rig.p;
    p.screen.monitorList = {Rect::FromSize(640, 480)};
    rig.mode.presentationMode = true;
    Show& w = rig.StartShow();
    EXPECT_EQ(p.window.quitRequests, 0);
    EXPECT_FALSE(w.data().header().ExitMouseMove);
    EXPECT_EQ(p.presPanel.bounds(), (Rect{223, 419, 416, 460}));

    rig.MoveMouseTo(300, 200);  // shows the bar, does not end
    EXPECT_FALSE(w.closed());
    EXPECT_TRUE(p.presPanel.visible());
    rig.Send(InputEvent::Clicked(MouseButton::Left));  // beside the bar: the next item at once
    rig.Advance(1);
    EXPECT_EQ(w.state().currentItem, 1);

    w.presentation().pause();
    rig.Advance(20000);
    EXPECT_EQ(w.state().currentItem, 1);

    rig.Press(Key::Escape);
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(p.shell.ran.size(), 1u);
}

TEST(ShowWindow, AVideoHoldsTheShowUntilItEnds) {
    PayloadContent content = testing::ShowContent();
    content.items[1].record.Ext = ".AVI";
    ShowRig rig(content);
    FakeShowPlatform& p = rig.p;
    Show& w = rig.StartShow();

    rig.Advance(5000);
    EXPECT_EQ(w.state().currentItem, 1);
    EXPECT_TRUE(w.state().videoPlaying);
    EXPECT_FALSE(p.slideTimer.enabled());
    fs::path video = p.temp() / "SSIMG.AVI";
    EXPECT_TRUE(fs::exists(video));
    rig.Advance(60000);
    EXPECT_EQ(w.state().currentItem, 1);

    p.mplay.media.end();  // the video played to its end
    EXPECT_FALSE(fs::exists(video));
    rig.Advance(1);
    EXPECT_EQ(w.state().currentItem, 2);
    EXPECT_FALSE(w.state().videoPlaying);
}

TEST(ShowWindow, EndingDuringAVideoClosesItAndDeletesItsFile) {
    PayloadContent content = testing::ShowContent();
    content.items[0].record.Ext = ".AVI";
    ShowRig rig(content);
    Show& w = rig.StartShow();
    fs::path video = rig.p.temp() / "SSIMG.AVI";
    ASSERT_TRUE(w.state().videoPlaying);
    ASSERT_TRUE(fs::exists(video));
    rig.Press(Key::Other);
    EXPECT_TRUE(w.closed());
    EXPECT_FALSE(rig.p.mplay.media.isOpen());
    EXPECT_FALSE(fs::exists(video));
}

TEST(ShowWindow, ASingleFlashMovieIsLoadedAgainEachPeriod) {
    PayloadContent content = testing::ShowContent();
    content.items.resize(1);
    content.items[0].record.Ext = ".SWF";
    content.items[0].member = StoreMember(testing::FlashMovie());
    ShowRig rig(content);
    FakeShowPlatform& p = rig.p;
    Show& w = rig.StartShow();
    EXPECT_TRUE(w.state().flashShown);
    EXPECT_TRUE(p.slideTimer.enabled());
    size_t controls = p.flash.controls.size();
    rig.Advance(5000);
    EXPECT_TRUE(w.state().flashShown);
    EXPECT_EQ(p.flash.controls.size(), controls + 1);  // a fresh control for the movie
    // The tick stopped the old movie before the new one.
    EXPECT_FALSE(p.flash.controls[controls - 1]->running);
    EXPECT_TRUE(p.flash.last().running);
}

}  // namespace
}  // namespace kestrel
