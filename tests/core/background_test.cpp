/*
 * Checks how a show's background is built: the mapping from back style to fill style, the colour
 * of each gradient step, the pixels each fill style paints, and the agreement of the fast painter
 * with the shape-by-shape reference and of the two-edge row walker with the polygon region. It
 * then checks the background flow. SetUpBackgroundColors draws random colours and style from the
 * scripted source. PaintBackground fills or captures the desktop and lays the picture over it, and
 * RepaintBackgroundForItem reuses the picture kept in the images. Last come picture placement by
 * mode and extracting the picture from the payload.
 */
#include "display/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/gradient.h"
#include "fakes/scripted_random.h"
#include "gfx/fill_shapes.h"
#include "gfx/region.h"
#include "payload/writer.h"
#include "platform/desktop_capture.h"
#include "platform/picture_loader.h"
#include "platform/system_colors.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::ScriptedRandom;

// A default-constructed table, passed wherever the colours are plain RGB values and no system
// colour needs resolving.
const SystemColorTable kNoSystemColors;

// Colour 1 and the colour 2 of a fill with `steps` steps chosen so that a
// pixel's blue byte is its step number and its red byte 255 minus it: the
// step of every pixel can be read back, and both signs of the difference
// are exercised. Green does not change.
constexpr Color kStart = MakeColor(255, 7, 0);
// For 255 steps this is (0, 7, 255), so the last step's pixel has blue 255 and red 0.
constexpr Color EndFor(int steps) {
    return MakeColor(static_cast<uint8_t>(255 - steps), 7, static_cast<uint8_t>(steps));
}
// For example, step 128 reads back as (127, 7, 128).
constexpr Pixel32 StepPixel(int step) {
    return MakePixel(static_cast<uint8_t>(255 - step), 7, static_cast<uint8_t>(step));
}

// Paints a fresh w x h picture with the fill rectangle covering the whole of it.
Bitmap32 Gradient(int style, int w, int h, Color c1, Color c2) {
    Bitmap32 b(w, h);
    PaintGradient(b, style, c1, Rect::FromSize(w, h), c2, kNoSystemColors);
    return b;
}

// Back styles 0 and 2 both map to fill 0, and any value outside 0..8 (9, -1, 1000) also gives fill
// 0.
TEST(StyleTableTest, MapsEveryBackStyleAndFallsBackToBands) {
    const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 1},  {2, 0},  {3, 2}, {4, 3},  {5, 4},
                                                 {6, 5}, {7, 10}, {8, 12}, {9, 0}, {-1, 0}, {1000, 0}};
    for (auto [back, fill] : cases) EXPECT_EQ(FillStyleFor(back), fill) << "BackStyle " << back;
}

TEST(GradientStepColorTest, LowByteOfStartPlusRoundedShare) {
    struct Case {
        Color c1, c2;
        int step, steps;
        Pixel32 expected;
    };
    // Step 0 must give colour 1 exactly, and step == steps must give colour 2 exactly, whatever
    // the signs of the channel differences.
    const std::vector<Case> cases{
        {MakeColor(10, 200, 0), MakeColor(250, 100, 255), 0, 255, MakePixel(10, 200, 0)},
        {MakeColor(10, 200, 0), MakeColor(250, 100, 255), 255, 255, MakePixel(250, 100, 255)},
        // 128 * 240 / 255 = 120.47 -> 120; 128 * -100 / 255 = -50.2 -> -50.
        {MakeColor(10, 200, 0), MakeColor(250, 100, 255), 128, 255, MakePixel(130, 150, 128)},
        // Halves go away from zero, up and down.
        {MakeColor(10, 11, 0), MakeColor(11, 10, 0), 1, 2, MakePixel(11, 10, 0)},
        // No steps: MulDiv gives -1 and every channel wraps one below colour 1.
        {MakeColor(0, 5, 255), MakeColor(9, 9, 9), 0, 0, MakePixel(255, 4, 254)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradientStepColor(c.c1, c.c2, c.step, c.steps), c.expected) << "step " << c.step << " of " << c.steps;
}

// One expected pixel: the step number its blue byte must show.
struct PixelCase {
    int x, y, step;
};

// A fill style, the picture size and the step count, which is also passed to EndFor so that blue
// equals step.
struct StyleCase {
    const char* name;
    int style, width, height, steps;
    std::vector<PixelCase> pixels;
};

// Pixels worked out from the shapes' coordinates, away from shape edges
// where only the exact edge rule would decide.
const std::vector<StyleCase> kStyleCases{
    // Bands of 800 / 256 = 3.125 pixels: band 0 is x 0..2, band 3 is x 9..12
    // (MulDiv(4, 800, 256) = 12.5 rounds up), band 128 starts at 400, band
    // 255 is x 797..799 in colour 2.
    {"vertical bands",
     kFillVerticalBands,
     800,
     3,
     255,
     {{0, 0, 0}, {2, 2, 0}, {3, 1, 1}, {9, 0, 3}, {12, 0, 3}, {13, 0, 4}, {400, 1, 128}, {797, 2, 255}, {799, 0, 255}}},
    {"horizontal bands",
     kFillHorizontalBands,
     3,
     800,
     255,
     {{0, 0, 0}, {2, 2, 0}, {1, 3, 1}, {0, 12, 3}, {0, 13, 4}, {1, 400, 128}, {2, 797, 255}, {0, 799, 255}}},
    // 620 / 4 = 155 and dx = 465 / 155 = 3 exactly: ellipse i has the box
    // (3(i+1) - 155, same, 779 - 3(i+1), same) around (312, 312), so on the
    // middle row ellipse 60 starts at x 28 and ellipse 61 at 31.
    {"ellipses", kFillEllipses, 620, 620, 155, {{30, 312, 60}, {312, 30, 60}, {593, 312, 60}, {312, 593, 60}}},
    // dx = 510 / 2 / 255 = 1: rectangle i is (i, i, 510 - i, 510 - i); the
    // last one is empty, so the middle keeps step 254.
    {"rectangles",
     kFillRectangles,
     510,
     510,
     255,
     {{0, 0, 0}, {509, 509, 0}, {100, 300, 100}, {400, 300, 109}, {254, 255, 254}, {255, 254, 254}}},
    // r = 2: rows 0 and 4, 1 and 3, then the middle row in colour 2.
    {"mirrored rows, odd height", kFillMirroredRows, 3, 5, 2, {{0, 0, 0}, {2, 4, 0}, {1, 1, 1}, {1, 3, 1}, {0, 2, 2}}},
    // r = 2: step 2 paints rows 2 and 1 again, so both middle rows are colour 2.
    {"mirrored rows, even height", kFillMirroredRows, 3, 4, 2, {{0, 0, 0}, {2, 3, 0}, {1, 1, 2}, {1, 2, 2}}},
    {"mirrored columns, odd width",
     kFillMirroredColumns,
     5,
     3,
     2,
     {{0, 0, 0}, {4, 2, 0}, {1, 1, 1}, {3, 1, 1}, {2, 0, 2}}},
    {"mirrored columns, even width", kFillMirroredColumns, 4, 3, 2, {{0, 0, 0}, {3, 2, 0}, {1, 1, 2}, {2, 2, 2}}},
    // MulDiv(i, 510, 255) = 2i: triangle i of each fan meets its edge over
    // two pixels, 2i and 2i + 1 from the edge's start.
    {"fans",
     kFillFans,
     510,
     510,
     255,
     {{0, 1, 0},
      {1, 0, 0},
      {509, 508, 0},
      {508, 509, 0},
      {0, 201, 100},
      {201, 0, 100},
      {509, 308, 100},
      {308, 509, 100}}},
    // Quadrilateral i has its tips at (i, i) and (510 - i, 510 - i).
    {"diagonal", kFillDiagonal, 510, 510, 255, {{0, 0, 0}, {509, 509, 0}, {100, 100, 100}, {409, 409, 100}}},
};

// Each case paints kStart to EndFor(steps), so every listed pixel must equal StepPixel of its
// step; SCOPED_TRACE names the failing style.
TEST(PaintGradientTest, PixelsOfEveryFillStyle) {
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(c.name);
        Bitmap32 b = Gradient(c.style, c.width, c.height, kStart, EndFor(c.steps));
        for (const PixelCase& p : c.pixels)
            EXPECT_EQ(b.at(p.x, p.y), StepPixel(p.step)) << "at (" << p.x << ", " << p.y << ")";
    }
}

// Band widths come from 800 / 256 = 3.125, so a run of equal pixels is 3 wide with an occasional
// 4.
TEST(PaintGradientTest, VerticalBandsOn800AreThreeOrFourWideAndEndInColour2) {
    Bitmap32 b = Gradient(kFillVerticalBands, 800, 2, kStart, EndFor(255));
    int runStart = 0;
    // x runs to 800 so that the last run is closed and checked at the picture's edge.
    for (int x = 1; x <= 800; ++x) {
        if (x < 800 && b.at(x, 0) == b.at(runStart, 0)) continue;
        EXPECT_TRUE(x - runStart == 3 || x - runStart == 4) << "band at " << runStart << " is " << x - runStart;
        if (x < 800) {
            // Consecutive runs must differ by exactly one step, so no step is skipped or repeated.
            EXPECT_EQ(PixelB(b.at(x, 0)), PixelB(b.at(runStart, 0)) + 1) << "steps skipped at " << x;
        }
        runStart = x;
    }
    // The last column of the second row must hold colour 2 itself.
    EXPECT_EQ(b.at(799, 1), RgbColorToPixel(EndFor(255)));
}

TEST(PaintGradientTest, OneRowHighMirroredRowsUseZeroSteps) {
    // r = 0: MulDiv(0, d, 0) is -1, one below colour 1 in every channel.
    Bitmap32 b = Gradient(kFillMirroredRows, 4, 1, kStart, EndFor(9));
    // kStart (255, 7, 0) minus one in each channel wraps to (254, 6, 255).
    EXPECT_EQ(b.at(0, 0), MakePixel(254, 6, 255));
}

// With colour 1 equal to colour 2 every step has the same colour, so any seam or gap between
// shapes would show as a different pixel.
TEST(PaintGradientTest, EqualColoursPaintUniformlyInEveryStyle) {
    const Color c = MakeColor(12, 34, 56);
    for (int style : {0, 1, 2, 3, 4, 5, 10, 12}) {
        for (auto [w, h] : {std::pair{37, 23}, std::pair{8, 61}, std::pair{200, 150}}) {
            Bitmap32 b = Gradient(style, w, h, c, c);
            // ASSERT stops at the first wrong pixel, so one fault does not flood the log.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(b.at(x, y), RgbColorToPixel(c))
                        << "style " << style << " " << w << "x" << h << " at (" << x << ", " << y << ")";
        }
    }
}

// The list adds style 7 to the eight styles used elsewhere; 1 x 1 and 2 x 3 sizes test fills
// smaller than the step count.
TEST(PaintGradientTest, MatchesShapeByShapePainting) {
    for (int style : {0, 1, 2, 3, 4, 5, 10, 12, 7}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{37, 23}, std::pair{101, 7}, std::pair{640, 480},
                            std::pair{333, 517}}) {
            const Color c1 = MakeColor(200, 10, 90), c2 = MakeColor(3, 250, 140);
            Bitmap32 fast(w, h), reference(w, h);
            PaintGradient(fast, style, c1, Rect::FromSize(w, h), c2, kNoSystemColors);
            PaintGradientReference(reference, style, c1, Rect::FromSize(w, h), c2, kNoSystemColors);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) differing += fast.at(x, y) != reference.at(x, y);
            EXPECT_EQ(differing, 0) << "style " << style << " " << w << "x" << h;
        }
    }
}

// Odd and tiny fill sizes, where the steps' rounding and the shapes'
// half-open rows meet the picture's edges, and canvases larger or smaller
// than the fill, which paint through a scratch picture.
TEST(PaintGradientTest, MatchesShapeByShapePaintingOnOddSizesAndOtherCanvases) {
    // Both canvases start as (1, 2, 3), so the pixels outside the fill rectangle are compared too.
    const Color c1 = MakeColor(12, 200, 7), c2 = MakeColor(240, 3, 99);
    struct Case {
        int fillW, fillH, canvasW, canvasH;
    } cases[] = {{1, 2, 1, 2},     {2, 1, 2, 1},     {3, 3, 3, 3},         {5, 4, 5, 4},   {17, 3, 17, 3},
                 {4, 255, 4, 255}, {257, 5, 257, 5}, {511, 289, 511, 289}, {9, 7, 20, 15}, {40, 30, 13, 11}};
    // Only four of the styles are run here.
    for (int style : {2, 3, 10, 12}) {
        for (const Case& c : cases) {
            Bitmap32 fast(c.canvasW, c.canvasH), reference(c.canvasW, c.canvasH);
            fast.clear(MakePixel(1, 2, 3));
            reference.clear(MakePixel(1, 2, 3));
            PaintGradient(fast, style, c1, Rect::FromSize(c.fillW, c.fillH), c2, kNoSystemColors);
            PaintGradientReference(reference, style, c1, Rect::FromSize(c.fillW, c.fillH), c2, kNoSystemColors);
            for (int y = 0; y < c.canvasH; ++y)
                for (int x = 0; x < c.canvasW; ++x)
                    ASSERT_EQ(fast.at(x, y), reference.at(x, y))
                        << "style " << style << " fill " << c.fillW << "x" << c.fillH << " on " << c.canvasW << "x"
                        << c.canvasH << " at (" << x << ", " << y << ")";
        }
    }
}

// Single rows and columns, and a full 4K frame, where the painter's bands
// and the two-edge walkers run over many rows.
TEST(PaintGradientTest, MatchesShapeByShapePaintingOnLinesAndA4KFrame) {
    const Color c1 = MakeColor(90, 200, 17), c2 = MakeColor(4, 31, 250);
    // Both orientations of a one-pixel line, then a 3840 x 2160 frame with many rows per band.
    for (auto [w, h] : {std::pair{1, 300}, std::pair{300, 1}, std::pair{3840, 2160}}) {
        for (int style : {0, 1, 2, 3, 4, 5, 10, 12}) {
            Bitmap32 fast(w, h), reference(w, h);
            PaintGradient(fast, style, c1, Rect::FromSize(w, h), c2, kNoSystemColors);
            PaintGradientReference(reference, style, c1, Rect::FromSize(w, h), c2, kNoSystemColors);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) differing += fast.at(x, y) != reference.at(x, y);
            EXPECT_EQ(differing, 0) << "style " << style << " " << w << "x" << h;
        }
    }
}

// The two-edge walker against the polygon's region, over random triangles
// and quadrilaterals (many degenerate: repeated points, collinear ones,
// bow ties, which the walker must refuse), walked in pieces that start
// anywhere, as the painter's bands do.
TEST(TwoEdgePolygonRowsTest, RowsAreThoseOfThePolygonRegion) {
    // A fixed seed makes every round, and so any failing round number, reproducible.
    std::mt19937 rng(5);
    // Coordinates span -5..44, so some points fall outside the 40 x 40 picture and the clipping in
    // the callback matters.
    auto coordinate = [&] { return static_cast<int>(rng() % 50) - 5; };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        // Three or four points, a triangle or a quadrilateral.
        std::vector<Point> points(3 + rng() % 2);
        // Every fourth round the y values are truncated to multiples of 8 (-5 / 8 * 8 is 0), which
        // makes horizontal edges and repeated rows common.
        for (Point& p : points) p = {coordinate(), round % 4 == 0 ? coordinate() / 8 * 8 : coordinate()};
        // Make returns an empty result for the shapes the walker refuses; those rounds are skipped
        // and not counted.
        auto rows = TwoEdgePolygonRows::Make(points);
        if (!rows) continue;
        ++accepted;
        Bitmap32 want(40, 40), got(40, 40);
        // want ends with 2 wherever the polygon lies, the same value the walk writes into got, so
        // the rows compare directly.
        FillPolygon(want, points, PolygonFill::Alternate, 1);
        FillPolygon(want, points, PolygonFill::Winding, 2);  // either rule, the same pixels
        // Walks [from, end) in random chunks of 1 to 9 rows, each chunk a separate call to walk.
        auto walkPieces = [&](int from, int end) {
            for (int y = from; y < end;) {
                const int to = std::min(end, y + 1 + static_cast<int>(rng() % 9));
                rows->walk(y, to, [&](int row, int left, int right) {
                    // Every span reported must be non-empty, even when it lies off the picture.
                    ASSERT_LT(left, right);
                    if (row < 0 || row >= 40) return;
                    for (int x = std::max(left, 0); x < std::min(right, 40); ++x) got.at(x, row) = 2;
                });
                y = to;
            }
        };
        // The lower part first, then the upper: the second walk starts
        // above where the first ended.
        const int middle =
            rows->top() + static_cast<int>(rng() % static_cast<unsigned>(rows->bottom() - rows->top() + 1));
        // Runs two rows past bottom, so rows below the polygon are asked for as well.
        walkPieces(middle, rows->bottom() + 2);
        // Starts up to two rows above top, so the walker also gets rows above the polygon.
        walkPieces(rows->top() - static_cast<int>(rng() % 3), middle);
        for (int r = 0; r < 40; ++r)
            ASSERT_TRUE(std::equal(got.row(r), got.row(r) + 40, want.row(r))) << "round " << round << " row " << r;
    }
    // At least half of the 3000 rounds must give a walkable shape, so the check is not passed by
    // refusing nearly everything.
    EXPECT_GT(accepted, 1500);
}

// Both colours are the system code for entry 5, resolved to (1, 2, 3); the 4 x 3 fill on a 6 x 4
// canvas leaves column 4 and row 3 as they were.
TEST(PaintGradientTest, CanvasOutsideTheFillIsKeptAndSystemColoursResolve) {
    SystemColorTable system;
    system.set(5, MakeColor(1, 2, 3));
    Bitmap32 canvas(6, 4);
    canvas.clear(MakePixel(9, 9, 9));
    PaintGradient(canvas, kFillHorizontalBands, static_cast<Color>(0x80000005), Rect::FromSize(4, 3),
                  static_cast<Color>(0x80000005), system);
    EXPECT_EQ(canvas.at(0, 0), MakePixel(1, 2, 3));
    EXPECT_EQ(canvas.at(3, 2), MakePixel(1, 2, 3));
    EXPECT_EQ(canvas.at(4, 0), MakePixel(9, 9, 9));
    EXPECT_EQ(canvas.at(0, 3), MakePixel(9, 9, 9));
}

// An empty rectangle must leave the canvas unchanged in each of the three styles tried.
TEST(PaintGradientTest, EmptyRectPaintsNothing) {
    Bitmap32 canvas(3, 3);
    canvas.clear(MakePixel(9, 9, 9));
    for (int style : {0, 2, 10}) PaintGradient(canvas, style, kStart, Rect{}, EndFor(1), kNoSystemColors);
    EXPECT_EQ(canvas.at(0, 0), MakePixel(9, 9, 9));
}

// ---- The show's background -------------------------------------------------

class FixedDesktop : public DesktopCapture {
public:
    // Writes kDesktop only into the top-left 3 x 2 block, clipped to the canvas, and counts its
    // calls.
    void captureDesktop(Bitmap32& canvas) override {
        ++captures;
        for (int y = 0; y < std::min(canvas.height(), 2); ++y)
            for (int x = 0; x < std::min(canvas.width(), 3); ++x) canvas.at(x, y) = kDesktop;
    }
    static constexpr Pixel32 kDesktop = MakePixel(1, 2, 3);
    int captures = 0;
};

// A w x h picture with every pixel set to p.
Bitmap32 Solid(int w, int h, Pixel32 p) {
    Bitmap32 b(w, h);
    b.clear(p);
    return b;
}

constexpr Pixel32 kPicture = MakePixel(200, 100, 50);

// The header's default colours and style 1 make the fill without randomness the step gradient from
// step 0 to 255.
struct BackgroundFixture : ::testing::Test {
    ScriptedRandom random;
    FixedDesktop desktop;
    BackgroundServices services{random, desktop, kNoSystemColors};
    PayloadHeader header;
    BackgroundImages images;
    int loads = 0;
    // Counts calls so tests can check the picture is extracted only when a packed size is set, and
    // only once.
    BackgroundPictureSource loadPicture = [this] {
        ++loads;
        return Solid(2, 2, kPicture);
    };

    BackgroundFixture() {
        header.BackColor1 = kStart;
        header.BackColor2 = EndFor(255);
        header.BackStyle = 1;
    }
};

// The scripted answers are used in order: 1, 2, 3 build colour 1 as (3, 2, 1), so the first answer
// lands in blue and the third in red; 4, 5, 6 build colour 2; 7 gives style 8.
TEST_F(BackgroundFixture, RandomColoursAndStyleAreDrawnInOrder) {
    header.RandomColors = true;
    header.RandomStyle = true;
    random = ScriptedRandom{1, 2, 3, 4, 5, 6, 7};
    // The return value is the new colour 1.
    EXPECT_EQ(SetUpBackgroundColors(header, random), MakeColor(3, 2, 1));
    EXPECT_EQ(header.BackColor1, MakeColor(3, 2, 1));
    EXPECT_EQ(header.BackColor2, MakeColor(6, 5, 4));
    EXPECT_EQ(header.BackStyle, 8);
    // asked records each range requested: six byte draws of 256, then one of 8 for the style.
    EXPECT_EQ(random.asked, (std::vector<int>{256, 256, 256, 256, 256, 256, 8}));
}

TEST_F(BackgroundFixture, WithoutRandomFlagsNothingIsDrawn) {
    header.BackColor1 = static_cast<Color>(0x8000000F);
    // Without the flags colour 1 comes back unchanged, even when it is a system colour code.
    EXPECT_EQ(SetUpBackgroundColors(header, random), static_cast<Color>(0x8000000F));
    EXPECT_EQ(header.BackStyle, 1);
    EXPECT_TRUE(random.asked.empty());
}

TEST_F(BackgroundFixture, RandomStyleStaysWithinOneToEight) {
    header.RandomStyle = true;
    // Style is the answer plus one: answer 0 gives 1 and answer 7 gives 8.
    for (auto [answer, style] : {std::pair{0, 1}, std::pair{7, 8}}) {
        random = ScriptedRandom{answer};
        SetUpBackgroundColors(header, random);
        EXPECT_EQ(header.BackStyle, style);
        EXPECT_EQ(random.asked, std::vector<int>{8});
    }
}

// No desktop flag and no packed picture size: the result is a 4 x 256 gradient, with step 0 on the
// first row and step 255 on the last.
TEST_F(BackgroundFixture, FillWithoutPicture) {
    PaintBackground(header, 4, 256, services, loadPicture, images);
    EXPECT_EQ(images.BackgroundBitmap.width(), 4);
    EXPECT_EQ(images.BackgroundBitmap.at(0, 0), StepPixel(0));
    EXPECT_EQ(images.BackgroundBitmap.at(3, 255), StepPixel(255));
    EXPECT_FALSE(images.BackgroundPicture);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(desktop.captures, 0);
}

// The 2 x 2 picture is tiled over a 5 x 3 canvas, so even the corner (4, 2) is covered; the
// picture is kept in the images.
TEST_F(BackgroundFixture, DesktopCaptureReplacesTheFillAndThePictureGoesOver) {
    header.BackDesktop = true;
    header.BackPicturePackedSize = 10;
    header.BackPictureMode = kBackPictureTile;
    PaintBackground(header, 5, 3, services, loadPicture, images);
    EXPECT_EQ(desktop.captures, 1);
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(images.BackgroundPicture);
    EXPECT_EQ(images.BackgroundPicture->width(), 2);
    EXPECT_EQ(images.BackgroundBitmap.at(4, 2), kPicture);  // the tiles cover everything
}

// Only (0, 0) shows the desktop, because the picture is centred at (1, 0).
TEST_F(BackgroundFixture, DesktopCapturedUnderPictureWhereNotCovered) {
    header.BackDesktop = true;
    header.BackPicturePackedSize = 10;
    header.BackPictureMode = 2;  // centred: (5 - 2) / 2 = 1, (3 - 2) / 2 = 0
    PaintBackground(header, 5, 3, services, loadPicture, images);
    EXPECT_EQ(images.BackgroundBitmap.at(0, 0), FixedDesktop::kDesktop);
    EXPECT_EQ(images.BackgroundBitmap.at(1, 0), kPicture);
    EXPECT_EQ(images.BackgroundBitmap.at(4, 2), MakePixel(0, 0, 0));  // beyond the captured screen
}

// The error from the picture source is not caught: it comes out of PaintBackground.
TEST_F(BackgroundFixture, PictureThatCannotLoadFailsThePainting) {
    header.BackPicturePackedSize = 10;
    BackgroundPictureSource failing = []() -> Bitmap32 { throw PictureLoadError("broken"); };
    EXPECT_THROW(PaintBackground(header, 4, 4, services, failing, images), PictureLoadError);
}

// The first PaintBackground loads and keeps the picture; the repaint must reuse it.
TEST_F(BackgroundFixture, PerItemRepaintDrawsNewColoursAndRedrawsThePicture) {
    header.BackPicturePackedSize = 10;
    header.BackPictureMode = 2;
    PaintBackground(header, 6, 4, services, loadPicture, images);
    header.BackPerItem = true;
    header.RandomColors = true;
    // Each colour takes three answers, and the third answer (9) lands in red.
    random = ScriptedRandom{0, 0, 9, 0, 0, 9};  // both colours red 9
    EXPECT_TRUE(RepaintBackgroundForItem(header, random, kNoSystemColors, images));
    EXPECT_EQ(images.BackgroundBitmap.width(), 6);
    EXPECT_EQ(images.BackgroundBitmap.at(0, 0), MakePixel(9, 0, 0));
    // The kept 2 x 2 picture is centred again at ((6 - 2) / 2, (4 - 2) / 2) = (2, 1).
    EXPECT_EQ(images.BackgroundBitmap.at(2, 1), kPicture);
    EXPECT_EQ(loads, 1);  // the kept picture, not a new extraction
}

TEST_F(BackgroundFixture, PerItemRepaintOnlyWhenAskedAndNotOverTheDesktop) {
    // Per-item off, and per-item on over a captured desktop: both must be refused without drawing
    // colours or touching the bitmap.
    for (auto [perItem, fromDesktop] : {std::pair{false, false}, std::pair{true, true}}) {
        header.BackPerItem = perItem;
        header.BackDesktop = fromDesktop;
        header.RandomColors = true;
        images.BackgroundBitmap = Solid(2, 2, MakePixel(5, 5, 5));
        random = ScriptedRandom{};
        EXPECT_FALSE(RepaintBackgroundForItem(header, random, kNoSystemColors, images));
        EXPECT_TRUE(random.asked.empty());
        EXPECT_EQ(images.BackgroundBitmap.at(1, 1), MakePixel(5, 5, 5));
    }
}

// ---- The background picture ------------------------------------------------

constexpr Pixel32 kGround = MakePixel(0, 0, 0);

// A picture whose pixels all differ: (x, y) has red 10x, green 10y.
Bitmap32 Numbered(int w, int h) {
    // Red 10x stays below 256 for x up to 25, more than any width used here.
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.at(x, y) = MakePixel(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 77);
    return b;
}

TEST(PaintBackgroundPictureTest, TilesFromTheCornerAndCutAtTheEdges) {
    Bitmap32 canvas = Solid(8, 5, kGround);
    // Canvas pixel (7, 4) maps to picture pixel (7 % 3, 4 % 2) = (1, 0), and (5, 3) maps to (2,
    // 1).
    PaintBackgroundPicture(canvas, 8, 5, kBackPictureTile, Numbered(3, 2));
    for (auto [x, y, px, py] : {std::array{0, 0, 0, 0}, {2, 1, 2, 1}, {3, 0, 0, 0}, {7, 4, 1, 0}, {5, 3, 2, 1}})
        EXPECT_EQ(canvas.at(x, y), Numbered(3, 2).at(px, py)) << "at (" << x << ", " << y << ")";
}

TEST(PaintBackgroundPictureTest, TilesStayInsideTheWindowSize) {
    Bitmap32 canvas = Solid(8, 5, kGround);
    // The window size 3 x 2 passed in limits the tiles, though the canvas is 8 x 5.
    PaintBackgroundPicture(canvas, 3, 2, kBackPictureTile, Numbered(3, 2));
    EXPECT_EQ(canvas.at(3, 0), kGround);
    EXPECT_EQ(canvas.at(0, 2), kGround);
}

TEST(PaintBackgroundPictureTest, CentredAtOwnSize) {
    Bitmap32 canvas = Solid(9, 6, kGround);
    PaintBackgroundPicture(canvas, 9, 6, 2, Numbered(4, 3));  // at ((9 - 4) / 2, (6 - 3) / 2) = (2, 1)
    EXPECT_EQ(canvas.at(1, 1), kGround);
    EXPECT_EQ(canvas.at(2, 1), Numbered(4, 3).at(0, 0));
    EXPECT_EQ(canvas.at(5, 3), Numbered(4, 3).at(3, 2));
    EXPECT_EQ(canvas.at(6, 3), kGround);
    EXPECT_EQ(canvas.at(5, 4), kGround);
}

TEST(PaintBackgroundPictureTest, CentredPictureTooLargeIsFittedAndCentred) {
    // 20 x 10 into 10 x 10: FitRect gives (0, 2, 10, 7).
    for (int mode : {int{kBackPictureFit}, 2, -3}) {
        Bitmap32 canvas = Solid(10, 10, kGround);
        PaintBackgroundPicture(canvas, 10, 10, mode, Solid(20, 10, kPicture));
        EXPECT_EQ(canvas.at(0, 1), kGround) << "mode " << mode;
        // Rows 2..6 hold the picture; rows 1 and 7 stay as the ground.
        EXPECT_EQ(canvas.at(0, 2), kPicture) << "mode " << mode;
        EXPECT_EQ(canvas.at(9, 6), kPicture) << "mode " << mode;
        EXPECT_EQ(canvas.at(9, 7), kGround) << "mode " << mode;
    }
}

TEST(PaintBackgroundPictureTest, OnePixelWiderStillCountsAsFittingWhenCentred) {
    // (10 - 11) / 2 truncates to 0: drawn at (0, 3) at its own size, cut.
    Bitmap32 canvas = Solid(10, 10, kGround);
    // The 11-pixel-wide picture is cut at column 9, so canvas (9, 6) shows picture (9, 3).
    PaintBackgroundPicture(canvas, 10, 10, 2, Numbered(11, 4));
    EXPECT_EQ(canvas.at(0, 3), Numbered(11, 4).at(0, 0));
    EXPECT_EQ(canvas.at(9, 6), Numbered(11, 4).at(9, 3));
    EXPECT_EQ(canvas.at(0, 2), kGround);
    EXPECT_EQ(canvas.at(0, 7), kGround);
}

TEST(PaintBackgroundPictureTest, FittedPictureIsMadeOpaque) {
    Bitmap32 canvas = Solid(4, 4, kGround);
    // A fully transparent source pixel is checked so that the alpha of the drawn result is the
    // thing under test.
    PaintBackgroundPicture(canvas, 4, 4, kBackPictureFit, Solid(2, 2, MakePixel(200, 100, 50, 0)));
    EXPECT_EQ(canvas.at(1, 1), MakePixel(0, 0, 0, 255));  // transparent black made opaque
}

TEST(PaintBackgroundPictureTest, EmptyPictureOrWindowDrawsNothing) {
    for (int mode : {0, 1, 2}) {
        Bitmap32 canvas = Solid(4, 4, kGround);
        // An empty picture, then a 0 x 0 window, each in modes 0 to 2.
        PaintBackgroundPicture(canvas, 4, 4, mode, Bitmap32());
        PaintBackgroundPicture(canvas, 0, 0, mode, Solid(2, 2, kPicture));
        EXPECT_EQ(canvas.at(0, 0), kGround) << "mode " << mode;
    }
}

// ---- Loading the picture from the payload ----------------------------------

class RecordingLoader : public PictureLoader {
public:
    // Records the path and the file's bytes at the moment of the call, so the test can check what
    // was extracted, and returns a 3 x 1 picture.
    Picture load(const std::filesystem::path& path) override {
        loadedPath = path;
        loadedBytes = testing::ReadFile(path);
        Picture p;
        p.bitmap = Solid(3, 1, kPicture);
        return p;
    }
    std::filesystem::path loadedPath;
    std::vector<uint8_t> loadedBytes;
};

TEST(LoadBackgroundPictureTest, InflatesTheMemberUnderItsNameAndDecodesIt) {
    testing::TempDir dir;
    const auto bytes = testing::PatternBytes(3000);
    PayloadContent content;
    content.header.BackPictureExt = ".PNG";
    content.backPicture = CompressMember(bytes);
    std::ostringstream payload;
    // The 100 bytes before the payload stand for the program, so the payload sits at an offset in
    // the file.
    payload << std::string(100, 'x');  // the program in front
    PayloadHeader header = WritePayload(content, payload);
    const auto program = dir / "show.scr";
    const std::string all = payload.str();
    testing::WriteFile(program, std::vector<uint8_t>(all.begin(), all.end()));

    RecordingLoader loader;
    // The full file size is passed so the payload, written after the 100 leading bytes, can be
    // located.
    Bitmap32 picture = LoadBackgroundPicture(program, static_cast<int64_t>(all.size()), header, dir.path(), loader);
    EXPECT_EQ(picture.width(), 3);
    // The member is written as SSBG followed by the extension exactly as stored, case kept.
    EXPECT_EQ(loader.loadedPath, dir / "SSBG.PNG");
    // The inflated member must match the 3000 original bytes.
    EXPECT_EQ(loader.loadedBytes, bytes);
}

TEST(LoadBackgroundPictureTest, UnsafeExtensionFails) {
    testing::TempDir dir;
    PayloadHeader header;
    header.BackPictureExt = "/../x";
    header.BackPicturePackedSize = 1;
    RecordingLoader loader;
    // The extension holds path separators and "..", so loading must throw before the loader is
    // ever called.
    EXPECT_THROW(LoadBackgroundPicture(dir / "none.scr", 0, header, dir.path(), loader), PictureLoadError);
    EXPECT_TRUE(loader.loadedPath.empty());
}

}  // namespace
}  // namespace kestrel
