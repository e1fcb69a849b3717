/*
 * Tests the choice of each next show item: sequential wrap, random decks dealt once per pass, one
 * fixed shuffle cycle, a one-shot backward step, and the item left on screen once the first item
 * is shown once. It also tests how long an item stays, and the slide timer's handlers driving a
 * recording fake window. ScriptedRandom is used where exact draws matter, and SeededRandom for
 * properties that must hold whatever is drawn. The SlideShow fixture ties one SlideShowState to
 * the fake window, a transition engine and a virtual timer, so each clock.advance fires onTick at
 * exact times. endTransition stands in for the engine finishing.
 */
#include "show/sequencing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_timers.h"
#include "show/slide_timer.h"

namespace kestrel {
namespace {

using testing::InlineInvoker;
using testing::ScriptedRandom;
using testing::VirtualTimers;

// A seeded generator for properties that must hold whatever the draws are.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    // Returns a uniform value in 0..n-1, or 0 when n is not positive.
    int next(int n) override {
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

// Values of DisplayOrder; as the tests below show, any other value behaves as sequential.
constexpr int32_t kSequential = 0;
constexpr int32_t kRandom = 1;
constexpr int32_t kShuffle = 2;

// The choices of a show from its start: the first item as the show start
// picks it (item 0 with FirstItemOnce), then `count` - 1 further choices.
std::vector<int> Choices(const SequenceSettings& settings, RandomSource& random, int count,
                         SequenceState* finalState = nullptr, std::string* effect = nullptr) {
    SequenceState state;
    // A non-empty effect, so a test can see whether ChooseNextCounter empties it.
    std::string localEffect = "\x01\x02";
    std::string& fx = effect ? *effect : localEffect;
    std::vector<int> out;
    // With FirstItemOnce the show's start puts item 0 up without a choice, so no draw is spent on
    // it. Otherwise the first call makes the first choice.
    if (settings.firstItemOnce && settings.itemCount > 0) {
        state.counter = 0;
    } else {
        ChooseNextCounter(state, settings, random, fx);
    }
    out.push_back(state.counter);
    while (static_cast<int>(out.size()) < count) {
        ChooseNextCounter(state, settings, random, fx);
        out.push_back(state.counter);
    }
    if (finalState) *finalState = state;
    return out;
}

// --- ChooseNextCounter ---------------------------------------------------

TEST(ChooseNextCounter, SequentialOrdersWrapAndSkipTheFirstItemWhenShownOnce) {
    struct Case {
        int32_t n;
        int32_t order;
        bool firstItemOnce;
        std::vector<int> expected;
    };
    // With first-item-once, the wrap skips item 0: three items give 0 1 2 1 2 1 2. With no items
    // the counter stays -1.
    const Case cases[] = {
        {3, kSequential, false, {0, 1, 2, 0, 1, 2, 0}},
        {3, kSequential, true, {0, 1, 2, 1, 2, 1, 2}},
        {2, kSequential, true, {0, 1, 1, 1, 1}},
        {1, kSequential, false, {0, 0, 0}},
        {1, kSequential, true, {0, 0, 0}},
        {0, kSequential, false, {-1, -1, -1}},
        // Orders the configuration box cannot give are sequential.
        {3, 3, false, {0, 1, 2, 0, 1}},
        {3, -1, true, {0, 1, 2, 1, 2}},
        {4, INT32_MAX, true, {0, 1, 2, 3, 1, 2}},
        {0, 7, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " order=" + std::to_string(c.order) +
                     " firstItemOnce=" + std::to_string(c.firstItemOnce));
        ScriptedRandom random;
        EXPECT_EQ(Choices({c.n, c.order, c.firstItemOnce}, random, static_cast<int>(c.expected.size())), c.expected);
        // Sequential orders never draw: asked records the n of every draw requested.
        EXPECT_TRUE(random.asked.empty());
    }
}

TEST(ChooseNextCounter, EmptiesTheEffectsOnceOnlyOneItemStaysInRotation) {
    struct Case {
        int32_t n;
        int32_t order;
        bool firstItemOnce;
        // Whether the effect string survives each choice after the first item.
        std::vector<bool> keptAfter;
    };
    const Case cases[] = {
        {1, kSequential, false, {false}},
        {1, kRandom, false, {false}},
        {0, kSequential, false, {false}},
        // Item 0, item 1 with a transition, then item 1 again without one.
        {2, kSequential, true, {true, false}},
        {2, kShuffle, true, {true, false}},
        {2, kSequential, false, {true, true, true}},
        {3, kSequential, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " order=" + std::to_string(c.order) +
                     " firstItemOnce=" + std::to_string(c.firstItemOnce));
        SeededRandom random(7);
        SequenceSettings settings{c.n, c.order, c.firstItemOnce};
        SequenceState state;
        std::string effect = "\x05";
        // Mirrors Choices: the first item comes from the start or from one choice. keptAfter[0] is
        // then read either after that first choice or after the next choice.
        if (c.firstItemOnce)
            state.counter = 0;
        else
            ChooseNextCounter(state, settings, random, effect);
        std::vector<bool> kept;
        for (size_t i = 0; i < c.keptAfter.size(); ++i) {
            // For {2, sequential, once}: item 0, then item 1 with its effect kept, then item 1
            // again as the only item left in rotation, so the effect is emptied.
            if (i > 0 || c.firstItemOnce) ChooseNextCounter(state, settings, random, effect);
            kept.push_back(!effect.empty());
        }
        EXPECT_EQ(kept, c.keptAfter);
    }
}

TEST(ChooseNextCounter, StepsBackFromTheItemOnScreen) {
    struct Case {
        int32_t n;
        bool firstItemOnce;
        int from;
        int expected;
    };
    // {3, once, from 1}: stepping back would reach item 0, which is skipped, so it wraps to item
    // 2. {5, from -1}: a counter of -1 steps back to the last item, 4.
    const Case cases[] = {
        {3, false, 0, 2},                                                        // wraps to the last item
        {3, false, 2, 1}, {3, true, 1, 2},                                       // item 0 is passed over backwards too
        {3, true, 2, 1},  {2, true, 1, 1}, {1, false, 0, 0}, {5, false, -1, 4},  // before the first choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " firstItemOnce=" + std::to_string(c.firstItemOnce) +
                     " from=" + std::to_string(c.from));
        ScriptedRandom random;
        SequenceState state;
        state.counter = c.from;
        state.goBackwards = true;
        std::string effect = "\x01";
        ChooseNextCounter(state, {c.n, kSequential, c.firstItemOnce}, random, effect);
        EXPECT_EQ(state.counter, c.expected);
        EXPECT_EQ(state.previousCounter, c.from);
        EXPECT_FALSE(state.goBackwards);
        // The flag lasts one choice: the next goes forward again.
        ChooseNextCounter(state, {c.n, kSequential, c.firstItemOnce}, random, effect);
        // The forward step from the expected item wraps as well, past item 0 to item 1 under
        // first-item-once; with one item it stays at 0.
        int forward = (c.expected + 1) % c.n;
        if (c.firstItemOnce && forward == 0 && c.n > 1) forward = 1;
        EXPECT_EQ(state.counter, forward);
    }
}

TEST(ChooseNextCounter, RandomDealsEveryItemOncePerPassAndNeverRepeatsAcrossPasses) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SeededRandom random(seed);
        // Thirty choices of three items make ten passes. Each block of three must be a
        // permutation, and a new pass must not open with the item that ended the last one.
        std::vector<int> seen = Choices({3, kRandom, false}, random, 30);
        for (size_t pass = 0; pass < 10; ++pass) {
            std::vector<int> block(seen.begin() + 3 * pass, seen.begin() + 3 * pass + 3);
            std::sort(block.begin(), block.end());
            EXPECT_EQ(block, (std::vector<int>{0, 1, 2})) << "pass " << pass;
            if (pass > 0) {
                EXPECT_NE(seen[3 * pass], seen[3 * pass - 1]) << "pass " << pass;
            }
        }
    }
}

TEST(ChooseNextCounter, ANewDeckKeepsSwappingUntilItsFirstDealDiffersFromTheItemOnScreen) {
    // n = 3: at least 10 swaps, two draws each, per deck.
    ScriptedRandom random{// First deck: 10 swaps that change nothing, 0 1 2, dealt from the back.
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          // Second deck: 2 1 0, whose back is 0, the item on screen ...
                          0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          // ... so one more swap: 2 0 1.
                          1, 2};
    SequenceState state;
    std::string effect = "\x01";
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        ChooseNextCounter(state, {3, kRandom, false}, random, effect);
        seen.push_back(state.counter);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 1, 0, 2}));
    // Forty-two draws: two decks of ten swaps at two draws each, plus the extra swap, all asked
    // for n = 3. The second deck 2 1 0 would deal 0 again, and after the swap 2 0 1 deals 1 0 2.
    EXPECT_EQ(random.asked, std::vector<int>(42, 3));
}

TEST(ChooseNextCounter, ShuffleRepeatsOneCycleTakingTheBackFirstThenTheFront) {
    // Draws that leave the deck 0 1 2 3: the cycle starts with its back.
    ScriptedRandom random;  // every draw n - 1: swaps of the last element with itself
    EXPECT_EQ(Choices({4, kShuffle, false}, random, 9), (std::vector<int>{3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // The draw count stays at that of a single deck, however long the show runs.
    EXPECT_EQ(random.asked.size(), 2u * 13u);  // one deck for the whole show

    ScriptedRandom again;
    // Item 0 starts the show, and the cycle 3 0 1 2 then repeats without it as 3 1 2.
    EXPECT_EQ(Choices({4, kShuffle, true}, again, 7), (std::vector<int>{0, 3, 1, 2, 3, 1, 2}));
}

TEST(ChooseNextCounter, ShuffleIsPeriodicWithPeriodN) {
    for (int32_t n : {2, 3, 5, 8}) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE("n=" + std::to_string(n) + " seed=" + std::to_string(seed));
            SeededRandom random(seed);
            std::vector<int> seen = Choices({n, kShuffle, false}, random, 4 * n);
            std::set<int> firstCycle(seen.begin(), seen.begin() + n);
            EXPECT_EQ(static_cast<int>(firstCycle.size()), n);
            // The first n choices are all different, and every later choice repeats the one n
            // places before it.
            for (size_t i = static_cast<size_t>(n); i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - n]);
        }
    }
}

TEST(ChooseNextCounter, EveryOrderStaysInTheItemTable) {
    // Includes the out-of-range orders 3 and -2. The seed depends on n and order, so each case
    // draws differently.
    for (int32_t order : {kSequential, kRandom, kShuffle, 3, -2}) {
        for (int32_t n : {1, 2, 3, 6}) {
            for (bool firstItemOnce : {false, true}) {
                SCOPED_TRACE("order=" + std::to_string(order) + " n=" + std::to_string(n) +
                             " firstItemOnce=" + std::to_string(firstItemOnce));
                SeededRandom random(static_cast<unsigned>(n * 31 + order));
                std::vector<int> seen = Choices({n, order, firstItemOnce}, random, 40);
                for (size_t i = 0; i < seen.size(); ++i) {
                    ASSERT_GE(seen[i], 0);
                    ASSERT_LT(seen[i], n);
                    if (firstItemOnce && n > 1 && i > 0) {
                        ASSERT_NE(seen[i], 0) << "at " << i;
                    }
                }
            }
        }
    }
}

// --- Periods ---------------------------------------------------------------

TEST(SlideTimerPeriods, ItemIntervalUsesAPositiveDurationElseSeconds) {
    std::vector<ItemRecord> items(2);
    items[0].Duration = 7;
    items[1].Duration = 0;
    struct Case {
        int32_t seconds;
        int32_t duration0;
        int currentItem;
        int expected;
    };
    // Results are in milliseconds. A positive duration on the item on screen wins; zero, negative
    // or an index outside the table falls back to Seconds. INT32_MAX times 1000 overflows, so the
    // product is capped at INT_MAX, while 86400 × 1000 = 86,400,000 still fits.
    const Case cases[] = {
        {5, 7, 0, 7000},
        {5, 7, 1, 5000},
        {5, 0, 0, 5000},
        {5, -1, 0, 5000},
        {5, -2, 0, 5000},
        {5, 7, -1, 5000},
        {5, 7, 2, 5000},
        {5, 86400, 0, 86400000},
        {5, INT32_MAX, 0, INT_MAX},
        {INT32_MAX, 0, 0, INT_MAX},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seconds=" + std::to_string(c.seconds) + " duration=" + std::to_string(c.duration0) +
                     " item=" + std::to_string(c.currentItem));
        items[0].Duration = c.duration0;
        EXPECT_EQ(ItemInterval(c.seconds, items, c.currentItem), c.expected);
    }
}

TEST(SlideTimerPeriods, FlashItemsAreTimedByTheirMovieOrByTheirDuration) {
    struct Case {
        int32_t duration;
        bool watch;
        int32_t stored;
    };
    // -1 and -3 watch the movie's end and -2 does not; every negative duration is stored as 86400.
    // Zero and positive durations are kept, with watch on.
    const Case cases[] = {{-1, true, 86400}, {-2, false, 86400}, {-3, true, 86400}, {0, true, 0}, {12, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        FlashTiming timing = FlashItemTiming(c.duration);
        EXPECT_EQ(timing.watchMovieEnd, c.watch);
        EXPECT_EQ(timing.duration, c.stored);
    }
    // Comparison ignores case and needs the leading dot and the exact length, so "SWF" and ".SWFX"
    // fail while ".Fla" passes.
    for (const char* ext : {".SWF", ".swf", ".Fla"}) EXPECT_TRUE(IsFlashExtension(ext)) << ext;
    for (const char* ext : {".GIF", "SWF", ".SWFX", ""}) EXPECT_FALSE(IsFlashExtension(ext)) << ext;
}

// --- The slide timer's handlers ---------------------------------------------

// The show's side; the item on screen and the video flag are the show's
// state, which the slide timer reads.
class FakeWindow : public SlideShowWindow {
public:
    // The fields are references into the show's state, so reset() and onLoad write exactly what
    // the slide timer reads.
    explicit FakeWindow(SlideShowState& state) : videoPlaying(state.videoPlaying), currentItem(state.currentItem) {}
    void finishShow(bool exitRequested) override { calls.push_back(exitRequested ? "finish" : "finish?"); }
    void stopItem() override { calls.push_back("stop"); }
    void showItem(int index, bool desktopStart) override {
        calls.push_back("load " + std::to_string(index) + (desktopStart ? " desktop" : ""));
        if (onLoad) onLoad(index, desktopStart);
    }
    void showPreviewPicture() override { calls.push_back("preview"); }
    void animateGif() override { calls.push_back("gif"); }
    void showExitBanner() override { calls.push_back("banner"); }
    // As a fresh window over a show with nothing on screen.
    void reset() {
        calls.clear();
        onLoad = nullptr;
        videoPlaying = false;
        currentItem = -1;
    }

    std::vector<std::string> calls;
    std::function<void(int, bool)> onLoad;
    bool& videoPlaying;
    int& currentItem;
};

// A show of `n` pictures on virtual time. The fake window's load puts the
// item on screen and, when the effect string is not empty and the picture is
// not the first, starts a transition that the test ends with endTransition().
class SlideShow : public ::testing::Test {
protected:
    SlideShow() { effect = "\x01\x02\x03"; }

    void make(int32_t n, int32_t order = kSequential) {
        header.ItemCount = n;
        header.DisplayOrder = order;
        header.Seconds = 5;
        items.assign(static_cast<size_t>(n), ItemRecord{});
        for (auto& item : items) item.Ext = ".JPG";
        // Desktop-start loads and indexes below 0 are not counted as on screen. The first real
        // load never runs a transition, and later loads set running while the effect string is
        // non-empty.
        window.onLoad = [this](int index, bool desktopStart) {
            if (index < 0 || desktopStart) return;
            bool first = window.currentItem < 0;
            window.currentItem = index;
            loadedWithTransition.push_back(!first && !effect.empty());
            if (!first && !effect.empty()) running = true;
        };
        timer.setOnTimer([this] { slides.onTick(); });
    }
    // running is cleared before the handler so that its checks see the engine stopped.
    void endTransition() {
        running = false;
        slides.onTransitionEnded();
    }
    // Loads seen so far, as item numbers.
    std::vector<int> loads() const {
        std::vector<int> out;
        for (const auto& call : window.calls)
            if (call.rfind("load ", 0) == 0) out.push_back(std::stoi(call.substr(5)));
        return out;
    }

    // Members are initialised in declaration order: the references into state and engine, and the
    // window, must exist before slides is built from them.
    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    std::vector<ItemRecord>& items = state.data.payload.items;
    std::string& effect = state.data.payload.strings.Effect;
    SequenceState& sequence = state.sequence;
    ShowModeFlags mode;
    ScriptedRandom random;
    VirtualTimers clock;
    VirtualTimers::VirtualTimer& timer = clock.create("Timer");
    InlineInvoker invoker;
    TransitionEngine engine{invoker, clock, random};
    std::atomic<bool>& running = engine.running;
    std::atomic<bool>& stop = engine.stopRequested;
    FakeWindow window{state};
    SlideTimer slides{state, {mode, engine, random, timer}, window};
    std::vector<bool> loadedWithTransition;
};

TEST_F(SlideShow, StartValuesOfTheTimer) {
    struct Case {
        const char* name;
        int32_t n;
        const char* ext0;
        int32_t duration0;
        bool desktopStart;
        bool firstItemOnce;
        bool paused;
        bool video;
        std::string firstLoad;
        int counter;
        bool enabled;
        int interval;
    };
    // "desktop start" leaves the counter at 0 with a 1 ms tick. One picture turns the timer off,
    // but one flash movie keeps it on. The video and no-items cases keep the 1000 ms set below,
    // because the timer is left off.
    const Case cases[] = {
        {"plain", 3, ".JPG", 0, false, false, false, false, "load 0", 1, true, 5000},
        {"item duration", 3, ".JPG", 9, false, false, false, false, "load 0", 1, true, 9000},
        {"first item once", 3, ".JPG", 0, false, true, false, false, "load 0", 1, true, 5000},
        {"desktop start", 3, ".JPG", 9, true, false, false, false, "load 0 desktop", 0, true, 1},
        {"one picture", 1, ".JPG", 0, false, false, false, false, "load 0", 0, false, 5000},
        {"one flash movie", 1, ".swf", 0, false, false, false, false, "load 0", 0, true, 5000},
        {"paused presentation", 3, ".JPG", 0, false, false, true, false, "load 0", 1, false, 5000},
        {"paused, desktop start", 3, ".JPG", 0, true, false, true, false, "load 0 desktop", 0, true, 1},
        {"video first", 3, ".AVI", 0, false, false, false, true, "load 0", 1, false, 1000},
        {"no items", 0, "", 0, false, false, false, false, "load -1", -1, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.n);
        if (!items.empty()) {
            items[0].Ext = c.ext0;
            items[0].Duration = c.duration0;
        }
        header.DesktopStart = c.desktopStart;
        header.FirstItemOnce = c.firstItemOnce;
        mode.presentationMode = c.paused;
        mode.presentationPlaying = !c.paused;
        window.reset();
        // Sets the video flag at load time, as a video item starting would.
        window.onLoad = [&](int index, bool) {
            window.currentItem = index;
            window.videoPlaying = c.video;
        };
        sequence = SequenceState{};
        // The timer is reset to off with 1000 ms, so cases where start leaves it alone show those
        // values.
        timer.setEnabled(false);
        timer.setInterval(1000);

        slides.start();
        ASSERT_FALSE(window.calls.empty());
        EXPECT_EQ(window.calls.front(), c.firstLoad);
        EXPECT_EQ(sequence.counter, c.counter);
        EXPECT_EQ(timer.enabled(), c.enabled);
        EXPECT_EQ(timer.interval(), c.interval);
        // start always clears DesktopStart.
        EXPECT_FALSE(header.DesktopStart);
    }
}

// What the show's start is known to load without a random choice must be
// what StartShow loads.
TEST_F(SlideShow, TheFirstItemWithoutChoiceIsTheOneTheStartLoads) {
    for (int32_t n : {0, 1, 3})
        for (int32_t order : {kSequential, kRandom, kShuffle, 7})
            for (bool firstItemOnce : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << n << " items, order " << order << ", first once " << firstItemOnce);
                make(n, order);
                header.FirstItemOnce = firstItemOnce;
                window.reset();
                sequence = SequenceState{};
                const std::optional<int> known = FirstItemWithoutChoice(SequenceSettings::From(header));
                const bool randomOrder = order == kRandom || order == kShuffle;
                // The first item is known without a draw only when there are items and either the
                // first is shown once or the order is not random; the start must then load that
                // same item.
                EXPECT_EQ(known.has_value(), n > 0 && (firstItemOnce || !randomOrder));
                slides.start();
                if (known) {
                    EXPECT_EQ(loads().front(), *known);
                }
            }
}

TEST_F(SlideShow, DesktopStartShowsTheFirstItemAfterOneMillisecond) {
    make(3);
    header.DesktopStart = true;
    slides.start();
    // advance returns the number of ticks fired. The desktop tick stops the picture and loads item
    // 0 as the first real load, so no transition runs.
    EXPECT_EQ(clock.advance(1), 1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"load 0 desktop", "stop", "load 0"}));
    EXPECT_EQ(sequence.counter, 1);
    EXPECT_EQ(timer.interval(), 5000);
}

TEST_F(SlideShow, PeriodCountsFromTheEndOfEachTransition) {
    make(3);
    items[1].Duration = 2;
    slides.start();  // item 0, no transition
    // The tick at 5000 loads item 1 and starts a transition, which ends at 5700. Item 1's 2 s
    // count from there, so its tick falls at 7700, not 7000.
    clock.advance(5000);
    EXPECT_EQ(loads(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(timer.enabled()) << "off while the transition runs";
    clock.advance(700);
    endTransition();
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(window.calls.back(), "gif");
    // Item 1 lasts 2 s from the transition's end, at 5700.
    clock.advance(1999);
    EXPECT_EQ(loads().size(), 2u);
    clock.advance(1);
    EXPECT_EQ(loads(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(clock.log.back().at, 7700u);
}

TEST_F(SlideShow, TwoItemsWithTheFirstShownOnce) {
    make(2);
    header.FirstItemOnce = true;
    slides.start();
    for (int i = 0; i < 3; ++i) {
        clock.advance(5000);
        if (running) endTransition();
    }
    // Only the change from 0 to 1 runs a transition; the effect string is emptied once item 1 is
    // the only one left.
    EXPECT_EQ(loads(), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(loadedWithTransition, (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(timer.enabled());
}

TEST_F(SlideShow, OneItemStaysUnlessItIsAFlashMovie) {
    for (const char* ext : {".JPG", ".SWF"}) {
        SCOPED_TRACE(ext);
        window.reset();
        sequence = SequenceState{};
        make(1);
        items[0].Ext = ext;
        slides.start();
        clock.advance(20000);
        bool flash = std::string(ext) == ".SWF";
        // A flash movie keeps the timer firing every 5 s: 20000 / 5000 gives four more loads after
        // the first.
        EXPECT_EQ(loads().size(), flash ? 5u : 1u);
        EXPECT_EQ(timer.enabled(), flash);
        // Stops the timer before the next pass reuses the fixture.
        timer.setEnabled(false);
    }
}

TEST_F(SlideShow, TickStateDecidesWhetherTheTimerRunsOn) {
    struct Case {
        const char* name;
        bool preview;
        bool paused;
        bool video;
        bool expectedEnabled;
        std::string load;
    };
    const Case cases[] = {
        {"running", false, false, false, true, "load 2"},
        {"preview", true, false, false, false, "preview"},
        {"paused presentation", false, true, false, false, "load 2"},
        {"video playing", false, false, true, false, "load 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(4);
        // With no effect no transition runs, so the timer's state depends only on the tick.
        effect.clear();  // no transitions
        mode = ShowModeFlags{c.preview, c.paused, !c.paused};
        window.reset();
        window.onLoad = [&](int index, bool) {
            window.currentItem = index;
            window.videoPlaying = c.video;
        };
        sequence = SequenceState{};
        sequence.counter = 2;
        timer.setEnabled(true);
        slides.onTick();
        // The choice always advances the counter from 2 to 3. Only the plain running case leaves
        // the timer on.
        EXPECT_EQ(window.calls, (std::vector<std::string>{"stop", c.load}));
        EXPECT_EQ(sequence.counter, 3);
        EXPECT_EQ(timer.enabled(), c.expectedEnabled);
    }
}

TEST_F(SlideShow, AStopRequestFinishesTheShowInsteadOfShowingAnItem) {
    make(3);
    slides.start();
    window.calls.clear();
    stop = true;
    clock.advance(5000);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"finish"}));
    // A stop request finishes the show before any choice is made, so the counter keeps its value.
    EXPECT_EQ(sequence.counter, 1) << "nothing chosen";

    // Asked to end during a transition: its end finishes and shows the banner.
    stop = false;
    // The next tick at 10000 starts a transition; a stop requested during it is handled when the
    // transition ends.
    clock.advance(5000);
    ASSERT_TRUE(running);
    stop = true;
    window.calls.clear();
    endTransition();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"finish", "banner"}));
}

TEST_F(SlideShow, APausedPresentationStaysOffAfterATransition) {
    make(3);
    mode = ShowModeFlags{false, true, true};
    slides.start();
    clock.advance(5000);
    ASSERT_TRUE(running);
    // A pause during the transition leaves the timer off once it ends, but the gif is still
    // animated.
    mode.presentationPlaying = false;  // Pause during the transition
    endTransition();
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(window.calls.back(), "gif");
}

TEST_F(SlideShow, BackNamesTheItemBeforeTheOneOnScreen) {
    make(4);
    effect.clear();
    slides.start();       // item 0 on screen, counter 1
    clock.advance(5000);  // item 1 on screen, counter 2
    // Item 1 is on screen, so the previous choice names item 0.
    slides.choosePreviousCounter();
    EXPECT_EQ(sequence.counter, 0);
    timer.setInterval(kAdvanceAtOnce);
    // The tick comes within the one millisecond advanced, loads item 0, and moves the counter back
    // to 1.
    clock.advance(1);
    EXPECT_EQ(loads(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(sequence.counter, 1);
}

// --- Virtual timers ---------------------------------------------------------

TEST(VirtualTimers, TicksInOrderOfDueTimeWithWindowTimerRestarts) {
    VirtualTimers clock;
    auto& a = clock.create("a");
    auto& b = clock.create("b");
    a.setInterval(300);
    b.setInterval(200);
    a.setOnTimer([&] {
        if (a.ticks == 2) b.setEnabled(false);  // disabling another timer inside a tick
    });
    b.setOnTimer([&] {
        if (b.ticks == 1) b.setInterval(250);  // a new interval restarts the period
    });
    a.setEnabled(true);
    b.setEnabled(true);
    // b ticks at 200, and its first tick sets 250, restarting its period, so it next ticks at 450.
    // a ticks at 300 and 600, and its second tick disables b before b's 700, leaving a alone at
    // 900.
    clock.advance(1000);
    using Tick = VirtualTimers::Tick;
    EXPECT_EQ(clock.log, (std::vector<Tick>{{200, "b"}, {300, "a"}, {450, "b"}, {600, "a"}, {900, "a"}}));

    // Same interval and enabling an enabled timer change nothing.
    clock.advance(100);  // 1100: a is 100 into its period
    a.setInterval(300);
    a.setEnabled(true);
    // Neither call restarts the period, so a stays due at 900 + 300.
    EXPECT_EQ(a.due(), 1200u);
    // Time slept fires nothing; a late tick comes once, then periods count from it.
    clock.sleep(1000);
    clock.log.clear();
    clock.advance(0);
    EXPECT_EQ(clock.log, (std::vector<Tick>{{2100, "a"}}));
    EXPECT_EQ(a.due(), 2400u);
    EXPECT_EQ(clock.tickCount(), 2100u);
}

}  // namespace
}  // namespace kestrel
