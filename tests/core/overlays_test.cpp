/*
 * Exercises loading mask pictures and the logo from a runtime file's payload, and drawing a logo
 * onto a frame. Show builds a file of leading bytes followed by a payload and reads the payload
 * back through ReadPayload. It then hands the payload's MemberFiles, header and mask table to
 * LoadMask or LoadLogo, together with a FakePictureLoader that records each load and can be told
 * to reject. The tests check which member bytes reached the loader and under which file name. They
 * also check what the resulting bitmap holds and whether anything was left in the show's temp
 * folder. DrawLogo is checked on its own with a hand-built header.
 */
#include "display/overlays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fakes/fake_picture_loader.h"
#include "gfx/bmp_writer.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::Filled;

using testing::FakePictureLoader;
using testing::PatternBytes;
using testing::TempDir;

constexpr Pixel32 kGreen = MakePixel(0, 255, 0);
constexpr Pixel32 kBlue = MakePixel(0, 0, 255);
// A colour no code under test produces, so finding it after a call shows the bitmap was not
// written.
constexpr Pixel32 kSentinel = MakePixel(1, 2, 3);

// A 2 x 2 mask picture with one pixel of every level, and its BMP file.
Bitmap32 MaskPicture() {
    // Four different pixels, so a BMP round trip that swapped rows or columns or lost a channel
    // fails the pixel-by-pixel comparison.
    Bitmap32 b(2, 2);
    b.at(0, 0) = MakePixel(255, 255, 255);
    b.at(1, 0) = MakePixel(0, 0, 0);
    b.at(0, 1) = MakePixel(128, 128, 128);
    b.at(1, 1) = MakePixel(10, 20, 30);
    return b;
}

// A runtime file: some bytes standing for the program, then a payload with
// three masks (BMP compressed, PNG stored, format 7 compressed) and,
// optionally, a logo. Members are read back through the file's own header,
// as the show does.
struct Show {
    // Holds the runtime file and the temp folder that the loaders extract members into.
    TempDir dir;
    std::filesystem::path temp;
    Payload payload;
    MemberFiles files;
    // Member contents are kept so that tests can compare them with the bytes the picture loader
    // was handed.
    std::vector<uint8_t> pngBytes = PatternBytes(300, 2);
    std::vector<uint8_t> gifBytes = PatternBytes(200, 3);
    std::vector<uint8_t> logoBytes = PatternBytes(150, 4);

    // The mask table gets index 0 as a BMP, 1 as a PNG and 2 as format 7, so indexes 0 to 2 are
    // valid and 3 is past its end.
    explicit Show(PayloadHeader header = {}, std::vector<uint8_t> bmpMask = EncodeBmp(MaskPicture())) {
        temp = dir.path() / "temp";
        std::filesystem::create_directory(temp);
        PayloadContent content;
        content.header = header;
        PayloadEntry<MaskRecord> bmp, png, gif;
        bmp.record.Format = 0;
        bmp.member = CompressMember(bmpMask);
        png.record.Format = 1;
        png.member = StoreMember(pngBytes);
        gif.record.Format = 7;
        gif.member = CompressMember(gifBytes);
        content.masks = {bmp, png, gif};
        // Only a header with a logo extension gets a logo member, which is how the no-logo case is
        // built.
        if (!header.LogoExt.empty()) content.logo = CompressMember(logoBytes);

        // 1000 leading bytes stand for the program, so member positions are right only when taken
        // from the payload header as read.
        std::vector<uint8_t> file = PatternBytes(1000, 9);
        const std::vector<uint8_t> bytes = BuildPayload(content);
        file.insert(file.end(), bytes.begin(), bytes.end());
        const auto path = dir.path() / "show.scr";
        testing::WriteFile(path, file);
        payload = ReadPayload(path);
        // Appending an empty name gives the temp folder path a trailing separator.
        files = {path, payload.fileSize, temp / ""};
    }

    // A non-empty temp folder after a mask load means an extracted file was left behind.
    bool tempIsEmpty() const { return std::filesystem::is_empty(temp); }
};

// Formats 1 and 2 go through the picture loader under a file name chosen by format; the GIF member
// is compressed, so matching gifBytes shows the loader got the inflated content.
TEST(LoadMask, EachFormatHasItsNameAndReader) {
    Show show;
    struct Case {
        int index;
        std::string fileName;
        const std::vector<uint8_t>* bytes;
    } cases[] = {
        {1, "SSMASK.png", &show.pngBytes}, {2, "SSMASK.gif", &show.gifBytes},  // any format but 0 and 1 is a GIF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The picture's transparent pixel becomes opaque black.
        Bitmap32 picture = Filled(3, 1, kGreen);
        // Only this pixel has alpha 0, so pixel (0,0) checks that opaque pixels pass through
        // unchanged.
        picture.at(2, 0) = MakePixel(200, 200, 200, 0);
        FakePictureLoader loader(picture.clone());
        Bitmap32 mask;
        LoadMask(show.files, show.payload.header, show.payload.masks, c.index, loader, mask);
        ASSERT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(loader.loads[0].path.filename(), c.fileName);
        EXPECT_EQ(loader.loads[0].bytes, *c.bytes);
        ASSERT_EQ(mask.width(), 3);
        EXPECT_EQ(mask.at(0, 0), kGreen);
        EXPECT_EQ(mask.at(2, 0), MakePixel(0, 0, 0));
        EXPECT_TRUE(show.tempIsEmpty());
    }
}

// Format 0 is decoded from the BMP bytes directly, so the loader, built with no picture, must
// never be called.
TEST(LoadMask, ABmpIsReadWithoutThePictureLoader) {
    Show show;
    FakePictureLoader loader;
    Bitmap32 mask;
    LoadMask(show.files, show.payload.header, show.payload.masks, 0, loader, mask);
    EXPECT_TRUE(loader.loads.empty());
    const Bitmap32 expected = MaskPicture();
    ASSERT_EQ(mask.width(), 2);
    ASSERT_EQ(mask.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(mask.at(x, y), expected.at(x, y));
    EXPECT_TRUE(show.tempIsEmpty());
}

// Each case fails before the output is replaced: -1 and 3 fall outside the three-entry table, 80
// pattern bytes are not a BMP, and a rejecting loader refuses the PNG.
TEST(LoadMask, FailuresLeaveTheBitmapAndNoFile) {
    struct Case {
        const char* name;
        int index;
        bool damagedBmp;
        bool loaderRejects;
    } cases[] = {
        {"no mask index", -1, false, false},
        {"index past the table", 3, false, false},
        {"damaged BMP", 0, true, false},
        {"picture the reader refuses", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show(PayloadHeader{}, c.damagedBmp ? PatternBytes(80) : EncodeBmp(MaskPicture()));
        FakePictureLoader loader(Filled(1, 1, kGreen));
        loader.reject = c.loaderRejects;
        // A 4 x 4 sentinel fill; a changed width or corner would show that a failing load wrote to
        // the bitmap.
        Bitmap32 mask = Filled(4, 4, kSentinel);
        LoadMask(show.files, show.payload.header, show.payload.masks, c.index, loader, mask);
        ASSERT_EQ(mask.width(), 4);
        EXPECT_EQ(mask.at(3, 3), kSentinel);
        EXPECT_TRUE(show.tempIsEmpty());
    }
}

// Builds a header that asks for a logo with the given extension and transparent colour; an empty
// extension leaves Show without a logo member.
PayloadHeader LogoHeader(int32_t transparent, std::string ext = ".png") {
    PayloadHeader h;
    h.LogoExt = std::move(ext);
    h.LogoTransparent = transparent;
    return h;
}

// A 3 x 1 logo: green, blue, and a fully transparent pixel.
Bitmap32 LogoPicture() {
    Bitmap32 b(3, 1);
    b.at(0, 0) = kGreen;
    b.at(1, 0) = kBlue;
    b.at(2, 0) = MakePixel(9, 9, 9, 0);
    return b;
}

// The picture is drawn over the transparent colour, or over white when there is none, and every
// pixel of that colour is then cleared to 0, so the picture's own transparent pixel is cleared
// too.
TEST(LoadLogo, TheTransparentColourBecomesTransparent) {
    struct Case {
        const char* name;
        int32_t transparent;
        Pixel32 expected[3];
    } cases[] = {
        // Green (0x00BBGGRR) and the picture's own transparent pixel, which
        // shows the green it was drawn over.
        {"green", 0x00FF00, {0, kBlue, 0}},
        // No transparent colour: the picture is drawn over white.
        {"none", kNoTransparentColor, {kGreen, kBlue, MakePixel(255, 255, 255)}},
        // A system colour (index 5 holds blue here).
        {"system colour", static_cast<int32_t>(0x80000005), {kGreen, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show(LogoHeader(c.transparent));
        FakePictureLoader loader(LogoPicture());
        SystemColorTable colors;
        // Entry 5 holds 0xFF0000, which is blue in 0x00BBGGRR order, so in the system colour case
        // kBlue is the colour cleared.
        colors.set(5, 0xFF0000);
        auto logo = LoadLogo(show.files, show.payload.header, loader, colors);
        ASSERT_TRUE(logo);
        ASSERT_EQ(logo->width(), 3);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(logo->at(x, 0), c.expected[x]) << x;
        ASSERT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(loader.loads[0].bytes, show.logoBytes);
        // Unlike a mask, the extracted logo stays in temp, named SSLG plus the header's extension.
        EXPECT_TRUE(std::filesystem::exists(show.temp / "SSLG.png")) << "the logo file is kept";
    }
}

// Each case yields no logo: the payload has none, the loader refuses, or the extension cannot form
// a file name.
TEST(LoadLogo, NoLogo) {
    struct Case {
        const char* name;
        std::string ext;
        bool loaderRejects;
    } cases[] = {
        {"none in the payload", "", false},
        {"picture the reader refuses", ".png", true},
        {"extension that is not a name", ".a/b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show show(LogoHeader(kNoTransparentColor, c.ext));
        FakePictureLoader loader(LogoPicture());
        loader.reject = c.loaderRejects;
        SystemColorTable colors;
        EXPECT_FALSE(LoadLogo(show.files, show.payload.header, loader, colors));
        // The refusal case reaches the loader, so only the other cases must leave its load list
        // empty.
        if (!c.loaderRejects) {
            EXPECT_TRUE(loader.loads.empty());
        }
    }
}

// With LogoPos 4 and margins of 10, the 100 x 50 logo's corner lands at x = 800 - 10 - 100 = 690
// and y = 600 - 10 - 50 = 540, covering x 690 to 789 and y 540 to 589.
TEST(DrawLogo, PlacedByPositionAndMarginsAndBlended) {
    PayloadHeader h;
    h.LogoPos = 4;  // bottom right
    h.LogoX = 10;
    h.LogoY = 10;
    Bitmap32 logo = Filled(100, 50, kBlue);
    // Logo pixel (1,1) lands on frame pixel (691,541), which must keep the frame's green.
    logo.at(1, 1) = 0;  // transparent
    Bitmap32 frame = Filled(800, 600, kGreen);
    DrawLogo(frame, &logo, h);
    EXPECT_EQ(frame.at(690, 540), kBlue);
    EXPECT_EQ(frame.at(789, 589), kBlue);
    EXPECT_EQ(frame.at(691, 541), kGreen);
    // One pixel past each edge stays green, which pins the placement to exactly those bounds.
    for (auto [x, y] : {std::pair{689, 540}, {690, 539}, {790, 589}, {789, 590}}) EXPECT_EQ(frame.at(x, y), kGreen);

    Bitmap32 untouched = Filled(8, 8, kGreen);
    // A null logo draws nothing.
    DrawLogo(untouched, nullptr, h);
    EXPECT_EQ(untouched.at(7, 7), kGreen);
}

}  // namespace
}  // namespace kestrel
