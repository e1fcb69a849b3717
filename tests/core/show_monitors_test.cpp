// The show on several monitors: a window over every monitor, pictures going
// to them in turn, each frame composed for its own monitor's shape, blank
// covers when the show keeps to the primary monitor, and monitors that come
// and go while the show runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/background.h"
#include "fakes/fake_show_platform.h"
#include "support/pictures.h"

namespace kestrel {
namespace {

using testing::FakeSecondForm;
using testing::FakeShowPlatform;
using testing::Filled;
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
    EXPECT_EQ(rig.p.window.covers.size(), 0u);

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

}  // namespace
}  // namespace kestrel
