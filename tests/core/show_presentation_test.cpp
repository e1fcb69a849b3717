/*
 * Tests the presentation mode of a slide show: where its control bar sits, how the bar and cursor
 * appear and hide, and how pause, play, back, next, close and minimise act on the running show.
 * The fixture wires the real SlideTimer, Presentation and InputHook units to fake controls, screen
 * and shell, and to virtual timers and a clock that share one virtual time. ShowWindow stands in
 * for the main window, recording item loads and calls. Every item load after the first marks a
 * transition as running, and a test must end it with endTransition() before the slide timer moves
 * on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_control.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_shell.h"
#include "fakes/invokers.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_timers.h"
#include "show/input_hook.h"
#include "show/presentation.h"
#include "show/slide_timer.h"

namespace kestrel {
namespace {

using testing::FakeControl;
using testing::FakeFiles;
using testing::FakeScreen;
using testing::FakeShell;
using testing::InlineInvoker;
using testing::ScriptedRandom;
using testing::VirtualTimers;

// The bar is 193 by 41 pixels, its left edge at half the leftover width and its bottom 20 pixels
// above the screen's. For example, at 800x600 the left is (800 - 193) / 2 = 303, the right 303 +
// 193 = 496, the bottom 600 - 20 = 580 and the top 580 - 41 = 539.
TEST(PresPanelPlacement, CentredTwentyPixelsAboveTheBottomEdge) {
    struct Case {
        Rect screen;
        Rect expected;
    };
    const Case cases[] = {
        {Rect::FromSize(800, 600), {303, 539, 496, 580}},
        {Rect::FromSize(1024, 768), {415, 707, 608, 748}},
        {Rect::FromSize(1366, 768), {586, 707, 779, 748}},
        {Rect::FromSize(194, 100), {0, 39, 193, 80}},
        // Narrower than the bar: the half truncates toward zero.
        {Rect::FromSize(100, 50), {-46, -11, 147, 30}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the screen size of the case that produced it.
        SCOPED_TRACE(std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()));
        EXPECT_EQ(PresPanelRect(c.screen), c.expected);
    }
}

// Sleeps on the virtual time; the test may let the transition worker end
// during the sleep.
class WaitClock : public Clock {
public:
    explicit WaitClock(VirtualTimers& time) : time_(time) {}
    // Reads the same virtual time the timers run on, so sleeps and timer advances keep one clock.
    uint32_t tickCount() override { return time_.tickCount(); }
    // Records each requested duration before sleeping, so tests can check how often and how long
    // the show waited.
    void sleep(int milliseconds) override {
        slept.push_back(milliseconds);
        // Advancing the virtual time here fires any timer that falls due during the sleep.
        time_.sleep(milliseconds);
        // Runs after the time has passed, so a test can end the transition worker partway through
        // a wait.
        if (onSleep) onSleep();
    }
    std::vector<int> slept;
    std::function<void()> onSleep;

private:
    VirtualTimers& time_;
};

// The main window's part: it delegates to the three units as the real one
// does, and its item loads start a transition (except the first picture's)
// that the test ends with endTransition().
class ShowWindow : public SlideShowWindow, public PresentationWindow, public InputHookWindow {
public:
    ShowWindow(std::atomic<bool>& running, FakeShell& shell) : running_(running), shell_(shell) {}

    // The two strings let a test tell a finish that asked to exit from one that did not.
    void finishShow(bool exitRequested) override { calls.push_back(exitRequested ? "finish" : "finish?"); }
    void stopItem() override {}
    // The first load, when currentItem is still -1, starts no transition. Each later load sets the
    // engine's running flag, as a real transition worker would.
    void showItem(int index, bool) override {
        loads.push_back(index);
        bool first = currentItem < 0;
        currentItem = index;
        if (!first) running_ = true;
    }
    void showPreviewPicture() override {}
    void animateGif() override {}
    void showExitBanner() override {}

    // Needs slides to be set, which the fixture does in SetUp.
    void chooseNextCounter() override { slides->chooseNextCounter(); }
    // The count of shell opens at the moment of the call shows whether hiding and closing came
    // before or after the program was reopened.
    void hideMainForm() override { calls.push_back("hide, opened " + std::to_string(shell_.opened.size())); }
    void closeMainForm() override { calls.push_back("close, opened " + std::to_string(shell_.opened.size())); }

    void useShownPictureAsWallpaper() override { calls.push_back("wallpaper"); }

    // The worker's completion handler.
    void endTransition() {
        // Clears the flag before notifying the units, so both see the worker as ended when their
        // handlers run.
        running_ = false;
        slides->onTransitionEnded();
        presentation->onTransitionEnded();
    }

    // Both stay null until the fixture sets them; chooseNextCounter and endTransition dereference
    // them.
    SlideTimer* slides = nullptr;
    Presentation* presentation = nullptr;
    std::vector<int> loads;
    std::vector<std::string> calls;
    // Stays -1 until the first load, which is how showItem tells the first picture apart.
    int currentItem = -1;

private:
    std::atomic<bool>& running_;
    FakeShell& shell_;
};

class PresentationShow : public ::testing::Test {
protected:
    void SetUp() override {
        state.data.payload.strings.Effect = "\x01\x02";
        // Five items of five seconds each, so the first tick comes at 5000 ms, the time most tests
        // advance by.
        header.ItemCount = 5;
        header.Seconds = 5;
        // A presentation's fixed exit rules: Escape only.
        header.ExitMouseMove = false;
        header.ExitMouseButton = false;
        header.ExitKeyboard = false;
        header.ExitESC = true;
        // One default record for each of the five items the header counts.
        items.assign(5, ItemRecord{});
        mode.presentationMode = true;
        mode.mainSaverActive = true;
        window.slides = &slides;
        window.presentation = &presentation;
        // The virtual timers drive the units: the slide timer's tick calls SlideTimer::onTick and
        // the hide timer calls the presentation's hide handler.
        timer.setOnTimer([this] { slides.onTick(); });
        hideTimer.setOnTimer([this] { presentation.onPanelHideTimer(); });

        // Prepares the panel before the show starts, so the bar's place and button states are set
        // before item 0 loads.
        presentation.preparePanel();
        slides.start();
        // The host component has hidden the cursor when the show starts.
        screen.displayCount = -1;
        screen.cursor = {400, 300};
        // Gives the hook the cursor's resting position before any input arrives.
        hook.saveCursorPos();
    }

    // The slide timer's next tick, and the end of its transition.
    void nextSlide() {
        // Advancing by the timer's current interval fires exactly its next tick, which loads the
        // next item and starts its transition.
        time.advance(static_cast<uint64_t>(timer.interval()));
        window.endTransition();
    }
    void moveTo(int x, int y) {
        screen.cursor = {x, y};
        // The hook reads the position from the fake screen, so the cursor is moved before the
        // event is sent.
        hook.onInput(InputEvent::Moved());
    }
    void clickAt(int x, int y) {
        screen.cursor = {x, y};
        hook.onInput(InputEvent::Clicked(MouseButton::Left));
    }
    // The bar counts as shown exactly when the panel control is visible.
    bool bar() const { return panel.visible(); }
    bool playEnabled() const { return play.enabled(); }
    bool pauseEnabled() const { return pause.enabled(); }

    SlideShowState state;
    // These three are references into state, so changes made through them show in the state the
    // units read.
    PayloadHeader& header = state.data.payload.header;
    std::vector<ItemRecord>& items = state.data.payload.items;
    SequenceState& sequence = state.sequence;
    ShowModeFlags mode;
    ScriptedRandom random;
    VirtualTimers time;
    // Declared before the units, because members are built in declaration order and each unit
    // holds references to those above it.
    VirtualTimers::VirtualTimer& timer = time.create("Timer");
    VirtualTimers::VirtualTimer& hideTimer = time.create("PresPanelHideTimer");
    // Initialised after time, which it references.
    WaitClock clock{time};
    FakeControl panel, play, pause, back, next, close;
    FakeScreen screen;
    CursorVisibility cursor{screen};
    FakeShell shell;
    FakeFiles files{"/shows"};
    InlineInvoker invoker;
    TransitionEngine engine{invoker, clock, random};
    // References to the engine's flags, so tests can read or force the worker's state directly.
    std::atomic<bool>& running = engine.running;
    std::atomic<bool>& stop = engine.stopRequested;
    std::atomic<bool>& skip = engine.skipRequested;
    ShowWindow window{running, shell};
    // Constructing the slide timer does not start it; SetUp calls start() after preparing the
    // panel.
    SlideTimer slides{state, {mode, engine, random, timer}, window};
    Presentation presentation{{{panel, play, pause, back, next, close},
                               timer,
                               hideTimer,
                               mode,
                               sequence,
                               engine,
                               screen,
                               cursor,
                               clock,
                               shell,
                               files},
                              window};
    // The hook also gets the presentation, so clicks and movements reach the bar's handlers.
    InputHook hook{state, {mode, screen, cursor}, window, presentation};
};

TEST_F(PresentationShow, StartsWithTheBarHiddenInPlaceAndPauseOffered) {
    // The same rectangle as the 800x600 placement case.
    EXPECT_EQ(panel.bounds(), (Rect{303, 539, 496, 580}));
    EXPECT_FALSE(bar());
    EXPECT_FALSE(playEnabled());
    EXPECT_TRUE(pauseEnabled());
    EXPECT_TRUE(back.enabled() && next.enabled() && close.enabled());

    // A presentation prepared while paused offers Play instead.
    mode.presentationPlaying = false;
    // Preparing the panel again re-reads presentationPlaying, so the enabled buttons swap.
    presentation.preparePanel();
    EXPECT_TRUE(playEnabled());
    EXPECT_FALSE(pauseEnabled());
}

// The bar's rectangle takes its left and top edges but not its right and bottom ones. A click
// inside it never advances, whether or not the bar is shown.
TEST_F(PresentationShow, AClickOnTheBarsPlaceNeverAdvancesAClickElsewhereDoes) {
    struct Case {
        const char* name;
        bool barShown;
        int x;
        int y;
        bool advances;
    };
    const Case cases[] = {
        {"on the shown bar", true, 400, 560, false},    {"on the hidden bar's place", false, 400, 560, false},
        {"its top-left pixel", false, 303, 539, false}, {"just right of it", true, 496, 560, true},
        {"just below it", false, 400, 580, true},       {"empty screen", false, 50, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.loads.clear();
        panel.setVisible(c.barShown);
        clickAt(c.x, c.y);
        // An advance is scheduled at the next millisecond instead of happening during the click.
        time.advance(1);
        // Compared with sequence.previousCounter as it stands after the load.
        EXPECT_EQ(window.loads, c.advances ? std::vector<int>{sequence.previousCounter} : std::vector<int>{});
        // Ends the transition an advancing click started, so the next case begins with none
        // running.
        if (running) window.endTransition();
        // No click finishes a presentation, since only Escape ends it.
        EXPECT_TRUE(window.calls.empty());
    }
}

// The hide timer hides the bar and cursor exactly 5000 ms after the last movement. While the
// cursor rests on the bar's place the timer stays off.
TEST_F(PresentationShow, AMovementShowsBarAndCursorForFiveSecondsUnlessTheCursorRestsOnTheBar) {
    moveTo(500, 300);
    EXPECT_TRUE(bar());
    EXPECT_TRUE(screen.cursorVisible());
    time.advance(4999);
    EXPECT_TRUE(bar());
    time.advance(1);
    EXPECT_FALSE(bar());
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_FALSE(hideTimer.enabled());

    // A later movement gives the bar its full five seconds again.
    moveTo(300, 300);
    time.advance(3000);
    // A movement 3000 ms into the wait restarts the full 5000 ms.
    moveTo(200, 300);
    time.advance(4999);
    EXPECT_TRUE(bar());
    time.advance(1);
    EXPECT_FALSE(bar());

    // Resting on the bar keeps it, with the cursor, until a movement away
    // has had its five seconds.
    moveTo(400, 560);
    time.advance(20000);
    EXPECT_TRUE(bar());
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_FALSE(hideTimer.enabled());
    // A movement away from the bar starts the five seconds again.
    moveTo(100, 100);
    time.advance(5000);
    EXPECT_FALSE(bar());
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(PresentationShow, PauseDuringATransitionSkipsItAndHoldsTheShowUntilPlay) {
    // The first tick loads item 1, whose transition is still running.
    time.advance(5000);
    ASSERT_TRUE(running);
    presentation.pause();
    // Pausing during a transition asks the engine to skip it and stops the slide timer.
    EXPECT_TRUE(skip);
    EXPECT_FALSE(timer.enabled());
    EXPECT_FALSE(mode.presentationPlaying);
    EXPECT_TRUE(playEnabled());
    EXPECT_FALSE(pauseEnabled());

    window.endTransition();
    // While paused, the end of the transition brings no further item, even a minute later.
    time.advance(60000);
    EXPECT_EQ(window.loads, (std::vector<int>{0, 1}));

    presentation.play();
    EXPECT_TRUE(mode.presentationPlaying);
    EXPECT_FALSE(playEnabled());
    EXPECT_TRUE(pauseEnabled());
    // After play the next item comes 1 ms later.
    time.advance(1);
    EXPECT_EQ(window.loads, (std::vector<int>{0, 1, 2}));
}

// Between items, play sets the interval to kAdvanceAtOnce and the next item comes 1 ms later.
// During a transition the timer stays off, and the item comes a full 5000 ms after the
// transition's end.
TEST_F(PresentationShow, PlayBringsTheNextItemAtOnceOnlyWhenNoTransitionRuns) {
    struct Case {
        bool transitionRunning;
        bool enabledAfterPlay;
        uint64_t nextItemAfter;  // from the end of the transition
    };
    for (const Case& c : {Case{false, true, 1}, Case{true, false, 5000}}) {
        SCOPED_TRACE(c.transitionRunning ? "during a transition" : "between items");
        presentation.pause();
        // Forces the worker's state instead of starting a real transition.
        running = c.transitionRunning;
        window.loads.clear();
        presentation.play();
        EXPECT_EQ(timer.enabled(), c.enabledAfterPlay);
        if (c.transitionRunning) {
            EXPECT_EQ(timer.interval(), 5000);
            // The transition's end starts the period, so nextItemAfter is counted from here.
            window.endTransition();
        } else {
            EXPECT_EQ(timer.interval(), kAdvanceAtOnce);
        }
        time.advance(c.nextItemAfter - 1);
        EXPECT_TRUE(window.loads.empty());
        time.advance(1);
        EXPECT_EQ(window.loads.size(), 1u);
        // Ends the transition of the item just loaded, before the next case pauses again.
        window.endTransition();
    }
}

TEST_F(PresentationShow, BackTwiceInSequentialOrderGoesBackTwoItems) {
    nextSlide();
    nextSlide();
    nextSlide();
    ASSERT_EQ(window.loads, (std::vector<int>{0, 1, 2, 3}));

    // Back goes from item 3 to 2, then from 2 to 1. Each load comes 1 ms later, and each starts a
    // transition that must be ended before the next step.
    presentation.back();
    time.advance(1);
    window.endTransition();
    presentation.back();
    time.advance(1);
    window.endTransition();
    EXPECT_EQ(window.loads, (std::vector<int>{0, 1, 2, 3, 2, 1}));

    // Forward again from there, at the item's period.
    time.advance(5000);
    EXPECT_EQ(window.loads.back(), 2);
    // No transition was running at either Back, so neither waited with kSkipWait.
    EXPECT_TRUE(clock.slept.empty());
}

TEST_F(PresentationShow, BackFromTheFirstItemWrapsToTheLast) {
    presentation.back();
    time.advance(1);
    // With five items, back from item 0 loads item 4.
    EXPECT_EQ(window.loads, (std::vector<int>{0, 4}));
}

TEST_F(PresentationShow, NextWhilePausedShowsOneItemAndStaysPaused) {
    presentation.pause();
    // Next while paused brings exactly one item and leaves the show paused.
    presentation.next();
    time.advance(1);
    window.endTransition();
    time.advance(60000);
    EXPECT_EQ(window.loads, (std::vector<int>{0, 1}));
    EXPECT_FALSE(mode.presentationPlaying);
    EXPECT_TRUE(playEnabled());
}

// Next and Back during a transition skip it, wait, and bring their item only
// once the worker has ended.
TEST_F(PresentationShow, NextAndBackDuringATransitionWaitForItsEnd) {
    struct Case {
        const char* name;
        bool back;
        bool paused;
        bool workerEndsInTheWait;
        int expectedItem;
    };
    const Case cases[] = {
        {"next", false, false, false, 2},
        {"next, paused", false, true, false, 2},
        {"next, worker ends in the wait", false, false, true, 2},
        {"back", true, false, false, 0},
        {"back, paused", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh show each time: item 0, then item 1 with its transition running.
        sequence = SequenceState{};
        window.currentItem = -1;
        mode.presentationPlaying = true;
        presentation.preparePanel();
        slides.start();
        time.advance(5000);
        ASSERT_TRUE(running);
        if (c.paused) {
            presentation.pause();
            // Pausing has already set skip, so it is cleared here to show that Next and Back set
            // it themselves.
            skip = false;
        }
        window.loads.clear();
        clock.slept.clear();
        // In the case where the worker ends during the wait, the flag drops during kSkipWait's
        // sleep.
        clock.onSleep = [&] {
            if (c.workerEndsInTheWait) running = false;
        };

        if (c.back)
            presentation.back();
        else
            presentation.next();
        EXPECT_TRUE(skip);
        // Each case sleeps exactly once, for kSkipWait, whether or not the worker ends during it.
        EXPECT_EQ(clock.slept, std::vector<int>{kSkipWait});

        if (!c.workerEndsInTheWait) {
            // No tick while the worker runs, however long it takes.
            time.advance(1000);
            EXPECT_TRUE(window.loads.empty());
        }
        window.endTransition();
        // The item comes 1 ms after the worker ends. It is 2 after Next from item 1, and 0 after
        // Back.
        time.advance(1);
        EXPECT_EQ(window.loads, std::vector<int>{c.expectedItem});
        window.endTransition();
        time.advance(60000);
        // A paused show stops at that one item; a playing one keeps loading items through the
        // minute.
        EXPECT_EQ(window.loads.size() == 1, c.paused);
        while (running) window.endTransition();
        // Clears the hook, since it captures the case by reference.
        clock.onSleep = nullptr;
    }
}

TEST_F(PresentationShow, AnAdvanceAskedDuringTheLastTransitionDoesNotOutliveTheShow) {
    time.advance(5000);
    presentation.pause();
    presentation.next();
    // A stop requested before the transition ends means the Next asked during it brings no item,
    // and the show finishes with an exit request.
    stop = true;
    window.loads.clear();
    window.endTransition();
    time.advance(60000);
    EXPECT_TRUE(window.loads.empty());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"finish"}));
}

TEST_F(PresentationShow, PauseBeforeTheTransitionEndsCancelsAnAdvanceAskedDuringIt) {
    time.advance(5000);
    presentation.next();
    // Pausing before the transition ends cancels the advance Next asked for.
    presentation.pause();
    window.loads.clear();
    window.endTransition();
    time.advance(60000);
    EXPECT_TRUE(window.loads.empty());
}

TEST_F(PresentationShow, CloseClosesTheFormWithoutTheShowsFinishEscapeFinishes) {
    // Close closes the form without calling finishShow, and with nothing opened through the shell.
    presentation.close();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"close, opened 0"}));

    window.calls.clear();
    // Keys other than Escape, and right clicks, do not finish a presentation.
    hook.onInput(InputEvent::Pressed(Key::Other));
    hook.onInput(InputEvent::Clicked(MouseButton::Right));
    EXPECT_TRUE(window.calls.empty());
    hook.onInput(InputEvent::Pressed(Key::Escape));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"finish"}));
}

// While the show is active, minimising hides the form, reopens the program's own file maximised,
// and only then closes the form. From the configuration box it does nothing.
TEST_F(PresentationShow, MinimisingAShowRestartsTheProgramMaximised) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "show" : "configuration box");
        window.calls.clear();
        shell.opened.clear();
        mode.mainSaverActive = active;
        presentation.onMinimized();
        if (active) {
            EXPECT_EQ(window.calls, (std::vector<std::string>{"hide, opened 0", "close, opened 1"}));
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0].target, files.own.string());
            EXPECT_EQ(shell.opened[0].show, ShowState::Maximized);
        } else {
            EXPECT_TRUE(window.calls.empty());
            EXPECT_TRUE(shell.opened.empty());
        }
    }
}

}  // namespace
}  // namespace kestrel
