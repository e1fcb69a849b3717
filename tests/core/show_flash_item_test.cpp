// Flash items: the movie's frame size from its header, the panel and control
// a Flash item gets, how its Duration times it, the end-of-movie check that
// moves the show on, and ending the item.

#include "show/flash_item.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/placement.h"
#include "fakes/fake_control.h"
#include "fakes/fake_flash_control.h"
#include "fakes/fake_screen.h"
#include "fakes/invokers.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_timers.h"
#include "show/flash_movie_size.h"
#include "show/slide_timer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeControl;
using testing::FakeFlashFactory;
using testing::FakeScreen;
using testing::InlineInvoker;
using testing::ScriptedRandom;
using testing::TempDir;
using testing::VirtualTimers;

// Movie coordinates in twips, 20 to a pixel.
struct RectTwips {
    uint32_t xMin, xMax, yMin, yMax;
};

// The RECT as a movie stores it: N in 5 bits, then the four N-bit fields.
std::vector<uint8_t> PackRect(unsigned bits, RectTwips r) {
    std::vector<uint8_t> out;
    unsigned used = 0;
    // Writes `count` bits of `value`, highest first, into a byte stream filled from its top bit. A
    // new zero byte is started whenever the bit count reaches a byte boundary. 15-bit fields give
    // 5 + 60 = 65 bits, so 9 bytes.
    auto put = [&](uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (used % 8 == 0) out.push_back(0);
            if ((value >> i) & 1u) out.back() |= static_cast<uint8_t>(0x80u >> (used % 8));
            ++used;
        }
    };
    put(bits, 5);
    for (uint32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) put(v, bits);
    return out;
}

// A movie's first bytes: signature, version, length, the frame rectangle,
// frame rate and count; compressed ("CWS") everything after byte 8 is one
// zlib stream.
std::vector<uint8_t> MovieFile(bool compressed, unsigned bits, RectTwips r) {
    std::vector<uint8_t> body = PackRect(bits, r);
    body.insert(body.end(), {0x00, 0x18, 0x01, 0x00});  // 24 fps, 1 frame
    body.resize(body.size() + 40, 0x40);                // some tags' worth of bytes
    // Signature "FWS", or "CWS" when compressed, then version 6.
    std::vector<uint8_t> file{static_cast<uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', 6};
    // The length field holds the uncompressed size, written lowest byte first, and stays so even
    // when the body is compressed.
    uint32_t length = static_cast<uint32_t>(8 + body.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
    if (compressed) {
        uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
        std::vector<uint8_t> packed(packedSize);
        // Level 9 zlib of everything after the first 8 bytes.
        compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), 9);
        packed.resize(packedSize);
        body = packed;
    }
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// 11000 / 20 = 550 and 8000 / 20 = 400 pixels.
const RectTwips k550x400{0, 11000, 0, 8000};

TEST(MovieSize, ReadsTheFrameRectangle) {
    struct Case {
        const char* name;
        bool compressed;
        unsigned bits;
        RectTwips rect;
        MovieSize expected;
    };
    // The size is Xmax and Ymax divided by 20 and truncated: 11019 / 20 = 550.95 gives 550 and
    // 8039 / 20 = 401.95 gives 401. Nonzero Xmin and Ymin do not change the result. 0x7FFFFFFF
    // read unsigned over 31 bits gives 2147483647 / 20 = 107374182.
    const Case cases[] = {
        {"stored", false, 15, k550x400, {550, 400}},
        {"compressed", true, 15, k550x400, {550, 400}},
        {"twips truncate", false, 16, {0, 11019, 0, 8039}, {550, 401}},
        {"Xmin and Ymin are not subtracted", false, 15, {2000, 11000, 1000, 8000}, {550, 400}},
        {"no bits at all", false, 0, {0, 0, 0, 0}, {0, 0}},
        {"widest fields, read unsigned", true, 31, {0, 0x7FFFFFFF, 0, 0x7FFFFFFF}, {107374182, 107374182}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir / "movie.swf";
        testing::WriteFile(file, MovieFile(c.compressed, c.bits, c.rect));
        EXPECT_EQ(ReadMovieSize(file), c.expected);
    }
}

TEST(MovieSize, DamagedHeadersFailClearly) {
    std::vector<uint8_t> stored = MovieFile(false, 15, k550x400);
    std::vector<uint8_t> compressed = MovieFile(true, 15, k550x400);
    std::vector<uint8_t> garbled = compressed;
    // XORing every byte after the fixed header makes the zlib stream undecodable.
    for (size_t i = 8; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than the fixed header", {'F', 'W', 'S', 6, 0, 0, 0}},
        {"not a movie", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rectangle cut short", std::vector<uint8_t>(stored.begin(), stored.begin() + 12)},
        {"nothing after the header", std::vector<uint8_t>(stored.begin(), stored.begin() + 8)},
        {"compressed stream cut short", std::vector<uint8_t>(compressed.begin(), compressed.begin() + 11)},
        {"compressed stream damaged", garbled},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir / "broken.swf";
        testing::WriteFile(file, c.bytes);
        try {
            ReadMovieSize(file);
            ADD_FAILURE() << "no error";
        } catch (const MovieSizeError& error) {
            // Each error's text must name the file.
            EXPECT_NE(std::string(error.what()).find("broken.swf"), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(ReadMovieSize(dir / "missing.swf"), MovieSizeError);
}

// Every cut of a valid header, stored or compressed, either still holds the
// rectangle or fails with the movie's own error; nothing reads past the bytes.
TEST(MovieSize, EveryTruncationIsSizedOrRefused) {
    TempDir dir;
    for (bool compressed : {false, true}) {
        // 31-bit fields make the rectangle 5 + 124 = 129 bits, 17 bytes; Xmax and Ymax give
        // 107374182 both ways.
        std::vector<uint8_t> whole = MovieFile(compressed, 31, {1, 0x7FFFFFFF, 3, 0x7FFFFFFE});
        for (size_t length = 0; length <= whole.size(); ++length) {
            fs::path file = dir / "cut.swf";
            testing::WriteFile(file, std::vector<uint8_t>(whole.begin(), whole.begin() + length));
            try {
                // Any exception other than MovieSizeError fails the test, so a cut may only be
                // sized correctly or refused.
                EXPECT_EQ(ReadMovieSize(file), (MovieSize{107374182, 107374182})) << length;
            } catch (const MovieSizeError&) {
            }
        }
    }
}

TEST(MovieSize, RectFieldWidthDecidesHowManyBytesAreNeeded) {
    std::vector<uint8_t> rect = PackRect(15, k550x400);  // 5 + 60 bits: 9 bytes
    ASSERT_EQ(rect.size(), 9u);
    EXPECT_EQ(MovieSizeFromRect(rect), (MovieSize{550, 400}));
    EXPECT_EQ(MovieSizeFromRect(std::span(rect).first(8)), std::nullopt);
    EXPECT_EQ(MovieSizeFromRect({}), std::nullopt);
}

// The main window's side: what it was asked to do.
class RecordingWindow : public FlashItemWindow {
public:
    void repaintDisplays() override { calls.emplace_back("repaint"); }
    std::vector<std::string> calls;
};

class FlashItemTest : public ::testing::Test {
protected:
    FlashItemTest() {
        // Item 4 is beyond the three items, so any change the item makes to these is visible. A
        // failed show must leave currentItem at 4.
        state.shownItem = 4;
        state.currentItem = 4;
        header.ItemCount = 3;
        items.resize(3);
        for (ItemRecord& item : items) item.Ext = ".swf";
        // Playing time of the fake controls follows the virtual timers, so runsFor is measured in
        // virtual milliseconds.
        factory.clock = &timers;
        testing::WriteFile(movie, MovieFile(true, 15, k550x400));
    }

    // The slide timer as the show arms it for the item on screen.
    void ArmSlideTimer() {
        // The interval is worked out from the header's Seconds and the current item's record, as
        // the show does.
        timer.setInterval(ItemInterval(header.Seconds, items, currentItem));
        timer.setEnabled(true);
    }

    TempDir dir;
    fs::path movie = dir / "SSIMG.swf";
    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    std::vector<ItemRecord>& items = state.data.payload.items;
    bool& flashShown = state.flashShown;
    int& shownItem = state.shownItem;
    int& currentItem = state.currentItem;
    FakeControl panel{Rect{}, false, true};
    FakeScreen screen;
    ScriptedRandom random;
    VirtualTimers timers;
    Timer& timer = timers.create("Timer");
    Timer& flashTimer = timers.create("FlashTimer");
    FakeFlashFactory factory;
    RecordingWindow window;
    FlashItem flash{state, {panel, screen, random, timer, flashTimer, factory}, window};
};

TEST_F(FlashItemTest, ShowsTheMovieInThePlacedPanel) {
    header.DesktopStart = true;
    // The panel is fitted to the movie's 550 x 400 from the compressed header.
    flash.showItem(1, movie, kSizeUnchanged);

    // 550 × 400 unchanged on 800 × 600: one pixel more each way, centred.
    EXPECT_EQ(panel.bounds(), (Rect{125, 100, 676, 501}));
    EXPECT_TRUE(panel.visible());
    ASSERT_EQ(factory.controls.size(), 1u);
    const testing::FakeFlashState& control = factory.last();
    // The control fills the panel in the panel's own coordinates.
    EXPECT_EQ(control.bounds, (Rect{0, 0, 551, 401}));
    EXPECT_TRUE(control.visible);
    EXPECT_FALSE(control.menu);
    EXPECT_EQ(control.movie, movie);
    EXPECT_EQ(control.calls.back(), "Play");
    // A Flash item clears shownItem to -1, makes the shown index current and turns DesktopStart
    // off, all without asking the window to repaint.
    EXPECT_TRUE(flashShown);
    EXPECT_EQ(shownItem, -1);
    EXPECT_EQ(currentItem, 1);
    EXPECT_FALSE(header.DesktopStart);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(FlashItemTest, PanelByMode) {
    struct Case {
        int mode;
        Rect panel;
    };
    const Case cases[] = {
        {kSizeStretch, {0, 0, 800, 600}},
        // FitRect(800, 600, 551, 401) is 800 × 582 from y 9, one pixel more each way.
        {kSizeFit, {0, 9, 801, 592}},
        {kSizeUnchanged, {125, 100, 676, 501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        flash.showItem(0, movie, c.mode);
        EXPECT_EQ(panel.bounds(), c.panel);
        // In every mode the control is exactly the panel's size at its origin.
        EXPECT_EQ(factory.last().bounds, Rect::FromSize(c.panel.width(), c.panel.height()));
    }
}

TEST_F(FlashItemTest, MouseReachesTheMovieOnlyWhenMovingItDoesNotEndTheShow) {
    for (bool exitOnMove : {true, false}) {
        header.ExitMouseMove = exitOnMove;
        panel.setEnabled(true);
        flash.showItem(0, movie, kSizeFit);
        // The panel is enabled only when mouse movement does not exit, so the movie gets the mouse
        // only then.
        EXPECT_EQ(panel.enabled(), !exitOnMove);
    }
}

TEST_F(FlashItemTest, DurationDecidesWhatEndsTheItem) {
    struct Case {
        int32_t duration;
        int32_t stored;
        bool watched;
    };
    // A negative Duration is stored as kFlashDayDuration; -2 alone turns off the end-of-movie
    // check. Zero and positive values are kept and watched. The check's interval is always
    // kFlashTimerInterval.
    const Case cases[] = {
        {-1, kFlashDayDuration, true},
        {-2, kFlashDayDuration, false},
        {-7, kFlashDayDuration, true},
        {0, 0, true},
        {12, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // Closing first gives each case a clean start.
        flash.closeMovie();
        items[2].Duration = c.duration;
        flash.showItem(2, movie, kSizeFit);
        EXPECT_EQ(items[2].Duration, c.stored);
        EXPECT_EQ(flashTimer.enabled(), c.watched);
        EXPECT_EQ(flashTimer.interval(), kFlashTimerInterval);
    }
}

TEST_F(FlashItemTest, AMovieThatStopsBringsTheNextItemAtOnce) {
    factory.runsFor = 2550;
    std::vector<uint64_t> slideTicks;
    timer.setOnTimer([&] {
        slideTicks.push_back(timers.now());
        timer.setEnabled(false);
        flash.closeMovie();
    });
    items[0].Duration = -1;
    flash.showItem(0, movie, kSizeFit);
    ArmSlideTimer();
    // Duration -1 makes the slide timer a day long, so only the end-of-movie check can move the
    // show on before then.
    EXPECT_EQ(timer.interval(), kFlashDayDuration * 1000);

    timers.advance(2599);
    EXPECT_TRUE(slideTicks.empty());
    EXPECT_TRUE(window.calls.empty());
    // The check at 2600 ms finds the movie stopped; the slide timer follows 1 ms later.
    timers.advance(2);
    // The movie stops at 2550 ms, the check sees it at 2600 ms and shortens the slide timer. That
    // timer fires at 2601 ms, and the window is asked to repaint.
    EXPECT_EQ(slideTicks, std::vector<uint64_t>{2601});
    EXPECT_EQ(window.calls.back(), "repaint");
    EXPECT_FALSE(flashTimer.enabled());
}

TEST_F(FlashItemTest, AControlThatCannotSayWhetherItPlaysEndsItsItem) {
    int slideTicks = 0;
    timer.setOnTimer([&] {
        ++slideTicks;
        timer.setEnabled(false);
        flash.closeMovie();
    });
    items[0].Duration = -1;
    flash.showItem(0, movie, kSizeFit);
    ArmSlideTimer();
    factory.last().isPlayingFails = true;

    // A failing playing query counts as a stopped movie and raises no error; one slide tick
    // follows.
    EXPECT_NO_THROW(timers.advance(kFlashTimerInterval + 1));
    EXPECT_EQ(slideTicks, 1);
    EXPECT_FALSE(flashTimer.enabled());
}

TEST_F(FlashItemTest, WithoutTheCheckAStoppedMovieStaysForItsDay) {
    factory.runsFor = 1000;
    int slideTicks = 0;
    timer.setOnTimer([&] { ++slideTicks; });
    items[0].Duration = -2;
    flash.showItem(0, movie, kSizeFit);
    ArmSlideTimer();

    // Duration -2 keeps the full day: nothing fires one millisecond short of it, and the slide
    // timer fires exactly at it.
    timers.advance(uint64_t{kFlashDayDuration} * 1000 - 1);
    EXPECT_EQ(slideTicks, 0);
    timers.advance(1);
    EXPECT_EQ(slideTicks, 1);
}

TEST_F(FlashItemTest, APlayingMovieKeepsItsItem) {
    items[0].Duration = 0;
    flash.showItem(0, movie, kSizeFit);
    timer.setInterval(60000);
    timers.advance(30000);
    // While the movie keeps playing the check leaves the slide timer's interval as it was.
    EXPECT_EQ(timer.interval(), 60000);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(FlashItemTest, CloseAndStopFlashEndsTheItem) {
    flash.showItem(0, movie, kSizeFit);
    flash.closeMovie();

    const testing::FakeFlashState& control = factory.last();
    // Closing stops the movie and unloads it last, hides the control and panel, and clears
    // flashShown and the check timer.
    EXPECT_EQ(control.calls.back(), "movie none");
    EXPECT_NE(std::find(control.calls.begin(), control.calls.end(), "Stop"), control.calls.end());
    EXPECT_FALSE(control.playing);
    EXPECT_FALSE(control.visible);
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(flashShown);
    EXPECT_FALSE(flashTimer.enabled());

    // The stopped movie is no longer watched: no advance, no repaint.
    timer.setInterval(5000);
    // A check after closing changes nothing.
    flash.onCheckTimer();
    EXPECT_EQ(timer.interval(), 5000);
}

TEST_F(FlashItemTest, EachItemGetsAFreshControl) {
    flash.showItem(0, movie, kSizeFit);
    flash.showItem(1, movie, kSizeFit);
    ASSERT_EQ(factory.controls.size(), 2u);
    // The previous control is stopped and destroyed before the next is made, so one stays alive.
    EXPECT_EQ(factory.controls[0]->calls.back(), "Stop");
    EXPECT_TRUE(factory.controls[0]->destroyed);
    EXPECT_EQ(factory.alive(), 1);
}

TEST_F(FlashItemTest, StartupControlIsHiddenAndWithoutMenu) {
    flash.createStartupControl();
    // The startup control is created hidden, with its menu off.
    EXPECT_FALSE(factory.last().visible);
    EXPECT_FALSE(factory.last().menu);

    FakeFlashFactory refusing;
    // One refusal makes the factory fail its next creation with FlashClassNotRegistered.
    refusing.refusals = 1;
    FlashItem other(state, {panel, screen, random, timer, flashTimer, refusing}, window);
    EXPECT_THROW(other.createStartupControl(), FlashClassNotRegistered);
}

TEST_F(FlashItemTest, AnItemThatFailsLeavesTheShowAsItWas) {
    fs::path broken = dir / "SSIMG.fla";
    testing::WriteFile(broken, {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
    // An unreadable header fails before any state changes: flashShown, the check timer and
    // currentItem stay as they were.
    EXPECT_THROW(flash.showItem(0, broken, kSizeFit), MovieSizeError);
    EXPECT_FALSE(flashShown);
    EXPECT_FALSE(flashTimer.enabled());
    EXPECT_EQ(currentItem, 4);

    factory.refusals = 1;
    // A refused control also leaves flashShown unset.
    EXPECT_THROW(flash.showItem(0, movie, kSizeFit), FlashClassNotRegistered);
    EXPECT_FALSE(flashShown);
}

// A show whose only item is a Flash movie loads it again each time it stops.
class SingleFlashShow : public FlashItemTest, public SlideShowWindow {
protected:
    void finishShow(bool) override {}
    void stopItem() override {
        // Only a shown movie is closed.
        if (flashShown) flash.closeMovie();
    }
    // Every item shows the fixture's movie, fitted.
    void showItem(int index, bool) override { flash.showItem(index, movie, kSizeFit); }
    void showPreviewPicture() override {}
    void animateGif() override {}
    void showExitBanner() override {}

    ShowModeFlags mode;
    InlineInvoker invoker;
    TransitionEngine engine{invoker, timers, random};
};

TEST_F(SingleFlashShow, ReloadsTheMovieWhenItStops) {
    header.ItemCount = 1;
    items.resize(1);
    items[0].Duration = -1;
    factory.runsFor = 3000;
    // The slide timer drives the show through this window's overrides.
    SlideTimer slides(state, {mode, engine, random, timer}, *this);
    timer.setOnTimer([&] { slides.onTick(); });

    slides.start();
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(factory.controls.size(), 1u);
    // The movie stops after 3000 ms; by 3001 ms the check and the slide tick have closed it and
    // shown the only item again with a new control.
    timers.advance(3001);
    EXPECT_EQ(factory.controls.size(), 2u);
    timers.advance(3001);
    EXPECT_EQ(factory.controls.size(), 3u);
    // Each reload destroyed the previous control, so only the newest lives, and it is shown.
    EXPECT_EQ(factory.alive(), 1);
    EXPECT_TRUE(flashShown);
}

}  // namespace
}  // namespace kestrel
