// Our GIF decoding and composing against ImageMagick's: each fixture was
// made and coalesced by tests/fixtures/gif/make.sh, which stored every
// composed frame as raw RGBA.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/native_picture_loader.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

// The fixture directory is built from a path the build defines.
const std::filesystem::path kGifDir = std::filesystem::path(KESTREL_FIXTURES_DIR) / "gif";

struct OracleCase {
    std::string name;
    std::vector<int> delaysMs;
    std::optional<uint16_t> loopCount;  // as stored: ImageMagick's -loop 3 stores 2 repeats
    // Every raw frame's interlace flag must equal this value.
    bool interlaced;
};

class GifOracleTest : public ::testing::TestWithParam<OracleCase> {};

TEST_P(GifOracleTest, EveryFrameMatchesTheCoalescedFrame) {
    const OracleCase& c = GetParam();
    Picture picture = NativePictureLoader().load(kGifDir / (c.name + ".gif"));
    ASSERT_TRUE(picture.gif);
    const GifFrames& gif = *picture.gif;
    const std::vector<uint8_t> expected = testing::ReadFile(kGifDir / (c.name + ".rgba"));
    // A composed frame takes 4 bytes per pixel. The .rgba file holds all frames one after another,
    // so its size must be the frame count times this, and that is checked before anything is
    // indexed.
    const size_t frameBytes = size_t(gif.width) * size_t(gif.height) * 4;
    ASSERT_EQ(expected.size(), frameBytes * gif.frames.size());

    std::vector<int> delays;
    // Delays are compared as a whole list, so "dispose" must read 100, 200, 0 and 50, with its
    // third delay kept at 0.
    for (int i = 0; i < gif.frameCount(); ++i) delays.push_back(gif.delayMs(i));
    EXPECT_EQ(delays, c.delaysMs);
    EXPECT_EQ(gif.loopCount, c.loopCount);
    for (const GifRawFrame& f : gif.frames) EXPECT_EQ(f.interlaced, c.interlaced);

    GifCompositor compositor(gif);
    EXPECT_EQ(picture.bitmap.width(), gif.width);
    for (int i = 0; i < gif.frameCount(); ++i) {
        const Bitmap32& ours = compositor.compose(i);
        int mismatches = 0;
        for (int y = 0; y < gif.height; ++y)
            for (int x = 0; x < gif.width; ++x) {
                // Offset = the frame's start plus (y × width + x) × 4. px[0..3] are red, green,
                // blue and alpha.
                const uint8_t* px = &expected[frameBytes * size_t(i) + (size_t(y) * size_t(gif.width) + size_t(x)) * 4];
                const Pixel32 got = ours.at(x, y);
                // Where ImageMagick has nothing, only the alpha counts.
                const Pixel32 want = px[3] == 0 ? 0 : MakePixel(px[0], px[1], px[2], px[3]);
                // Any pixel of ours with zero alpha also counts as 0, so fully transparent pixels
                // match whatever colour they hold.
                const Pixel32 have = PixelA(got) == 0 ? 0 : got;
                // Every mismatch is counted, but only the first five of each frame are reported.
                if (have != want && mismatches++ < 5)
                    ADD_FAILURE() << "frame " << i << " at (" << x << ", " << y << "): " << std::hex << have
                                  << " instead of " << want;
            }
        EXPECT_EQ(mismatches, 0) << "frame " << i;
        // The first composed frame must equal the bitmap the loader returned with the picture.
        if (i == 0) {
            for (int y = 0; y < gif.height; ++y)
                for (int x = 0; x < gif.width; ++x) ASSERT_EQ(picture.bitmap.at(x, y), ours.at(x, y));
        }
    }
}

// Each case's name is the fixture's base name and also the test's name. "previous_first" expects a
// stored loop count of 2, as the loopCount note explains.
INSTANTIATE_TEST_SUITE_P(ImageMagick, GifOracleTest,
                         ::testing::Values(OracleCase{"dispose", {100, 200, 0, 50}, 0, false},
                                           OracleCase{"previous_first", {30, 30, 30}, 2, false},
                                           OracleCase{"interlaced", {70, 70}, 0, true}),
                         [](const ::testing::TestParamInfo<OracleCase>& paramInfo) { return paramInfo.param.name; });

}  // namespace
}  // namespace kestrel
