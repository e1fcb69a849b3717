#include "codecs/native_picture_loader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "codecs/decoders.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

const std::filesystem::path kPictures = std::filesystem::path(KESTREL_FIXTURES_DIR) / "pictures";

TEST(PictureFormatTest, ExtensionsSelectTheirReaderInAnyCase) {
    struct Case {
        const char* ext;
        std::optional<PictureFormat> format;
    };
    const Case cases[] = {
        {".bmp", PictureFormat::Bmp},
        {"DIB", PictureFormat::Bmp},
        {".Rle", PictureFormat::Bmp},
        {".ico", PictureFormat::Icon},
        {".WMF", PictureFormat::Metafile},
        {"emf", PictureFormat::Metafile},
        {".jpg", PictureFormat::Jpeg},
        {".JPE", PictureFormat::Jpeg},
        {".jpeg", PictureFormat::Jpeg},
        {".jfif", PictureFormat::Jpeg},
        {".GIF", PictureFormat::Gif},
        {".png", PictureFormat::Png},
        {".tif", PictureFormat::Tiff},
        {".TIFF", PictureFormat::Tiff},
        {".fax", PictureFormat::Tiff},
        {"", std::nullopt},
        {".", std::nullopt},
        {".webp", std::nullopt},
        {".jpgx", std::nullopt},
        {"..jpg", std::nullopt},
        {".swf", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureFormatForExtension(c.ext), c.format) << c.ext;
}

// The fixtures are the same 32 × 16 picture of four quadrants. Each case
// gives the colour expected at the centre of each quadrant (top left, top
// right, bottom left, bottom right) and how far a channel may be off (lossy
// formats).
struct FixtureCase {
    std::string file;
    Pixel32 quadrant[4];
    int tolerance;
};

constexpr Pixel32 kRed = MakePixel(255, 0, 0), kLime = MakePixel(0, 255, 0), kBlue = MakePixel(0, 0, 255),
                  kWhite = MakePixel(255, 255, 255), kBlack = MakePixel(0, 0, 0);
constexpr Pixel32 Grey(uint8_t v, uint8_t a = 255) { return MakePixel(v, v, v, a); }

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsTheQuadrantsUpright) {
    const FixtureCase& c = GetParam();
    Picture picture = NativePictureLoader().load(kPictures / c.file);
    ASSERT_EQ(picture.bitmap.width(), 32);
    ASSERT_EQ(picture.bitmap.height(), 16);
    const int centres[4][2] = {{8, 4}, {24, 4}, {8, 12}, {24, 12}};
    for (int q = 0; q < 4; ++q) {
        const Pixel32 got = picture.bitmap.at(centres[q][0], centres[q][1]);
        const Pixel32 want = c.quadrant[q];
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
            EXPECT_LE(std::abs(a - b), c.tolerance)
                << "quadrant " << q << " byte " << shift / 8 << ": " << std::hex << got << " vs " << want;
        }
    }
}

// Asked to cover a quarter of its size, a JPEG is read at a quarter (the
// smallest of libjpeg's scales that covers it), upright, its colours where
// they were; the other formats are read whole. Every one says its own size.
TEST_P(FixtureTest, ReadReducedToCoverAQuarter) {
    const FixtureCase& c = GetParam();
    std::vector<PixelSize> asked;
    const Picture picture = NativePictureLoader().loadScaled(kPictures / c.file, [&](PixelSize full) {
        asked.push_back(full);
        return PixelSize{8, 4};
    });
    const bool jpeg = c.file.starts_with("jpeg");
    EXPECT_EQ(asked, (jpeg ? std::vector<PixelSize>{{32, 16}} : std::vector<PixelSize>{}));
    EXPECT_EQ(picture.fullSize, (PixelSize{32, 16}));
    const int scale = jpeg ? 4 : 1;
    ASSERT_EQ(picture.bitmap.width(), 32 / scale);
    ASSERT_EQ(picture.bitmap.height(), 16 / scale);
    const int centres[4][2] = {{8, 4}, {24, 4}, {8, 12}, {24, 12}};
    for (int q = 0; q < 4; ++q) {
        const Pixel32 got = picture.bitmap.at(centres[q][0] / scale, centres[q][1] / scale);
        const Pixel32 want = c.quadrant[q];
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
            EXPECT_LE(std::abs(a - b), c.tolerance + (jpeg ? 10 : 0))
                << "quadrant " << q << " byte " << shift / 8 << ": " << std::hex << got << " vs " << want;
        }
    }
}

std::vector<FixtureCase> AllFixtures() {
    std::vector<FixtureCase> cases = {
        {"jpeg_rgb.jpg", {kRed, kLime, kBlue, kWhite}, 6},
        {"jpeg_progressive.jpg", {kRed, kLime, kBlue, kWhite}, 6},
        {"jpeg_grey.jpg", {Grey(0), Grey(84), Grey(171), Grey(255)}, 4},
        {"jpeg_cmyk.jpg", {kRed, kLime, kBlue, kWhite}, 8},
        {"png_rgb8.png", {kRed, kLime, kBlue, kWhite}, 0},
        {"png_rgb16.png", {kRed, kLime, kBlue, kWhite}, 0},
        {"png_rgba8.png", {MakePixel(255, 0, 0, 0), kLime, kBlue, MakePixel(255, 255, 255, 128)}, 0},
        {"png_rgba16.png", {MakePixel(255, 0, 0, 0), kLime, kBlue, MakePixel(255, 255, 255, 128)}, 0},
        {"png_palette.png", {kRed, kLime, kBlue, kWhite}, 0},
        {"png_interlaced.png", {kRed, kLime, kBlue, kWhite}, 0},
        {"png_grey8.png", {Grey(0), Grey(84), Grey(171), Grey(255)}, 1},
        {"png_grey1.png", {kBlack, kWhite, kWhite, kBlack}, 0},
        {"png_grey_alpha.png", {Grey(0, 0), Grey(84), Grey(171), Grey(255)}, 1},
        {"tiff_rgb.tif", {kRed, kLime, kBlue, kWhite}, 0},
        {"tiff_lzw.tiff", {kRed, kLime, kBlue, kWhite}, 0},
        {"tiff_g4.fax", {kBlack, kWhite, kWhite, kBlack}, 0},
        {"gif_still.gif", {kRed, kLime, kBlue, kWhite}, 0},
        {"bmp_rgb.bmp", {kRed, kLime, kBlue, kWhite}, 0},
    };
    // Palette transparency: the transparent quadrant's colour is whatever
    // the palette holds there, so only its alpha is checked (tolerance 255
    // on colour is not possible per byte; compare the alpha below instead).
    for (int o = 1; o <= 8; ++o)
        cases.push_back({"jpeg_orient" + std::to_string(o) + ".jpg", {kRed, kLime, kBlue, kWhite}, 6});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, FixtureTest, ::testing::ValuesIn(AllFixtures()),
                         [](const ::testing::TestParamInfo<FixtureCase>& paramInfo) {
                             std::string name = paramInfo.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(PictureLoaderTest, AJpegIsReadAtTheSmallestScaleThatCoversTheWantedSize) {
    struct Case {
        PixelSize stored, wanted;
        int denominator;
    };
    const Case cases[] = {
        {{6000, 4000}, {1620, 1080}, 2},  // fitted on a 1920 x 1080 screen
        {{12000, 8000}, {1620, 1080}, 4},
        {{12000, 8000}, {1500, 1000}, 8},
        {{1920, 1280}, {1620, 1080}, 1},  // a half would not cover it
        {{33, 17}, {5, 3}, 8},            // rounded up: 5 x 3
        {{33, 17}, {6, 3}, 4},
        {{100, 100}, {200, 200}, 1},  // larger than the picture
        {{100, 100}, {0, 0}, 8},
        {{6000, 4000}, {6000, 1}, 1},  // one side decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegScaleDenominator(c.stored, c.wanted), c.denominator)
            << c.stored.width << "x" << c.stored.height << " for " << c.wanted.width << "x" << c.wanted.height;

    // A picture smaller than its place is read whole; an EXIF-turned one is
    // asked about, and reduced by, its upright size.
    const Picture whole = NativePictureLoader().loadScaled(kPictures / "jpeg_rgb.jpg", [](PixelSize full) {
        return PixelSize{full.width * 2, full.height * 2};
    });
    EXPECT_EQ(whole.bitmap.width(), 32);
    const Picture turned = NativePictureLoader().loadScaled(kPictures / "jpeg_orient6.jpg", [](PixelSize full) {
        EXPECT_EQ(full, (PixelSize{32, 16}));
        return PixelSize{4, 2};
    });
    EXPECT_EQ(turned.bitmap.width(), 4);
    EXPECT_EQ(turned.bitmap.height(), 2);
    EXPECT_EQ(turned.fullSize, (PixelSize{32, 16}));
}

TEST(PictureLoaderTest, PaletteTransparencyAndAssociatedAlphaGiveStraightAlpha) {
    NativePictureLoader loader;
    Picture trns = loader.load(kPictures / "png_palette_trns.png");
    EXPECT_EQ(PixelA(trns.bitmap.at(8, 4)), 0);
    EXPECT_EQ(trns.bitmap.at(24, 12), kWhite);
    // libtiff premultiplies; the loader hands back the straight colour.
    Picture tiff = loader.load(kPictures / "tiff_rgba.tif");
    EXPECT_EQ(PixelA(tiff.bitmap.at(8, 4)), 0);
    EXPECT_EQ(tiff.bitmap.at(24, 12), MakePixel(255, 255, 255, 128));
    EXPECT_EQ(tiff.bitmap.at(24, 4), kLime);
}

TEST(PictureLoaderTest, AStillGifIsAOneFrameAnimation) {
    Picture picture = NativePictureLoader().load(kPictures / "gif_still.gif");
    EXPECT_EQ(picture.format, PictureFormat::Gif);
    ASSERT_TRUE(picture.gif);
    EXPECT_EQ(picture.gif->frameCount(), 1);
    EXPECT_FALSE(picture.gif->isTransparent());
}

// Copies a fixture into a temporary file under `name`, letting `patch`
// change its bytes first.
std::filesystem::path Patched(const testing::TempDir& dir, const std::string& fixture, const std::string& name,
                              const std::function<void(std::vector<uint8_t>&)>& patch) {
    std::vector<uint8_t> bytes = testing::ReadFile(kPictures / fixture);
    patch(bytes);
    testing::WriteFile(dir / name, bytes);
    return dir / name;
}

void PutBe16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PutBe16(b, at, uint16_t(v >> 16)), PutBe16(b, at + 2, uint16_t(v));
}

TEST(PictureLoaderTest, HostileSizesAreRefusedBeforeAnythingIsAllocated) {
    testing::TempDir dir;
    auto setJpegSize = [](uint16_t side) {
        return [side](std::vector<uint8_t>& b) {
            for (size_t i = 2; i + 9 < b.size(); ++i)
                if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
                    PutBe16(b, i + 5, side), PutBe16(b, i + 7, side);
                    return;
                }
            FAIL() << "no SOF marker";
        };
    };
    auto setPngSize = [](uint32_t side) {
        return [side](std::vector<uint8_t>& b) {
            PutBe32(b, 16, side), PutBe32(b, 20, side);
            PutBe32(b, 29, static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));  // IHDR type + data
        };
    };
    auto setGifScreen = [](std::vector<uint8_t>& b) { b[6] = b[7] = b[8] = b[9] = 0xFF; };
    auto setGifFrame = [](std::vector<uint8_t>& b) {
        // The image descriptor follows the header, the global palette and
        // any extensions; giflib's stills from ImageMagick have a GCE.
        for (size_t i = 13; i + 9 < b.size(); ++i)
            if (b[i] == 0x2C) {
                b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;
                return;
            }
    };
    struct Case {
        std::string fixture, name;
        std::function<void(std::vector<uint8_t>&)> patch;
    };
    const Case cases[] = {
        {"jpeg_rgb.jpg", "huge.jpg", setJpegSize(65535)}, {"jpeg_rgb.jpg", "30000.jpg", setJpegSize(30000)},
        {"png_rgb8.png", "huge.png", setPngSize(65535)},  {"png_rgb8.png", "30000.png", setPngSize(30000)},
        {"gif_still.gif", "screen.gif", setGifScreen},    {"gif_still.gif", "frame.gif", setGifFrame},
    };
    for (const Case& c : cases) {
        try {
            NativePictureLoader().load(Patched(dir, c.fixture, c.name, c.patch));
            ADD_FAILURE() << c.name << " was read";
        } catch (const PictureLoadError& e) {
            // Refused for its size, not as damage some decoder ran into.
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        }
    }
    // Tighter limits of the caller's choice apply the same way.
    EXPECT_THROW(NativePictureLoader({.maxSide = 31}).load(kPictures / "png_rgb8.png"), PictureLoadError);
    EXPECT_THROW(NativePictureLoader({.maxPixels = 511}).load(kPictures / "tiff_rgb.tif"), PictureLoadError);
    EXPECT_NO_THROW(NativePictureLoader({.maxSide = 32, .maxPixels = 512}).load(kPictures / "jpeg_orient6.jpg"));
}

TEST(PictureLoaderTest, FailuresAreOneErrorTypeNamingTheFile) {
    testing::TempDir dir;
    testing::WriteFile(dir / "empty.png", {});
    testing::WriteFile(dir / "junk.jpg", testing::PatternBytes(300));
    testing::WriteFile(dir / "junk.tif", testing::PatternBytes(300));
    testing::WriteFile(dir / "icon.ico", testing::PatternBytes(300));
    testing::WriteFile(dir / "picture.wmf", testing::PatternBytes(300));
    testing::WriteFile(dir / "picture.xyz", testing::PatternBytes(300));
    std::filesystem::copy_file(kPictures / "png_rgb8.png", dir / "png_inside.gif");  // the extension decides
    for (const char* name : {"empty.png", "junk.jpg", "junk.tif", "icon.ico", "picture.wmf", "picture.xyz",
                             "png_inside.gif", "missing.jpg"}) {
        try {
            NativePictureLoader().load(dir / name);
            ADD_FAILURE() << name << " was read";
        } catch (const PictureLoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(name, 0), 0u) << e.what();
        }
    }
}

TEST(PictureLoaderTest, TruncatedFilesFailOrGiveTheWholeSize) {
    testing::TempDir dir;
    for (const char* fixture :
         {"jpeg_rgb.jpg", "png_rgb8.png", "png_interlaced.png", "tiff_lzw.tiff", "gif_still.gif"}) {
        const std::vector<uint8_t> whole = testing::ReadFile(kPictures / fixture);
        for (size_t keep : {size_t{0}, size_t{8}, whole.size() / 2, whole.size() - 20}) {
            const std::string name = std::to_string(keep) + "_" + fixture;
            testing::WriteFile(dir / name, std::vector<uint8_t>(whole.begin(), whole.begin() + long(keep)));
            try {
                Picture p = NativePictureLoader().load(dir / name);
                // A reader may keep what it could read (JPEG and GIF fill
                // the rest; a cut after the pixel data loses nothing), but
                // never at another size.
                EXPECT_EQ(p.bitmap.width(), 32) << name;
            } catch (const PictureLoadError&) {
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
