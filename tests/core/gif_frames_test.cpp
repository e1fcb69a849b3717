#include "display/gif_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// Palette: 0 red, 1 green, 2 blue, 3 white.
const GifPalette kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
constexpr Pixel32 R = MakePixel(255, 0, 0), G = MakePixel(0, 255, 0), B = MakePixel(0, 0, 255),
                  W = MakePixel(255, 255, 255), T = 0;  // T: nothing drawn (alpha 0)

GifRawFrame Frame(Rect rect, std::vector<uint8_t> indices, GifDisposal disposal = GifDisposal::Keep,
                  int transparentIndex = -1) {
    GifRawFrame f;
    f.rect = rect;
    f.indices = std::move(indices);
    f.disposal = disposal;
    f.transparentIndex = transparentIndex;
    return f;
}

GifFrames Screen(int w, int h, std::vector<GifRawFrame> frames) {
    GifFrames g;
    g.width = w;
    g.height = h;
    g.globalPalette = kPalette;
    g.frames = std::move(frames);
    return g;
}

std::vector<Pixel32> Pixels(const Bitmap32& b) {
    std::vector<Pixel32> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) out.push_back(b.at(x, y));
    return out;
}

// A 4×1 screen: frame 0 fills it red; frame 1 covers x 1..2 with green and a
// transparent pixel (index 3) at x 2; frame 2 draws blue at x 3. What frame 1
// and 2 show depends on the disposals.
struct DisposalCase {
    std::string name;
    GifDisposal first;
    GifDisposal second;
    std::vector<Pixel32> afterFrame1;
    std::vector<Pixel32> afterFrame2;
};

class GifDisposalTest : public testing::TestWithParam<DisposalCase> {};

TEST_P(GifDisposalTest, ComposesEachFrameOverWhatTheDisposalsLeft) {
    const DisposalCase& c = GetParam();
    GifCompositor compositor(Screen(4, 1,
                                    {Frame({0, 0, 4, 1}, {0, 0, 0, 0}, c.first),
                                     Frame({1, 0, 3, 1}, {1, 3}, c.second, 3), Frame({3, 0, 4, 1}, {2})}));
    EXPECT_EQ(Pixels(compositor.compose(0)), (std::vector<Pixel32>{R, R, R, R}));
    EXPECT_EQ(Pixels(compositor.compose(1)), c.afterFrame1);
    EXPECT_EQ(Pixels(compositor.compose(2)), c.afterFrame2);
    // Going back starts over and gives the same pictures.
    EXPECT_EQ(Pixels(compositor.compose(1)), c.afterFrame1);
}

INSTANTIATE_TEST_SUITE_P(
    AllDisposals, GifDisposalTest,
    testing::Values(
        DisposalCase{"KeepKeep", GifDisposal::Keep, GifDisposal::Keep, {R, G, R, R}, {R, G, R, B}},
        DisposalCase{
            "UnspecifiedKeeps", GifDisposal::Unspecified, GifDisposal::Unspecified, {R, G, R, R}, {R, G, R, B}},
        DisposalCase{"BackgroundThenKeep", GifDisposal::Background, GifDisposal::Keep, {T, G, T, T}, {T, G, T, B}},
        DisposalCase{"KeepThenBackground", GifDisposal::Keep, GifDisposal::Background, {R, G, R, R}, {R, T, T, B}},
        DisposalCase{"KeepThenPrevious", GifDisposal::Keep, GifDisposal::Previous, {R, G, R, R}, {R, R, R, B}},
        // Previous on the first frame goes back to the empty screen.
        DisposalCase{"PreviousFirst", GifDisposal::Previous, GifDisposal::Keep, {T, G, T, T}, {T, G, T, B}}),
    [](const testing::TestParamInfo<DisposalCase>& paramInfo) { return paramInfo.param.name; });

TEST(GifCompositorTest, PreviousRestoresTheCanvasOfTheFrameBeforeNotTheFirst) {
    // 0 red everywhere; 1 paints x0 blue and keeps; 2 paints x1 green and is
    // undone; 3 paints x2 white: x0 stays blue, x1 is back to red.
    GifCompositor compositor(Screen(3, 1,
                                    {Frame({0, 0, 3, 1}, {0, 0, 0}), Frame({0, 0, 1, 1}, {2}),
                                     Frame({1, 0, 2, 1}, {1}, GifDisposal::Previous), Frame({2, 0, 3, 1}, {3})}));
    EXPECT_EQ(Pixels(compositor.compose(2)), (std::vector<Pixel32>{B, G, R}));
    EXPECT_EQ(Pixels(compositor.compose(3)), (std::vector<Pixel32>{B, R, W}));
}

TEST(GifCompositorTest, LocalPaletteReplacesTheGlobalOneForItsFrameOnly) {
    GifRawFrame local = Frame({1, 0, 2, 1}, {0});
    local.localPalette = {{0, 0, 255}};
    GifCompositor compositor(Screen(2, 1, {Frame({0, 0, 2, 1}, {0, 0}), local, Frame({0, 0, 1, 1}, {1})}));
    EXPECT_EQ(Pixels(compositor.compose(1)), (std::vector<Pixel32>{R, B}));
    EXPECT_EQ(Pixels(compositor.compose(2)), (std::vector<Pixel32>{G, B}));
}

TEST(GifCompositorTest, InterlacedRowsArePutInPictureOrder) {
    // Ten rows, one pixel wide; the stored row k holds palette index k % 4.
    // The four passes store rows 0,8 | 4 | 2,6 | 1,3,5,7,9.
    GifRawFrame f = Frame({0, 0, 1, 10}, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
    f.interlaced = true;
    GifCompositor compositor(Screen(1, 10, {f}));
    const Pixel32 byStoredRow[] = {R, G, B, W, R, G, B, W, R, G};
    const int pictureRow[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    const Bitmap32& out = compositor.compose(0);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(out.at(0, pictureRow[k]), byStoredRow[k]) << "stored row " << k;
}

TEST(GifCompositorTest, DamagedFramesDrawWhatTheyCanAndNothingOutside) {
    // A frame hanging over the right and bottom edges, a frame whose data
    // stops after three pixels, and an index beyond the palette (black).
    GifCompositor compositor(Screen(
        3, 2, {Frame({2, 1, 5, 3}, {1, 1, 1, 1, 1, 1}), Frame({0, 0, 2, 2}, {2, 2, 2}), Frame({1, 1, 2, 2}, {200})}));
    EXPECT_EQ(Pixels(compositor.compose(0)), (std::vector<Pixel32>{T, T, T, T, T, G}));
    EXPECT_EQ(Pixels(compositor.compose(1)), (std::vector<Pixel32>{B, B, T, B, T, G}));
    EXPECT_EQ(Pixels(compositor.compose(2)), (std::vector<Pixel32>{B, B, T, B, MakePixel(0, 0, 0), G}));
    EXPECT_THROW(compositor.compose(3), std::out_of_range);
    EXPECT_THROW(compositor.compose(-1), std::out_of_range);
}

TEST(GifCompositorTest, ZeroSizedScreenTakesTheSizeTheFramesCover) {
    GifCompositor compositor(Screen(0, 0, {Frame({1, 2, 3, 3}, {0, 0})}));
    EXPECT_EQ(compositor.compose(0).bounds(), Rect::FromSize(3, 3));
}

TEST(GifCompositorTest, FrameBitmapFillsTransparentAreasAndReportsTheColour) {
    GifFrames g = Screen(2, 1, {Frame({0, 0, 1, 1}, {0}), Frame({1, 0, 2, 1}, {3, 3}, GifDisposal::Keep, 3)});
    g.frames[1].rect = {0, 0, 2, 1};
    g.backgroundIndex = 1;
    GifCompositor compositor(std::move(g));

    struct Case {
        int frame;
        std::optional<Pixel32> passed;
        Pixel32 expectedFill;
    };
    const Case cases[] = {
        {0, std::nullopt, G},                            // no own colour: the background colour
        {1, std::nullopt, W},                            // the frame's own transparent colour
        {1, MakePixel(9, 8, 7, 0), MakePixel(9, 8, 7)},  // the caller's colour, made opaque
    };
    for (const Case& c : cases) {
        std::optional<Pixel32> colour = c.passed;
        Bitmap32 out = compositor.frameBitmap(c.frame, colour);
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(*colour, c.expectedFill) << "frame " << c.frame;
        EXPECT_EQ(out.at(0, 0), R);
        EXPECT_EQ(out.at(1, 0), c.expectedFill) << "frame " << c.frame;
    }
    // The compositor's own canvas is not touched by the fill.
    EXPECT_EQ(compositor.compose(1).at(1, 0), T);
}

TEST(GifFramesTest, DelaysTransparencyAndLooping) {
    GifFrames g = Screen(1, 1, {Frame({0, 0, 1, 1}, {0}), Frame({0, 0, 1, 1}, {0}, GifDisposal::Keep, 2)});
    g.frames[0].delayCs = 0;
    g.frames[1].delayCs = 7;
    EXPECT_EQ(g.delayMs(0), 0);  // zero stays zero: the animation stops there
    EXPECT_EQ(g.delayMs(1), 70);
    EXPECT_TRUE(g.isTransparent());
    EXPECT_EQ(g.transparentColor(0), std::nullopt);
    EXPECT_EQ(g.transparentColor(1), B);
    g.frames[1].transparentIndex = 50;  // beyond the palette
    EXPECT_EQ(g.transparentColor(1), MakePixel(0, 0, 0));

    EXPECT_FALSE(g.loops());
    for (uint16_t count : {0, 3}) {
        g.loopCount = count;
        EXPECT_TRUE(g.loops()) << count;
    }
    g.frames[1].transparentIndex = -1;
    EXPECT_FALSE(g.isTransparent());
}

TEST(MakeGifTransparentTest, KeysTheColourWhateverItsAlphaAndLeavesOthers) {
    Bitmap32 b(3, 1);
    b.at(0, 0) = W;
    b.at(1, 0) = W & 0x00FFFFFF;
    b.at(2, 0) = G;
    MakeGifTransparent(b, W, MakePixel(1, 2, 3));
    EXPECT_EQ(b.at(0, 0), MakePixel(1, 2, 3, 0));
    EXPECT_EQ(b.at(1, 0), MakePixel(1, 2, 3, 0));
    EXPECT_EQ(b.at(2, 0), G);
}

}  // namespace
}  // namespace kestrel
