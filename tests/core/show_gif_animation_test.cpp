#include "show/gif_animation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fakes/fake_display_surface.h"
#include "fakes/virtual_timers.h"
#include "platform/picture_loader.h"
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

// The animation on an 8 × 4 display, its picture in (2, 1, 6, 3): the GIF's
// own size, so the bilinear draw copies pixels unchanged.
struct Animation {
    VirtualTimers timers;
    VirtualTimers::VirtualTimer& gifTimer = timers.create("GifTimer");
    Bitmap32 gifBase = Filled(8, 4, kBase);
    Rect itemRect{2, 1, 6, 3};
    FakeDisplaySurface display{8, 4};
    DisplaySurface* target = &display;
    PayloadHeader header;
    SystemColorTable colors;
    GifAnimation gif{{gifTimer, gifBase, itemRect, target, header, colors}};

    Animation() {
        header.BackColor1 = kBackColor1;
        gifTimer.setOnTimer([this] { gif.GifTimerTimer(); });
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
        for (const auto& tick : timers.log) at.push_back(tick.at);
        return at;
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
    a.gif.LoadGif("SSIMG.gif", MakeGif(c.delaysCs, c.loopCount));
    a.gif.AnimateGif();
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifAnimation, TransparentPixelsShowTheBaseInEveryFrame) {
    Animation a;
    GifFrames gif = MakeGif({10, 10}, std::nullopt);
    for (auto& frame : gif.frames) {
        frame.transparentIndex = 4;
        frame.indices[0] = 4;  // the top-left pixel of every frame
    }

    const Bitmap32 first = a.gif.LoadGif("SSIMG.gif", gif);
    // The picture LoadImage composes: the transparent colour keyed out to
    // BackColor1 with no alpha, the rest opaque.
    EXPECT_EQ(first.at(0, 0), kBackPixel & 0x00FFFFFFu);
    EXPECT_EQ(first.at(1, 0), PaletteColor(0));

    a.gif.AnimateGif();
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
    a.gif.LoadGif("SSIMG.gif", MakeGif({10, 10}, 0));
    a.gif.AnimateGif();
    a.timers.advance(150);
    ASSERT_EQ(a.timers.log.size(), 2u);

    a.gif.StopGif();
    EXPECT_FALSE(a.gif.loaded());
    a.gif.AnimateGif();  // nothing left to animate
    a.timers.advance(5000);
    EXPECT_EQ(a.timers.log.size(), 2u);
}

TEST(GifAnimation, LoadingAnotherGifStartsAgainFromFrameZero) {
    Animation a;
    a.gif.LoadGif("SSIMG.gif", MakeGif({10, 10, 10}, std::nullopt));
    a.gif.AnimateGif();
    a.timers.advance(150);
    ASSERT_EQ(a.gif.GifFrame, 2);

    a.gif.LoadGif("SSIMG.GIF", MakeGif({10, 10}, std::nullopt));
    EXPECT_EQ(a.gif.GifFrame, 0);
    EXPECT_EQ(a.gif.GifFile, "SSIMG.GIF");
    EXPECT_FALSE(a.gifTimer.enabled());
}

TEST(GifAnimation, AGifWithoutFramesFailsToLoad) {
    Animation a;
    EXPECT_THROW(a.gif.LoadGif("SSIMG.gif", MakeGif({}, std::nullopt)), PictureLoadError);
    EXPECT_FALSE(a.gif.loaded());
}

TEST(GifAnimation, WithoutADisplayTheTimerStillGoesOn) {
    Animation a;
    a.target = nullptr;
    a.gif.LoadGif("SSIMG.gif", MakeGif({10, 10}, std::nullopt));
    a.gif.AnimateGif();
    a.timers.advance(1000);
    EXPECT_EQ(a.timers.log.size(), 2u);
    EXPECT_TRUE(a.display.events.empty());
}

}  // namespace
}  // namespace kestrel
