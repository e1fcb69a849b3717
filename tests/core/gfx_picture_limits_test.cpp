// The picture limits, their checked size arithmetic, and the reader of a
// picture's size from its header, against tiny hand-made headers: sound,
// truncated and hostile.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "gfx/picture_header.h"
#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Joins the parts in order; every hand-made header below is built with it.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Be16 and Be32 write the most significant byte first, Le16 and Le32 the least, keeping only the
// low 16 or 32 bits of v.
Bytes Be16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Truncates to size bytes (or zero-pads if size is larger) to fake a file that was cut short.
Bytes Cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// Lays out the signature, the length 13, a chunk type, the big-endian width and height, and five
// more bytes, 29 bytes in all. No CRC is written, so the size must be found without one. Offset 22
// falls inside the height field.
Bytes Png(uint32_t w, uint32_t h, Bytes chunk = {'I', 'H', 'D', 'R'}) {
    return Cat({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Be32(13), chunk, Be32(w), Be32(h), {8, 6, 0, 0, 0}});
}
// A JPEG segment: marker and its length-prefixed body.
Bytes Segment(uint8_t marker, const Bytes& body) {
    return Cat({{0xFF, marker}, Be16(uint32_t(body.size() + 2)), body});
}
// The frame body puts the height before the width, both big-endian, after precision 8 and before a
// single component.
Bytes Sof(uint8_t marker, uint32_t w, uint32_t h) {
    return Segment(marker, Cat({{8}, Be16(h), Be16(w), {1, 1, 0x11, 0}}));
}
const Bytes kSoi{0xFF, 0xD8};
const Bytes kApp0 = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// Writes 'BM', three zero 32-bit fields, then the header size at offset 14. Size 40 is followed by
// signed 32-bit width and height at offsets 18 and 22, and size 12 by 16-bit ones. The 32 zero
// bytes keep short sizes from ending the file.
Bytes Bmp(uint32_t infoSize, Bytes sizes) {
    return Cat({{'B', 'M'}, Le32(0), Le32(0), Le32(0), Le32(infoSize), sizes, Bytes(32, 0)});
}
// A TIFF with one directory at offset 8 holding `entries` (tag, type, value).
Bytes Tiff(bool big, std::initializer_list<std::array<uint32_t, 3>> entries) {
    auto u16 = [big](uint32_t v) { return big ? Be16(v) : Le16(v); };
    auto u32 = [big](uint32_t v) { return big ? Be32(v) : Le32(v); };
    Bytes out = big ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
    out = Cat({out, u32(8), u16(uint32_t(entries.size()))});
    for (const auto& [tag, type, value] : entries)
        out = Cat({out, u16(tag), u16(type), u32(1), type == 3 ? Cat({u16(value), Bytes(2, 0)}) : u32(value)});
    return out;
}
// An icon directory entry: width and height bytes (0 = 256), image bytes and offset.
Bytes IconEntry(uint8_t w, uint8_t h, uint32_t bytes, uint32_t offset) {
    return Cat({{w, h, 0, 0}, Le16(1), Le16(32), Le32(bytes), Le32(offset)});
}

// size is nullopt where the reader must report no size.
struct HeaderCase {
    const char* name;
    Bytes file;
    std::optional<PixelSize> size;
};

TEST(PictureHeader, ReadsTheSizeOrNothing) {
    // Inside the icon, this PNG sits at offset 22: the 6-byte icon header plus one 16-byte entry.
    const Bytes pngInIcon = Png(30000, 30000);
    // Sizes beyond an int are clamped, not refused: width 0x80000000 and a BMP height of INT_MIN
    // both give INT_MAX. A negative BMP height gives its absolute value, so -200 reads as 200.
    // Among JPEG segments, 0xFF fill bytes are skipped but 0x00 is not. The short TIFF directory
    // counts 2 entries, but its 20 bytes end inside the first entry, which spans offsets 10 to 21.
    const HeaderCase cases[] = {
        {"PNG", Png(640, 480), PixelSize{640, 480}},
        {"PNG claiming 30000 x 30000", Png(30000, 30000), PixelSize{30000, 30000}},
        {"PNG width beyond an int", Png(0x80000000u, 1), PixelSize{INT_MAX, 1}},
        {"PNG cut inside IHDR", Cut(Png(640, 480), 22), std::nullopt},
        {"PNG whose first chunk is not IHDR", Png(640, 480, {'I', 'D', 'A', 'T'}), std::nullopt},
        {"JPEG baseline after APP0", Cat({kSoi, kApp0, Sof(0xC0, 640, 480)}), PixelSize{640, 480}},
        {"JPEG progressive after DHT, DAC and fill bytes",
         Cat({kSoi, Segment(0xC4, {0, 1}), Segment(0xCC, {0, 1}), {0xFF, 0xFF}, Sof(0xC2, 6000, 4000)}),
         PixelSize{6000, 4000}},
        {"JPEG SOF15 after a restart marker", Cat({kSoi, {0xFF, 0xD0}, Sof(0xCF, 3, 2)}), PixelSize{3, 2}},
        {"JPEG claiming 30000 x 30000", Cat({kSoi, Sof(0xC0, 30000, 30000)}), PixelSize{30000, 30000}},
        {"JPEG scan before any frame header", Cat({kSoi, Segment(0xDA, {0, 0}), Sof(0xC0, 640, 480)}), std::nullopt},
        {"JPEG segment of length 0", Cat({kSoi, {0xFF, 0xE1, 0, 0}, Sof(0xC0, 640, 480)}), std::nullopt},
        {"JPEG segment longer than the file", Cat({kSoi, {0xFF, 0xE1, 0xFF, 0xF0}}), std::nullopt},
        {"JPEG cut inside the frame header", Cut(Cat({kSoi, Sof(0xC0, 640, 480)}), 8), std::nullopt},
        {"JPEG frame header too short", Cat({kSoi, Segment(0xC0, {8, 1})}), std::nullopt},
        {"JPEG with garbage between segments", Cat({kSoi, {0x00, 0xFF}, Sof(0xC0, 640, 480)}), std::nullopt},
        {"GIF89a", Cat({{'G', 'I', 'F', '8', '9', 'a'}, Le16(320), Le16(200), {0, 0, 0}}), PixelSize{320, 200}},
        {"GIF87a", Cat({{'G', 'I', 'F', '8', '7', 'a'}, Le16(65535), Le16(1)}), PixelSize{65535, 1}},
        {"GIF cut inside the screen", Cat({{'G', 'I', 'F', '8', '9', 'a'}, Le16(320)}), std::nullopt},
        {"BMP info header, bottom-up", Bmp(40, Cat({Le32(320), Le32(200)})), PixelSize{320, 200}},
        {"BMP info header, top-down", Bmp(40, Cat({Le32(320), Le32(uint32_t(-200))})), PixelSize{320, 200}},
        {"BMP height of INT_MIN", Bmp(40, Cat({Le32(1), Le32(0x80000000u)})), PixelSize{1, INT_MAX}},
        {"BMP OS/2 core header", Bmp(12, Cat({Le16(32), Le16(16)})), PixelSize{32, 16}},
        {"BMP cut inside the info header", Cut(Bmp(40, Cat({Le32(320), Le32(200)})), 24), std::nullopt},
        {"TIFF little-endian, SHORT and LONG", Tiff(false, {{256, 3, 1024}, {257, 4, 768}, {258, 3, 8}}),
         PixelSize{1024, 768}},
        {"TIFF big-endian", Tiff(true, {{257, 3, 30000}, {256, 4, 30000}}), PixelSize{30000, 30000}},
        {"TIFF without a height", Tiff(false, {{256, 3, 1024}}), std::nullopt},
        {"TIFF with a RATIONAL width", Tiff(false, {{256, 5, 1024}, {257, 3, 768}}), std::nullopt},
        {"TIFF directory outside the file", Cat({{'I', 'I', 42, 0}, Le32(0xFFFFFFF0u)}), std::nullopt},
        {"TIFF directory counting more entries than the file holds",
         Cut(Tiff(false, {{256, 3, 1024}, {257, 3, 768}}), 20), std::nullopt},
        {"icon, the largest image (0 = 256)",
         Cat({{0, 0, 1, 0}, Le16(2), IconEntry(16, 16, 0, 0), IconEntry(0, 0, 0, 0)}), PixelSize{256, 256}},
        {"icon whose image is a PNG",
         Cat({{0, 0, 1, 0}, Le16(1), IconEntry(0, 0, uint32_t(pngInIcon.size()), 22), pngInIcon}),
         PixelSize{30000, 30000}},
        {"icon cut inside its directory", Cat({{0, 0, 1, 0}, Le16(3), IconEntry(16, 16, 0, 0)}), std::nullopt},
        {"icon with no images", Cat({{0, 0, 1, 0}, Le16(0)}), std::nullopt},
        {"no picture", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    // Presence is asserted first so that a missing size stops the case before it is dereferenced.
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PixelSize> size = ReadPictureHeaderSize(c.file);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
    }
}

// Too large is refused; what the header cannot tell, or an empty picture,
// is left to the decoder.
TEST(PictureHeader, RefusesOnlyWhatIsTooLarge) {
    // With the default limits, 16384 x 16384 passes and a 16385 width throws, so 30000 x 30000 is
    // refused. A zero side or an unrecognised file passes here and is left to the decoder.
    const PictureLimits limits;
    EXPECT_THROW(CheckPictureHeader(Png(30000, 30000), limits), PictureLoadError);
    EXPECT_THROW(CheckPictureHeader(Cat({kSoi, Sof(0xC0, 16385, 1)}), limits), PictureLoadError);
    EXPECT_NO_THROW(CheckPictureHeader(Cat({kSoi, Sof(0xC0, 16384, 16384)}), limits));
    EXPECT_NO_THROW(CheckPictureHeader(Png(0, 5), limits));
    EXPECT_NO_THROW(CheckPictureHeader(Bytes{'h', 'i'}, limits));
}

TEST(PictureLimits, CheckedArithmeticSaysWhenItWouldOverflow) {
    constexpr int64_t kBig = INT64_MAX;
    // CheckedProduct yields a * b only if it is no more than the limit: 12 fits a limit of 12 but
    // not 11.
    EXPECT_EQ(CheckedProduct(3, 4, 12), 12);
    EXPECT_EQ(CheckedProduct(3, 4, 11), std::nullopt);
    // A zero factor never overflows, even against INT64_MAX.
    EXPECT_EQ(CheckedProduct(0, kBig, 0), 0);
    EXPECT_EQ(CheckedProduct(kBig, 2, kBig), std::nullopt);
    EXPECT_EQ(CheckedProduct(int64_t{1} << 32, int64_t{1} << 32, kBig), std::nullopt);  // wraps to 0 unchecked
    // Negative factors are refused even though (-1) * (-1) is 1.
    EXPECT_EQ(CheckedProduct(-1, -1, kBig), std::nullopt);
    // CheckedProductSum adds c to a * b: 12 + 5 = 17 fits a limit of 17, and 12 + 6 = 18 does not.
    EXPECT_EQ(CheckedProductSum(3, 4, 5, 17), 17);
    EXPECT_EQ(CheckedProductSum(3, 4, 6, 17), std::nullopt);
    // (kBig / 2) * 2 is kBig - 1, and adding kBig overflows, so no result.
    EXPECT_EQ(CheckedProductSum(kBig / 2, 2, kBig, kBig), std::nullopt);
    // PixelBytes multiplies width, height and bytes per pixel into a size_t, refusing negative
    // sizes and products that overflow.
    EXPECT_EQ(PixelBytes(1920, 1080, 4), size_t{1920} * 1080 * 4);
    EXPECT_EQ(PixelBytes(INT64_MAX / 2, 3, 4), std::nullopt);
    EXPECT_EQ(PixelBytes(-1, 1, 4), std::nullopt);
}

TEST(PictureLimits, SizeProblems) {
    const PictureLimits limits;
    // Both sides pass maxSide 100 here, so only maxPixels decides: 100 x 50 = 5000 passes, and 100
    // x 51 = 5100 does not.
    const PictureLimits small{.maxSide = 100, .maxPixels = 5000};
    struct Case {
        int64_t w, h;
        const PictureLimits& limits;
        bool ok;
    } cases[] = {
        {16384, 16384, limits, true}, {16385, 1, limits, false}, {1, 16385, limits, false},
        {0, 10, limits, false},       {10, -1, limits, false},   {INT64_MAX, INT64_MAX, limits, false},
        {100, 50, small, true},       {100, 51, small, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // PictureSizeProblem gives an empty result for an acceptable size. CheckPictureSize must
        // agree, throwing PictureLoadError exactly in the other cases.
        EXPECT_EQ(!PictureSizeProblem(c.w, c.h, c.limits), c.ok);
        if (c.ok)
            EXPECT_NO_THROW(CheckPictureSize(c.w, c.h, c.limits));
        else
            EXPECT_THROW(CheckPictureSize(c.w, c.h, c.limits), PictureLoadError);
    }
}

}  // namespace
}  // namespace kestrel
