/*
 * Tests ComposeOnFrame, which draws an item's picture, scaled to a rectangle, into the frame. It
 * can draw through a mask whose blue byte becomes opacity, and can force the picture opaque first.
 * The file also tests ApplyMask and ApplyPictureFlags, which handle masks and the mirror, flip and
 * grey flags. Hand-made cases fix exact pixel values and clipping. A randomised sweep then
 * requires the fast ComposeOnFrame to equal ComposeOnFrameReference, both on the frame and on the
 * picture, because makeOpaque writes into the picture itself. UntouchedOutside backs each clipping
 * check.
 */
#include "display/compose.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "payload/format.h"
#include "support/pictures.h"

namespace kestrel {
namespace {

using testing::Filled;

constexpr Pixel32 kRed = MakePixel(255, 0, 0);
constexpr Pixel32 kWhite = MakePixel(255, 255, 255);
constexpr Pixel32 kBlack = MakePixel(0, 0, 0);

// Every pixel of `frame` outside `rect` still equals `color`.
::testing::AssertionResult UntouchedOutside(const Bitmap32& frame, const Rect& rect, Pixel32 color) {
    // The whole frame is scanned, not just a border, so a stray write anywhere outside rect fails.
    // With an empty rect such as {}, every pixel must keep its colour.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (!rect.contains(x, y) && frame.at(x, y) != color)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") changed to " << std::hex << frame.at(x, y);
    return ::testing::AssertionSuccess();
}

// Picture and mask are each one colour, so stretching them to the 8 x 5 rect cannot change the
// expected value. In the grey case, blue 128 becomes opacity 128, and white 255 over black 0 gives
// 255 x 128 / 255 = 128.
TEST(ComposeOnFrame, MaskBrightnessBecomesThePictureOpacity) {
    // A white picture over a black frame: what shows is the mask's level.
    struct Case {
        const char* name;
        bool hasMask;
        Pixel32 maskColor;
        Pixel32 expected;
    } cases[] = {
        {"no mask", false, 0, kWhite},
        {"white mask keeps the picture", true, kWhite, kWhite},
        {"black mask shows the frame", true, kBlack, kBlack},
        {"grey mask blends", true, MakePixel(0, 0, 128), MakePixel(128, 128, 128)},
        // Only the blue byte counts.
        {"red mask is black", true, kRed, kBlack},
    };
    const Rect rect{3, 2, 11, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap32 picture = Filled(4, 3, kWhite);
        Bitmap32 mask = Filled(2, 2, c.maskColor);
        Bitmap32 frame = Filled(16, 10, kBlack);
        // A null mask means no masking, so the picture shows at full opacity.
        ComposeOnFrame(picture, frame, rect, true, c.hasMask ? &mask : nullptr);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) ASSERT_EQ(frame.at(x, y), c.expected) << x << "," << y;
        EXPECT_TRUE(UntouchedOutside(frame, rect, kBlack));
    }
}

TEST(ComposeOnFrame, AnEmptyMaskHidesThePicture) {
    Bitmap32 picture = Filled(4, 4, kWhite);
    // A default-constructed, empty mask is not the same as no mask: it hides the whole picture, so
    // the frame stays red.
    Bitmap32 emptyMask;
    Bitmap32 frame = Filled(8, 8, kRed);
    ComposeOnFrame(picture, frame, {0, 0, 8, 8}, true, &emptyMask);
    EXPECT_TRUE(UntouchedOutside(frame, {}, kRed));
}

TEST(ComposeOnFrame, OutsideTheFrameAndHalfOutside) {
    Bitmap32 picture = Filled(4, 4, kWhite);
    Bitmap32 frame = Filled(8, 8, kRed);
    // The rect starts beyond the 8 x 8 frame, so nothing is drawn and nothing outside the frame is
    // touched.
    ComposeOnFrame(picture, frame, {20, 20, 30, 30}, true, nullptr);
    EXPECT_TRUE(UntouchedOutside(frame, {}, kRed));

    // A larger-than-screen picture placed at negative coordinates is cropped.
    ComposeOnFrame(picture, frame, {-4, -4, 4, 4}, true, nullptr);
    // The 4 x 4 picture stretched to 8 x 8 at (-4, -4) leaves only its lower-right quarter
    // visible, covering frame pixels 0..3 on each axis.
    EXPECT_EQ(frame.at(0, 0), kWhite);
    EXPECT_EQ(frame.at(3, 3), kWhite);
    EXPECT_TRUE(UntouchedOutside(frame, {0, 0, 4, 4}, kRed));
}

TEST(ComposeOnFrame, TransparencyOfAGifSurvivesOnlyWithoutMakeOpaque) {
    // Left column transparent (its colour is the background colour the GIF
    // took, green), right column opaque blue; drawn at its own size.
    auto gif = [] {
        Bitmap32 b(2, 1);
        b.at(0, 0) = MakePixel(0, 255, 0, 0);
        b.at(1, 0) = MakePixel(0, 0, 255);
        return b;
    };
    // The rect is 2 x 1, the picture's own size, so no scaling mixes the two columns.
    const Rect rect{1, 1, 3, 2};

    Bitmap32 picture = gif();
    Bitmap32 frame = Filled(4, 3, kRed);
    // Without makeOpaque the alpha-0 left pixel leaves the red frame showing, and the opaque blue
    // pixel replaces its frame pixel.
    ComposeOnFrame(picture, frame, rect, false, nullptr);
    EXPECT_EQ(frame.at(1, 1), kRed);
    EXPECT_EQ(frame.at(2, 1), MakePixel(0, 0, 255));
    EXPECT_EQ(PixelA(picture.at(0, 0)), 0) << "the picture itself is left as it was";

    // Fresh picture and frame, so the second call starts from the same transparent pixel and red
    // background.
    picture = gif();
    frame = Filled(4, 3, kRed);
    // With makeOpaque the left pixel's alpha is set to 255 in the picture itself, so its stored
    // green appears on the frame.
    ComposeOnFrame(picture, frame, rect, true, nullptr);
    EXPECT_EQ(frame.at(1, 1), MakePixel(0, 255, 0));
    EXPECT_EQ(PixelA(picture.at(0, 0)), 255) << "making it opaque changes the item's picture";
}

TEST(ComposeOnFrame, HalfTransparentPixelsWeighTwice) {
    // Drawn into a transparent layer first, a pixel of alpha 128 keeps about
    // half its colour, and that layer pixel is blended at alpha 128 again.
    Bitmap32 picture = Filled(1, 1, MakePixel(255, 255, 255, 128));
    Bitmap32 frame = Filled(1, 1, kBlack);
    ComposeOnFrame(picture, frame, {0, 0, 1, 1}, false, nullptr);
    // 255 * 128 / 255 = 128 in the layer; 128 * 128 / 255 = 64.25 on the frame.
    EXPECT_EQ(frame.at(0, 0), MakePixel(64, 64, 64));
}

// Pictures and masks with every kind of alpha, for comparing the fast
// composition with the full-frame one.
Bitmap32 RandomPicture(std::mt19937& rng, int w, int h, int alphaKind) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // alphaKind 0 gives all opaque pixels, 1 gives only 0 or 255, and 2 gives any alpha
            // byte. The colour bytes are always random.
            const uint32_t a = alphaKind == 0 ? 255 : alphaKind == 1 ? (rng() % 2 ? 255 : 0) : rng() & 0xFF;
            b.at(x, y) = (rng() & 0x00FFFFFF) | a << 24;
        }
    return b;
}

TEST(ComposeOnFrame, MatchesTheFullFrameComposition) {
    const Rect rects[] = {
        {5, 4, 25, 18},      // inside, enlarged
        {-7, -3, 12, 9},     // over the top-left corner
        {20, 10, 45, 40},    // over the bottom-right corner
        {-10, -10, 50, 40},  // larger than the frame on every side
        {10, 8, 13, 10},     // reduced
        {40, 0, 50, 10},     // wholly outside
    };
    std::mt19937 rng(11);
    // Every combination is run: 3 alpha kinds x 3 mask kinds x 2 makeOpaque values x 6 rects, i.e.
    // 108 comparisons.
    for (int alphaKind = 0; alphaKind < 3; ++alphaKind)
        for (int maskKind = 0; maskKind < 3; ++maskKind)  // none, a picture, an empty one
            for (bool makeOpaque : {false, true})
                for (const Rect& rect : rects) {
                    SCOPED_TRACE("alpha " + std::to_string(alphaKind) + " mask " + std::to_string(maskKind) +
                                 " opaque " + std::to_string(makeOpaque) + " rect " + std::to_string(rect.left) + "," +
                                 std::to_string(rect.top));
                    const Bitmap32 picture = RandomPicture(rng, 9, 7, alphaKind);
                    // Mask kind 2 passes a pointer to an empty bitmap, which behaves differently
                    // from the null pointer of kind 0.
                    const Bitmap32 mask = maskKind == 1 ? RandomPicture(rng, 5, 6, 0) : Bitmap32();
                    const Bitmap32 frame = RandomPicture(rng, 32, 24, 2);

                    // Each path gets its own clones, because the frame is drawn into and
                    // makeOpaque can rewrite the picture. The originals therefore give both paths
                    // identical input.
                    Bitmap32 fastPicture = picture.clone(), fastFrame = frame.clone();
                    Bitmap32 refPicture = picture.clone(), refFrame = frame.clone();
                    const Bitmap32* maskArg = maskKind == 0 ? nullptr : &mask;
                    ComposeOnFrame(fastPicture, fastFrame, rect, makeOpaque, maskArg);
                    ComposeOnFrameReference(refPicture, refFrame, rect, makeOpaque, maskArg);
                    for (int y = 0; y < frame.height(); ++y)
                        for (int x = 0; x < frame.width(); ++x)
                            ASSERT_EQ(fastFrame.at(x, y), refFrame.at(x, y)) << x << "," << y;
                    // The picture is compared as well, since makeOpaque changes it and both paths
                    // must change it the same way.
                    for (int y = 0; y < picture.height(); ++y)
                        for (int x = 0; x < picture.width(); ++x) ASSERT_EQ(fastPicture.at(x, y), refPicture.at(x, y));
                }
}

// The 2 x 1 mask is smaller than the 3 x 2 layer. Layer pixels under the mask take the mask's blue
// byte as alpha, ignoring its red, green and alpha. Pixels beyond the mask get alpha 0. Colour
// bytes are never changed.
TEST(ApplyMask, BlueBecomesAlphaAndMissingPixelsAreTransparent) {
    Bitmap32 layer = Filled(3, 2, MakePixel(10, 20, 30, 40));
    Bitmap32 maskLayer(2, 1);
    maskLayer.at(0, 0) = MakePixel(1, 2, 200, 7);
    maskLayer.at(1, 0) = MakePixel(255, 255, 0);
    ApplyMask(layer, maskLayer);
    EXPECT_EQ(layer.at(0, 0), MakePixel(10, 20, 30, 200));
    EXPECT_EQ(layer.at(1, 0), MakePixel(10, 20, 30, 0));
    EXPECT_EQ(layer.at(2, 0), MakePixel(10, 20, 30, 0));
    EXPECT_EQ(layer.at(0, 1), MakePixel(10, 20, 30, 0));
}

TEST(ApplyPictureFlags, MirrorAndFlip) {
    // 0 1 2
    // 3 4 5
    auto numbered = [] {
        Bitmap32 b(3, 2);
        // Each pixel's blue byte holds its index 0..5, so PixelB reads back where a pixel moved
        // to.
        for (int i = 0; i < 6; ++i) b.at(i % 3, i / 3) = MakePixel(0, 0, static_cast<uint8_t>(i));
        return b;
    };
    struct Case {
        int32_t flags;
        int expected[6];
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5}},
        {kPictureMirror, {2, 1, 0, 5, 4, 3}},
        {kPictureFlip, {3, 4, 5, 0, 1, 2}},
        {kPictureMirror | kPictureFlip, {5, 4, 3, 2, 1, 0}},  // a half turn
        {8 | 16, {0, 1, 2, 3, 4, 5}},                         // unknown bits
    };
    for (const auto& c : cases) {
        Bitmap32 b = numbered();
        ApplyPictureFlags(b, c.flags);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelB(b.at(i % 3, i / 3)), c.expected[i]) << "flags " << c.flags;
    }
}

// The cases fit grey = 0.1 R + 0.6 G + 0.3 B, rounded half to even. For example, blue 5 gives 1.5,
// which becomes 2, while blue 15 gives 4.5, which becomes 4. For (100, 50, 10) the sum is 10 + 30
// + 3 = 43.
TEST(ApplyPictureFlags, GreyWeighsBlueGreenRedAndRoundsHalvesToEven) {
    struct Case {
        Pixel32 in;
        uint8_t grey;
    } cases[] = {
        {MakePixel(0, 0, 5), 2},       // 1.5 -> 2
        {MakePixel(0, 0, 15), 4},      // 4.5 -> 4
        {MakePixel(5, 0, 0), 0},       // 0.5 -> 0
        {MakePixel(15, 0, 0), 2},      // 1.5 -> 2
        {MakePixel(0, 1, 0), 1},       // 0.6 -> 1
        {MakePixel(100, 50, 10), 43},  // 3 + 30 + 10
        {MakePixel(255, 255, 255), 255},
    };
    for (const auto& c : cases) {
        // Alpha 0x7F must survive the grey conversion. Adding the mirror flag, which cannot move
        // the only pixel of a 1 x 1 picture, checks that grey still applies when combined with
        // another flag.
        Bitmap32 b = Filled(1, 1, (c.in & 0x00FFFFFF) | 0x7F000000);
        ApplyPictureFlags(b, kPictureGrey | kPictureMirror);
        EXPECT_EQ(b.at(0, 0), MakePixel(c.grey, c.grey, c.grey, 0x7F)) << std::hex << c.in;
    }
}

}  // namespace
}  // namespace kestrel
