// The show on several monitors: a window over every monitor, pictures going
// to them in turn, each frame composed for its own monitor's shape, blank
// covers when the show keeps to the primary monitor, and monitors that come
// and go while the show runs.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "display/background.h"
#include "fakes/fake_show_platform.h"
#include "fakes/held_decoder.h"
#include "show/monitor_change.h"
#include "support/pictures.h"

namespace kestrel {
namespace {

using testing::FakeSecondForm;
using testing::FakeShowPlatform;
using testing::Filled;
using testing::HeldDecoder;
using testing::ShowRig;

constexpr const char* kKey = "\\Software\\Glowmere\\Tulips";

// The primary monitor (the fake display's 64 × 48), a portrait one to its
// right and a 4:3 one to its left, in the system's order.
const Rect kPrimary = Rect::FromSize(64, 48);
const Rect kPortrait{64, 0, 94, 60};
const Rect kLeft{-40, 0, 0, 30};

const Pixel32 kRed = MakePixel(255, 0, 0);
const Pixel32 kGreen = MakePixel(0, 255, 0);
const Pixel32 kBlue = MakePixel(0, 0, 255);
const Pixel32 kWhite = MakePixel(255, 255, 255);

// Three landscape pictures (2:1) fitted to the screen, one shown after the
// other every five seconds.
PayloadContent FittedShow() {
    PayloadContent content = testing::ShowContent();
    content.header.Stretch = 0;
    for (auto& item : content.items) item.record.Duration = 0;
    return content;
}

struct ThreeMonitorRig : ShowRig {
    explicit ThreeMonitorRig(const PayloadContent& content = FittedShow()) : ShowRig(content) {
        p.screen.monitorList = {kPrimary, kPortrait, kLeft};
        p.pictures.setPicture(Filled(40, 20, kRed));
    }
    FakeSecondForm& form(size_t i) { return *p.window.secondForms.at(i); }
    // What the monitor's window shows at (x, y).
    Pixel32 portraitShows(int x, int y) { return form(0).surface.screen.at(x, y); }
    Pixel32 leftShows(int x, int y) { return form(1).surface.screen.at(x, y); }
    Pixel32 primaryShows(int x, int y) { return p.image32.screen.at(x, y); }
    // The next picture is `color`; the slide timer brings it.
    void nextPicture(Pixel32 color) {
        p.pictures.setPicture(Filled(40, 20, color));
        Advance(5000);
    }
};

TEST(Monitors, PicturesGoToTheMonitorsInTurnEachFittedToItsOwnShape) {
    ThreeMonitorRig rig;
    Show& w = rig.StartShow();

    ASSERT_EQ(rig.p.window.secondForms.size(), 2u);
    EXPECT_EQ(rig.form(0).bounds, kPortrait);
    EXPECT_EQ(rig.form(1).bounds, kLeft);
    EXPECT_EQ(rig.p.window.coversAlive, 0) << "each blank cover gave way to its form";

    // The first picture shows on all three at once, placed for each screen:
    // 40 × 20 fits 64 × 48 as (0, 8, 64, 40), 30 × 60 as (0, 23, 30, 37) and
    // 40 × 30 as (0, 5, 40, 25).
    const Pixel32 portraitBack = w.state().otherMonitors[0].background.at(0, 0);
    ASSERT_NE(portraitBack, kRed);
    EXPECT_EQ(rig.primaryShows(32, 8), kRed);
    EXPECT_NE(rig.primaryShows(32, 7), kRed);
    struct Probe {
        int y;
        bool picture;
    };
    // Stretched from the primary monitor's frame the picture would cover
    // rows 10 to 49: rows 10 to 22 and 37 to 49 tell the two apart.
    for (Probe probe :
         {Probe{10, false}, Probe{22, false}, Probe{23, true}, Probe{36, true}, Probe{37, false}, Probe{49, false}}) {
        SCOPED_TRACE(probe.y);
        EXPECT_EQ(rig.portraitShows(15, probe.y), probe.picture ? kRed : portraitBack);
        EXPECT_EQ(rig.form(0).surface.image.at(15, probe.y), probe.picture ? kRed : portraitBack);
    }
    EXPECT_EQ(rig.leftShows(20, 4), w.state().otherMonitors[1].background.at(20, 4));
    EXPECT_EQ(rig.leftShows(20, 5), kRed);
    EXPECT_EQ(rig.leftShows(20, 24), kRed);
    EXPECT_EQ(rig.p.transitionsStarted, 0);

    // Then one picture per monitor, by a transition on that monitor only.
    rig.nextPicture(kGreen);
    EXPECT_EQ(rig.form(0).surface.transitionsStarted(), 1);
    EXPECT_EQ(rig.portraitShows(15, 30), kGreen);
    EXPECT_EQ(rig.portraitShows(15, 22), portraitBack);
    EXPECT_EQ(rig.primaryShows(32, 24), kRed);
    EXPECT_EQ(rig.leftShows(20, 15), kRed);

    rig.nextPicture(kBlue);
    EXPECT_EQ(rig.form(1).surface.transitionsStarted(), 1);
    EXPECT_EQ(rig.leftShows(20, 15), kBlue);
    EXPECT_EQ(rig.portraitShows(15, 30), kGreen);
    EXPECT_EQ(rig.primaryShows(32, 24), kRed);

    rig.nextPicture(kWhite);
    EXPECT_EQ(rig.p.image32.transitionsStarted(), 1);
    EXPECT_EQ(rig.primaryShows(32, 24), kWhite);
    EXPECT_EQ(rig.portraitShows(15, 30), kGreen);
    EXPECT_EQ(rig.leftShows(20, 15), kBlue);
}

TEST(Monitors, TheOtherMonitorsStayBlankUntilThePrimaryOneShowsTheFirstPicture) {
    ThreeMonitorRig rig;
    FakeShowPlatform& p = rig.p;
    HeldDecoder decoder;
    p.platform.imaging.workerDecoder = decoder.decoder();
    rig.mode.mainSaverActive = true;
    rig.window = std::make_unique<Show>(p.platform, rig.mode);
    Show& w = *rig.window;

    // The start, up to the window being shown: the first picture is on the
    // primary monitor, the others are covered in the window colour, and
    // nothing is composed or decoded for them yet.
    w.start();
    EXPECT_EQ(rig.primaryShows(32, 24), kRed);
    ASSERT_EQ(p.window.coversAlive, 2);
    EXPECT_EQ(p.window.covers[0]->bounds, kPortrait);
    EXPECT_EQ(p.window.covers[1]->bounds, kLeft);
    EXPECT_EQ(p.window.covers[0]->color, w.data().windowColor);
    EXPECT_TRUE(p.window.secondForms.empty());
    EXPECT_TRUE(w.state().otherMonitors.empty());
    EXPECT_EQ(w.nextPicture().item(), -1);

    // Shown: each cover gives way to a form that comes with the first
    // picture fitted to it, and the next picture is read ahead for the
    // portrait monitor it goes to.
    w.shown();
    EXPECT_EQ(p.window.coversAlive, 0);
    ASSERT_EQ(p.window.secondFormsAlive, 2);
    EXPECT_TRUE(rig.form(0).visible);
    EXPECT_TRUE(rig.form(1).visible);
    EXPECT_EQ(rig.portraitShows(15, 30), kRed);
    EXPECT_EQ(rig.portraitShows(15, 22), w.state().otherMonitors[0].background.at(15, 22));
    EXPECT_EQ(rig.leftShows(20, 15), kRed);
    // A form shows only once its picture is on its display.
    EXPECT_EQ(rig.form(0).firstShown.at(15, 30), kRed);
    EXPECT_EQ(rig.form(1).firstShown.at(20, 15), kRed);

    decoder.waitFinished(1);
    while (w.nextPicture().decoding(1)) std::this_thread::yield();
    const size_t loads = p.pictures.loads.size();
    rig.Advance(5000);
    EXPECT_EQ(rig.form(0).surface.transitionsStarted(), 1);
    EXPECT_EQ(p.pictures.loads.size(), loads) << "the picture read ahead was not for the portrait monitor";
}

TEST(Monitors, AMonitorWhoseFormCannotBeMadeStaysCoveredAndTheShowGoesOn) {
    ThreeMonitorRig rig;
    FakeShowPlatform& p = rig.p;
    p.window.failSecondForms = true;
    Show& w = rig.StartShow();
    EXPECT_EQ(p.window.coversAlive, 2);
    EXPECT_TRUE(w.state().otherMonitors.empty());
    rig.nextPicture(kGreen);
    EXPECT_EQ(rig.primaryShows(32, 24), kGreen);

    // The next change of the monitors tries again.
    p.window.failSecondForms = false;
    w.onDisplayChange();
    EXPECT_EQ(p.window.coversAlive, 0);
    EXPECT_EQ(p.window.secondFormsAlive, 2);
}

TEST(Monitors, ATransitionTakesItsStepsFromItsOwnMonitorsDpi) {
    // A portrait monitor 400 pixels wide at 200 %, paced as one of 200 at
    // 100 %, and one 640 wide at 96 DPI, as the main window is.
    const Rect portrait{64, 0, 464, 600}, left{-640, 0, 0, 480};
    ThreeMonitorRig rig;
    rig.p.screen.monitorList = {kPrimary, portrait, left};
    Show& w = rig.StartShow();
    rig.form(0).monitorDpi = 192;
    const int speed = w.data().header().EffectSpeed;
    ASSERT_NE(StepCount(200, speed), StepCount(400, speed));

    rig.nextPicture(kGreen);
    ASSERT_EQ(rig.form(0).surface.transitionsStarted(), 1);
    EXPECT_EQ(w.engine().stepCount, StepCount(200, speed));
    rig.nextPicture(kBlue);
    ASSERT_EQ(rig.form(1).surface.transitionsStarted(), 1);
    EXPECT_EQ(w.engine().stepCount, StepCount(640, speed));
}

TEST(Monitors, EveryOtherMonitorIsCoveredAndTheCloseTakesEveryWindowAway) {
    struct Case {
        const char* name;
        std::vector<Rect> monitors;
        bool disable;
        size_t forms, covers;
    };
    const Case cases[] = {
        {"one monitor", {kPrimary}, false, 0, 0},
        {"three monitors", {kPrimary, kPortrait, kLeft}, false, 2, 0},
        {"three monitors, the show on the primary one", {kPrimary, kPortrait, kLeft}, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowRig rig(FittedShow());
        FakeShowPlatform& p = rig.p;
        p.screen.monitorList = c.monitors;
        p.currentUser.set(kKey, "DisableTwoMonitors", int32_t{c.disable});
        Show& w = rig.StartShow();

        EXPECT_EQ(w.state().otherMonitors.size(), c.forms);
        EXPECT_EQ(p.window.secondFormsAlive, static_cast<int>(c.forms));
        ASSERT_EQ(p.window.coversAlive, static_cast<int>(c.covers));
        for (size_t i = 0; i < c.covers; ++i) {
            EXPECT_EQ(p.window.covers[i]->bounds, c.monitors[i + 1]);
            EXPECT_EQ(p.window.covers[i]->color, w.data().windowColor);
        }
        // Without picture monitors every picture goes to the primary one.
        rig.Advance(10000);
        if (c.forms == 0) {
            EXPECT_EQ(p.image32.transitionsStarted(), 2);
        }

        rig.Press(Key::Other);
        EXPECT_EQ(p.window.secondFormsAlive, 0);
        EXPECT_EQ(p.window.coversAlive, 0);
        // Nothing points at a window that has gone.
        const DisplaySurface* target = w.state().display.target;
        EXPECT_TRUE(target == nullptr || target == &p.image32);
    }
}

TEST(Monitors, ADesktopBackgroundIsReadFromEachMonitorsOwnArea) {
    PayloadContent content = FittedShow();
    content.header.BackDesktop = true;
    ThreeMonitorRig rig(content);
    Show& w = rig.StartShow();

    EXPECT_EQ(rig.p.desktop.origins, (std::vector<Point>{{64, 0}, {-40, 0}}));
    ASSERT_EQ(w.state().otherMonitors.size(), 2u);
    EXPECT_EQ(w.state().otherMonitors[0].background.at(0, 0), rig.p.desktop.otherColor);
    EXPECT_EQ(rig.portraitShows(15, 5), rig.p.desktop.otherColor);
    EXPECT_EQ(rig.primaryShows(32, 2), rig.p.desktop.color);
}

TEST(Monitors, AShowStartingFromTheDesktopStartsFromEachMonitorsOwn) {
    PayloadContent content = FittedShow();
    content.header.DesktopStart = true;
    ThreeMonitorRig rig(content);
    rig.StartShow();

    EXPECT_EQ(rig.p.desktop.origins, (std::vector<Point>{{64, 0}, {-40, 0}}));
    EXPECT_EQ(rig.primaryShows(32, 24), rig.p.desktop.color);
    EXPECT_EQ(rig.portraitShows(15, 30), rig.p.desktop.otherColor);
    EXPECT_EQ(rig.leftShows(20, 15), rig.p.desktop.otherColor);
}

TEST(Monitors, ABackgroundRepaintedPerItemIsRepaintedOnTheOtherMonitorsToo) {
    PayloadContent content = FittedShow();
    content.header.BackPerItem = true;
    content.header.RandomColors = true;
    ThreeMonitorRig rig(content);
    rig.p.random.seed(7);
    Show& w = rig.StartShow();
    const Bitmap32 first = w.state().otherMonitors[0].background.clone();

    rig.nextPicture(kGreen);  // onto the portrait monitor, on new colours
    Bitmap32 expected(kPortrait.width(), kPortrait.height());
    PaintFill(expected, w.data().header(), rig.p.systemColors);
    EXPECT_TRUE(testing::SamePixels(w.state().otherMonitors[0].background, expected));
    EXPECT_FALSE(testing::SamePixels(first, expected));
    EXPECT_EQ(rig.portraitShows(15, 5), expected.at(15, 5));
}

TEST(Monitors, AMonitorThatGoesTakesItsWindowAndTheShowCarriesOn) {
    ThreeMonitorRig rig;
    FakeShowPlatform& p = rig.p;
    Show& w = rig.StartShow();
    rig.nextPicture(kGreen);  // onto the portrait monitor
    ASSERT_EQ(w.state().display.target, &rig.form(0).surface);

    p.screen.monitorList = {kPrimary, kLeft};
    w.onDisplayChange();
    EXPECT_EQ(p.window.secondFormsAlive, 1);
    ASSERT_EQ(w.state().otherMonitors.size(), 1u);
    EXPECT_EQ(w.state().otherMonitors[0].bounds, kLeft);
    EXPECT_EQ(w.state().display.target, nullptr);

    // The turn goes on with the monitors that are left: the left one, then
    // the primary one.
    rig.nextPicture(kBlue);
    EXPECT_EQ(rig.form(1).surface.transitionsStarted(), 1);
    EXPECT_EQ(rig.leftShows(20, 15), kBlue);
    rig.nextPicture(kWhite);
    EXPECT_EQ(rig.primaryShows(32, 24), kWhite);

    // A monitor that comes is covered too, and takes its turn.
    const Rect added{0, 48, 64, 96};
    p.screen.monitorList = {kPrimary, kLeft, added};
    w.onDisplayChange();
    ASSERT_EQ(p.window.secondForms.size(), 3u);
    EXPECT_EQ(rig.form(2).bounds, added);
    rig.nextPicture(kGreen);  // the left one
    rig.nextPicture(kRed);    // the new one
    EXPECT_EQ(rig.form(2).surface.screen.at(32, 24), kRed);

    rig.Press(Key::Other);
    EXPECT_EQ(p.window.secondFormsAlive, 0);
}

TEST(Monitors, AWindowATransitionPaintsOnStaysUntilTheTransitionHasEnded) {
    ThreeMonitorRig rig;
    FakeShowPlatform& p = rig.p;
    Show& w = rig.StartShow();

    // The tick starts the transition onto the portrait monitor; its worker
    // waits for the main thread to paint.
    p.pictures.setPicture(Filled(40, 20, kGreen));
    p.timers.advance(5000, 1);
    ASSERT_TRUE(w.engine().running.load());
    p.screen.monitorList = {kPrimary, kLeft};
    w.onDisplayChange();
    EXPECT_EQ(p.window.secondFormsAlive, 2) << "the worker still paints on it";
    EXPECT_EQ(w.state().otherMonitors.size(), 1u);

    p.settle();
    EXPECT_FALSE(w.engine().running.load());
    EXPECT_EQ(p.window.secondFormsAlive, 1);
}

TEST(Monitors, AChangeOfTheMonitorsIsPlannedFromBeforeAndAfter) {
    const Rect wide{0, 0, 96, 48};    // the primary monitor at a new size
    const Rect below{0, 48, 64, 96};  // a monitor that comes
    struct Case {
        const char* name;
        std::vector<Rect> covered;  // besides the primary monitor kPrimary
        std::vector<Rect> now;      // the system's list, the primary first
        MonitorChange expected;
    };
    const Case cases[] = {
        {"nothing changed", {kPortrait, kLeft}, {kPrimary, kPortrait, kLeft}, {}},
        {"the system's order changed", {kPortrait, kLeft}, {kPrimary, kLeft, kPortrait}, {}},
        {"one went", {kPortrait, kLeft}, {kPrimary, kLeft}, {std::nullopt, {0}, {}}},
        {"all others went", {kPortrait, kLeft}, {kPrimary}, {std::nullopt, {0, 1}, {}}},
        {"one came", {kPortrait}, {kPrimary, kPortrait, below}, {std::nullopt, {}, {below}}},
        {"one came and one went", {kPortrait, kLeft}, {kPrimary, below, kLeft}, {std::nullopt, {0}, {below}}},
        {"the primary changed its size", {kPortrait}, {wide, kPortrait}, {wide, {}, {}}},
        // The old primary is now another monitor left of the new one.
        {"another became the primary",
         {kPortrait},
         {Rect::FromSize(30, 60), Rect{-64, 0, 0, 48}},
         {Rect::FromSize(30, 60), {0}, {Rect{-64, 0, 0, 48}}}},
        {"a covered monitor lies where the primary is now", {wide}, {wide}, {wide, {0}, {}}},
        {"a mirrored monitor is covered once", {}, {kPrimary, kLeft, kLeft}, {std::nullopt, {}, {kLeft}}},
        {"a mirror of the primary is not covered", {}, {kPrimary, kPrimary, kLeft}, {std::nullopt, {}, {kLeft}}},
        {"an empty monitor is not covered", {}, {kPrimary, Rect{}, kLeft}, {std::nullopt, {}, {kLeft}}},
        {"an empty list tells nothing", {kPortrait}, {}, {}},
        {"an empty primary tells nothing", {kPortrait}, {Rect{}, kLeft}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorChange change = PlanMonitorChange(kPrimary, c.covered, c.now);
        EXPECT_EQ(change.primary, c.expected.primary);
        EXPECT_EQ(change.gone, c.expected.gone);
        EXPECT_EQ(change.added, c.expected.added);
    }
}

TEST(Monitors, TheMainWindowFollowsThePrimaryMonitorAndTheNextFrameHasItsSize) {
    struct Case {
        const char* name;
        bool transitionRunning;
    };
    for (const Case c : {Case{"between pictures", false}, Case{"during a transition on it", true}}) {
        SCOPED_TRACE(c.name);
        ThreeMonitorRig rig;
        FakeShowPlatform& p = rig.p;
        Show& w = rig.StartShow();
        rig.nextPicture(kGreen);  // the portrait monitor
        rig.nextPicture(kBlue);   // the left one; the primary is next
        if (c.transitionRunning) {
            p.pictures.setPicture(Filled(40, 20, kWhite));
            p.timers.advance(5000, 1);
            ASSERT_TRUE(w.engine().running.load());
        }

        // The primary monitor grows to 96 x 48; the others stay.
        const Rect wide{0, 0, 96, 48};
        p.screen.monitorList = {wide, kPortrait, kLeft};
        w.onDisplayChange();
        EXPECT_EQ(p.window.primaryMonitors, std::vector<Rect>{wide});
        ASSERT_EQ(p.image32.image.width(), 96);
        EXPECT_EQ(p.window.secondFormsAlive, 2);
        EXPECT_EQ(p.window.covers.size(), 2u) << "no monitor was covered again";
        // What it showed, stretched to the new size until the next picture.
        const Pixel32 before = c.transitionRunning ? kWhite : kRed;
        EXPECT_EQ(p.image32.image.at(90, 24), before);
        EXPECT_EQ(w.data().background.BackgroundBitmap.width(), 96);
        if (c.transitionRunning) {
            p.settle();
            EXPECT_EQ(p.image32.screen.at(90, 24), kWhite) << "the transition's end paints the new size";
        }

        // The next picture for the primary monitor is composed at 96 x 48:
        // 40 x 20 fitted is 96 x 48 exactly.
        if (!c.transitionRunning) {
            rig.nextPicture(kWhite);
            EXPECT_EQ(p.image32.image.at(95, 0), kWhite);
            EXPECT_EQ(p.image32.screen.at(95, 47), kWhite);
        }

        // A second notice with nothing changed changes nothing.
        w.onDisplayChange();
        EXPECT_EQ(p.window.primaryMonitors.size(), 1u);
    }
}

TEST(Monitors, OnlyAFullScreenShowCoversMonitorsThatCome) {
    struct Case {
        const char* name;
        bool preview;
    };
    for (const Case c : {Case{"the preview", true}, Case{"the configuration box", false}}) {
        SCOPED_TRACE(c.name);
        ThreeMonitorRig rig;
        rig.mode.previewActive = c.preview;
        rig.mode.mainSaverActive = c.preview;
        Show& w = rig.Start();
        rig.p.screen.monitorList = {Rect::FromSize(96, 48), kPortrait, kLeft, Rect{0, 48, 64, 96}};
        w.onDisplayChange();
        EXPECT_EQ(rig.p.window.secondForms.size(), 0u);
        EXPECT_EQ(rig.p.window.covers.size(), 0u);
        EXPECT_TRUE(rig.p.window.primaryMonitors.empty());
    }
}

}  // namespace
}  // namespace kestrel
