#include "show/gif_animation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display/compose.h"
#include "display/placement.h"
#include "fakes/fake_display_surface.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/virtual_timers.h"
#include "gfx/stretch.h"
#include "platform/picture_loader.h"
#include "show/item_loader.h"
#include "support/pictures.h"

namespace kestrel {
namespace {

using testing::FakeDisplaySurface;
using testing::Filled;
using testing::VirtualTimers;

// Frame k of the test GIFs is one colour: palette entry k.
const GifPalette kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {9, 9, 9}};
Pixel32 PaletteColor(int k) {
    const GifColor c = kPalette[static_cast<size_t>(k)];
    return MakePixel(c.r, c.g, c.b);
}

constexpr int kGifWidth = 4;
constexpr int kGifHeight = 2;
constexpr Pixel32 kBase = MakePixel(10, 20, 30);
// BackColor1 0x00BBGGRR, and the pixel it makes.
constexpr int32_t kBackColor1 = 0x00FF8000;
constexpr Pixel32 kBackPixel = MakePixel(0x00, 0x80, 0xFF);

// A 4 × 2 GIF whose frame k covers the whole screen in palette colour k,
// with the given delays in hundredths of a second.
GifFrames MakeGif(const std::vector<int>& delaysCs, std::optional<uint16_t> loopCount) {
    GifFrames gif;
    gif.width = kGifWidth;
    gif.height = kGifHeight;
    gif.globalPalette = kPalette;
    gif.loopCount = loopCount;
    for (size_t k = 0; k < delaysCs.size(); ++k) {
        GifRawFrame frame;
        frame.rect = Rect::FromSize(kGifWidth, kGifHeight);
        frame.indices.assign(kGifWidth * kGifHeight, static_cast<uint8_t>(k));
        frame.delayCs = delaysCs[k];
        gif.frames.push_back(frame);
    }
    return gif;
}

// A display whose repaints take `workMs` of the show's clock, as drawing a
// frame takes time.
class WorkingDisplay : public FakeDisplaySurface {
public:
    WorkingDisplay(int width, int height, VirtualTimers& clock) : FakeDisplaySurface(width, height), clock_(clock) {}
    void repaintArea(const Rect& area) override {
        FakeDisplaySurface::repaintArea(area);
        clock_.sleep(workMs);
    }
    int workMs = 0;

private:
    VirtualTimers& clock_;
};

// The animation on an 8 × 4 display, its picture in (2, 1, 6, 3): the GIF's
// own size, so the bilinear draw copies pixels unchanged. The show's clock
// is the timers' own.
struct Animation {
    VirtualTimers timers;
    VirtualTimers::VirtualTimer& gifTimer = timers.create("GifTimer");
    WorkingDisplay display{8, 4, timers};
    // What showItem keeps in the show's state.
    SlideShowState state;
    Bitmap32& gifBase = state.display.gifBase;
    Rect& itemRect = state.display.itemRect;
    DisplaySurface*& target = state.display.target;
    PayloadHeader& header = state.data.payload.header;
    SystemColorTable colors;
    GifAnimation gif{state, {gifTimer, colors, timers}};

    Animation() {
        gifBase = Filled(8, 4, kBase);
        itemRect = {2, 1, 6, 3};
        target = &display;
        header.BackColor1 = kBackColor1;
        gifTimer.setOnTimer([this] { gif.onTimer(); });
    }

    // The main thread is busy for `milliseconds` from `at` on (another
    // handler runs): no tick comes meanwhile.
    void busyAt(uint64_t at, int milliseconds) {
        VirtualTimers::VirtualTimer& busy = timers.create("Busy");
        busy.setInterval(static_cast<int>(at));
        busy.setOnTimer([this, &busy, milliseconds] {
            busy.setEnabled(false);
            timers.sleep(milliseconds);
        });
        busy.setEnabled(true);
    }

    // The picture's top-left pixel on the display after every repaint.
    std::vector<Pixel32> shownFrames() const {
        std::vector<Pixel32> shown;
        for (const auto& e : display.events)
            if (e.kind == FakeDisplaySurface::Kind::Repaint) shown.push_back(e.bitmap.at(2, 1));
        return shown;
    }
    std::vector<uint64_t> tickTimes() const {
        std::vector<uint64_t> at;
        for (const auto& tick : timers.log)
            if (tick.timer == "GifTimer") at.push_back(tick.at);
        return at;
    }
    // The part of the window each repaint painted.
    std::vector<Rect> repaintedAreas() const {
        std::vector<Rect> areas;
        for (const auto& e : display.events)
            if (e.kind == FakeDisplaySurface::Kind::Repaint) areas.push_back(e.area);
        return areas;
    }
};

struct PlayCase {
    const char* name;
    std::vector<int> delaysCs;
    std::optional<uint16_t> loopCount;
    uint64_t playFor;
    std::vector<uint64_t> tickTimes;
    std::vector<int> framesShown;
    bool timerRunsAtEnd;
};

class GifPlaying : public ::testing::TestWithParam<PlayCase> {};

// Frame 0 is drawn again 1 ms after the start; each later frame k follows
// frame k − 1 after frame k's own delay.
TEST_P(GifPlaying, DrawsFramesAtTheirDelays) {
    const PlayCase& c = GetParam();
    Animation a;
    a.gif.loadGif("SSIMG.gif", MakeGif(c.delaysCs, c.loopCount));
    a.gif.animateGif();
    a.timers.advance(c.playFor);

    EXPECT_EQ(a.tickTimes(), c.tickTimes);
    std::vector<Pixel32> expected;
    for (int k : c.framesShown) expected.push_back(PaletteColor(k));
    EXPECT_EQ(a.shownFrames(), expected);
    EXPECT_EQ(a.gifTimer.ticking(), c.timerRunsAtEnd);
    // What the display shows is its bitmap: every frame repaints it.
    EXPECT_TRUE(testing::SamePixels(a.display.screen, a.display.image));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifPlaying,
    ::testing::Values(
        PlayCase{"OneFrameNeverAnimates", {10}, 0, 5000, {}, {}, false},
        PlayCase{"NonLoopingStopsOnItsLastFrame", {10, 20, 30}, std::nullopt, 5000, {1, 201, 501}, {0, 1, 2}, false},
        PlayCase{"LoopingWrapsToFrameZero", {10, 20}, 0, 700, {1, 201, 301, 501, 601}, {0, 1, 0, 1, 0}, true},
        PlayCase{"ZeroDelayStopsThere", {10, 0, 30}, 0, 5000, {1}, {0}, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct PaceCase {
    const char* name;
    std::vector<int> delaysCs;
    std::optional<uint16_t> loopCount;
    int workMs;  // what drawing a frame takes
    // The main thread is busy from busyAt for busyMs (0: never).
    uint64_t busyAt;
    int busyMs;
    uint64_t playFor;
    std::vector<uint64_t> tickTimes;
    std::vector<int> framesShown;
    bool timerRunsAtEnd;
};

class GifPacing : public ::testing::TestWithParam<PaceCase> {};

// Frame k is due the delay of frame k after frame k − 1 was due, on the
// show's clock: the time a frame takes to draw and the time its tick came
// late come off the wait for the next one. A tick that comes when the next
// frame is due as well draws the frame that is due now.
TEST_P(GifPacing, FramesKeepToTheirSchedule) {
    const PaceCase& c = GetParam();
    Animation a;
    a.display.workMs = c.workMs;
    if (c.busyMs > 0) a.busyAt(c.busyAt, c.busyMs);
    a.gif.loadGif("SSIMG.gif", MakeGif(c.delaysCs, c.loopCount));
    a.gif.animateGif();
    a.timers.advance(c.playFor);

    EXPECT_EQ(a.tickTimes(), c.tickTimes);
    std::vector<Pixel32> expected;
    for (int k : c.framesShown) expected.push_back(PaletteColor(k));
    EXPECT_EQ(a.shownFrames(), expected);
    EXPECT_EQ(a.gifTimer.ticking(), c.timerRunsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifPacing,
    ::testing::Values(
        PaceCase{
            "DrawingTimeShortensTheWait", {10, 10}, 0, 30, 0, 0, 450, {1, 101, 201, 301, 401}, {0, 1, 0, 1, 0}, true},
        PaceCase{"ALateTickShortensTheNextWait",
                 {10, 10},
                 0,
                 0,
                 90,
                 30,
                 450,
                 {1, 120, 201, 301, 401},
                 {0, 1, 0, 1, 0},
                 true},
        // Due at 101, 201, 301: at 340 frame 3 is the one due.
        PaceCase{"ATickPastTheNextFrameDrawsTheFrameDueNow",
                 {10, 10, 10, 10},
                 0,
                 0,
                 90,
                 250,
                 550,
                 {1, 340, 401, 501},
                 {0, 3, 0, 1},
                 true},
        PaceCase{"ANonLoopingGifStillEndsOnItsLastFrame",
                 {10, 10, 10},
                 std::nullopt,
                 0,
                 90,
                 410,
                 5000,
                 {1, 500},
                 {0, 2},
                 false},
        PaceCase{
            "TheFrameBeforeAZeroDelayIsNotPassedOver", {10, 10, 0, 10}, 0, 0, 90, 410, 5000, {1, 500}, {0, 1}, false},
        PaceCase{"MoreThanARoundBehindStartsTheScheduleAgain",
                 {10, 10},
                 0,
                 0,
                 90,
                 4910,
                 5250,
                 {1, 5000, 5100, 5200},
                 {0, 1, 0, 1},
                 true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(GifAnimation, LaterFramesRepaintOnlyTheItemRectangle) {
    struct Case {
        Rect itemRect;
        Rect repainted;  // within the window
    };
    for (const Case& c : {Case{{2, 1, 6, 3}, {2, 1, 6, 3}}, Case{{-2, 1, 2, 5}, {0, 1, 2, 4}}}) {
        Animation a;
        a.itemRect = c.itemRect;
        a.gif.loadGif("SSIMG.gif", MakeGif({10, 10}, 0));
        a.gif.animateGif();
        a.timers.advance(350);
        const Rect window = a.display.image.bounds();
        EXPECT_EQ(a.repaintedAreas(), (std::vector<Rect>{window, c.repainted, c.repainted, c.repainted}));
    }
}

TEST(GifAnimation, AfterTheDisplayWasWrittenTheNextFrameRedrawsTheWholeWindow) {
    Animation a;
    a.gif.loadGif("SSIMG.gif", MakeGif({10, 10}, 0));
    a.gif.animateGif();
    a.timers.advance(150);
    // Text drawn onto the display outside the picture.
    a.display.image.at(0, 0) = MakePixel(1, 2, 3);
    a.gif.displayWritten();
    a.timers.advance(100);

    EXPECT_EQ(a.repaintedAreas().back(), a.display.image.bounds());
    EXPECT_EQ(a.display.screen.at(0, 0), kBase);
}

// A GIF of 6 × 4 whose later frames cover part of the screen with every
// disposal, and a transparent colour (palette entry 4) in some pixels.
GifFrames MixedGif() {
    GifFrames gif = MakeGif({10, 10, 10, 10}, 0);
    gif.width = 6;
    gif.height = 4;
    const Rect parts[] = {{0, 0, 6, 4}, {1, 1, 4, 3}, {2, 0, 6, 2}, {0, 2, 3, 4}};
    const GifDisposal disposals[] = {GifDisposal::Keep, GifDisposal::Background, GifDisposal::Previous,
                                     GifDisposal::Keep};
    for (size_t k = 0; k < gif.frames.size(); ++k) {
        GifRawFrame& frame = gif.frames[k];
        frame.rect = parts[k];
        frame.disposal = disposals[k];
        frame.indices.assign(static_cast<size_t>(parts[k].width() * parts[k].height()), static_cast<uint8_t>(k));
        frame.transparentIndex = 4;
        frame.indices[1] = 4;
    }
    return gif;
}

struct ReferenceCase {
    const char* name;
    bool transparent;
    Rect itemRect;
    int displayWidth;  // the base is 48 × 32
    int displayHeight;
};

class GifFrameOnDisplay : public ::testing::TestWithParam<ReferenceCase> {};

// Every tick leaves the display's bitmap and window as the whole-window
// composition leaves them: a copy of GifBase (background, logo, caption)
// with the frame drawn over it, stretched onto the display. Logo and caption
// overlap the picture.
TEST_P(GifFrameOnDisplay, ShowsWhatTheWholeWindowCompositionShows) {
    const ReferenceCase& c = GetParam();
    constexpr int kWidth = 48, kHeight = 32;
    VirtualTimers timers;
    VirtualTimers::VirtualTimer& gifTimer = timers.create("GifTimer");
    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    header.BackColor1 = kBackColor1;
    header.LogoPos = kTopLeft;
    header.LogoX = 8;
    header.LogoY = 4;
    SystemColorTable colors;
    testing::FixedTextRenderer text;
    ItemRecord item;
    item.Caption = "Hi";

    Bitmap32 background = testing::Tagged(kWidth, kHeight, 7);
    Bitmap32 logo = Filled(10, 6, MakePixel(200, 100, 50, 128));
    Bitmap32& gifBase = state.display.gifBase;
    gifBase = background.clone();
    DrawItemOverlays(gifBase, item, &logo, header, text, colors);
    Rect& itemRect = state.display.itemRect;
    itemRect = c.itemRect;
    FakeDisplaySurface display{c.displayWidth, c.displayHeight};
    state.display.target = &display;
    GifAnimation gif{state, {gifTimer, colors, timers}};
    gifTimer.setOnTimer([&] { gif.onTimer(); });

    GifFrames frames = MixedGif();
    if (!c.transparent)
        for (auto& frame : frames.frames) frame.transparentIndex = -1;
    // The window as showItem leaves it: the first frame composed onto the
    // background, logo and caption over it.
    Bitmap32 first = gif.loadGif("SSIMG.gif", frames);
    Bitmap32 loaded = background.clone();
    ComposeOnFrame(first, loaded, itemRect, false, nullptr);
    DrawItemOverlays(loaded, item, &logo, header, text, colors);
    StretchCopy(display.image, loaded);
    StretchCopy(display.screen, loaded);
    // The overlays lie over the picture's rectangle.
    ASSERT_NE(gifBase.at(20, 16), background.at(20, 16));  // the caption
    ASSERT_TRUE(itemRect.contains(20, 16));

    GifCompositor reference(frames);
    gif.animateGif();
    for (int tick = 0; tick < 10; ++tick) {
        ASSERT_TRUE(timers.runNext());
        const Bitmap32 frame = GifDisplayFrame(reference, tick % 4, kBackPixel);
        const Bitmap32 window = GifWindowFrameReference(gifBase, itemRect, frame, c.transparent);
        Bitmap32 expected(c.displayWidth, c.displayHeight);
        StretchCopy(expected, window);
        EXPECT_TRUE(testing::SamePixels(display.image, expected)) << "tick " << tick;
        EXPECT_TRUE(testing::SamePixels(display.screen, expected)) << "tick " << tick;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GifFrameOnDisplay,
                         ::testing::Values(ReferenceCase{"Transparent", true, {6, 3, 40, 28}, 48, 32},
                                           ReferenceCase{"Opaque", false, {6, 3, 40, 28}, 48, 32},
                                           ReferenceCase{"ReachingOutOfTheWindow", true, {-5, 10, 30, 40}, 48, 32},
                                           ReferenceCase{"OnADisplayOfAnotherSize", true, {6, 3, 40, 28}, 30, 20}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(GifAnimation, TransparentPixelsShowTheBaseInEveryFrame) {
    Animation a;
    GifFrames gif = MakeGif({10, 10}, std::nullopt);
    for (auto& frame : gif.frames) {
        frame.transparentIndex = 4;
        frame.indices[0] = 4;  // the top-left pixel of every frame
    }

    const Bitmap32 first = a.gif.loadGif("SSIMG.gif", gif);
    // The picture showItem composes: the transparent colour keyed out to
    // BackColor1 with no alpha, the rest opaque.
    EXPECT_EQ(first.at(0, 0), kBackPixel & 0x00FFFFFFu);
    EXPECT_EQ(first.at(1, 0), PaletteColor(0));

    a.gif.animateGif();
    a.timers.advance(200);
    ASSERT_EQ(a.display.count(FakeDisplaySurface::Kind::Repaint), 2);
    for (const auto& e : a.display.events) {
        EXPECT_EQ(e.bitmap.at(2, 1), kBase);
        EXPECT_EQ(e.bitmap.at(0, 0), kBase);  // outside the item's rectangle: the base
    }
    EXPECT_EQ(a.display.screen.at(3, 1), PaletteColor(1));
}

TEST(GifAnimation, StopGifEndsTheAnimationAndDropsTheGif) {
    Animation a;
    a.gif.loadGif("SSIMG.gif", MakeGif({10, 10}, 0));
    a.gif.animateGif();
    a.timers.advance(150);
    ASSERT_EQ(a.timers.log.size(), 2u);

    a.gif.stopGif();
    EXPECT_FALSE(a.gif.loaded());
    a.gif.animateGif();  // nothing left to animate
    a.timers.advance(5000);
    EXPECT_EQ(a.timers.log.size(), 2u);
}

TEST(GifAnimation, LoadingAnotherGifStartsAgainFromFrameZero) {
    Animation a;
    a.gif.loadGif("SSIMG.gif", MakeGif({10, 10, 10}, std::nullopt));
    a.gif.animateGif();
    a.timers.advance(150);
    ASSERT_EQ(a.gif.nextFrameToDraw(), 2);

    a.gif.loadGif("SSIMG.GIF", MakeGif({10, 10}, std::nullopt));
    EXPECT_EQ(a.gif.nextFrameToDraw(), 0);
    EXPECT_EQ(a.gif.gifFile(), "SSIMG.GIF");
    EXPECT_FALSE(a.gifTimer.enabled());
}

TEST(GifAnimation, AGifWithoutFramesFailsToLoad) {
    Animation a;
    EXPECT_THROW(a.gif.loadGif("SSIMG.gif", MakeGif({}, std::nullopt)), PictureLoadError);
    EXPECT_FALSE(a.gif.loaded());
}

TEST(GifAnimation, WithoutADisplayTheTimerStillGoesOn) {
    Animation a;
    a.target = nullptr;
    a.gif.loadGif("SSIMG.gif", MakeGif({10, 10}, std::nullopt));
    a.gif.animateGif();
    a.timers.advance(1000);
    EXPECT_EQ(a.timers.log.size(), 2u);
    EXPECT_TRUE(a.display.events.empty());
}

}  // namespace
}  // namespace kestrel
