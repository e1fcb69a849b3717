/*
 * Tests the BMP decoder, DecodeBmp on bytes and ReadBmpFile on a path. Fixture files in several
 * header and bit-depth layouts must decode to raw RGBA dumps. Hand-built files fix row order,
 * bit-field masks, 16-bit defaults and the RLE8 and RLE4 commands. Malformed input must throw
 * BmpError, and seeded random damage must either decode within the default PictureLimits or throw
 * BmpError. MakeBmp builds the hand-made files with le:: helpers that write little-endian fields
 * at fixed header offsets.
 */
#include "gfx/bmp_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gfx/picture_limits.h"
#include "payload/le_bytes.h"

namespace kestrel {
namespace {

const std::filesystem::path kDir = std::filesystem::path(KESTREL_FIXTURES_DIR) / "bmp";

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference pictures are raw RGBA bytes, top row first.
void ExpectPicture(const Bitmap32& b, const std::vector<uint8_t>& rgba, int w, int h, const std::string& name) {
    ASSERT_EQ(b.width(), w) << name;
    ASSERT_EQ(b.height(), h) << name;
    // Sizes are checked before indexing, so a short reference file fails instead of being read
    // past its end.
    ASSERT_EQ(rgba.size(), static_cast<size_t>(w * h * 4)) << name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgba.data() + 4 * (y * w + x);
            ASSERT_EQ(b.at(x, y), MakePixel(p[0], p[1], p[2], p[3])) << name << " at " << x << "," << y;
        }
}

TEST(BmpReader, FilesMadeByAnotherWriterDecodeToTheirPictures) {
    struct Case {
        const char* file;
        const char* rgba;
        int w, h;
    } cases[] = {
        {"colors_24.bmp", "colors.rgba", 5, 3},             // 24 bits
        {"colors_8.bmp", "colors.rgba", 5, 3},              // 8-bit palette
        {"colors_rle8.bmp", "colors.rgba", 5, 3},           // RLE8
        {"colors_4.bmp", "colors.rgba", 5, 3},              // 4-bit palette
        {"colors_v5_4.bmp", "colors.rgba", 5, 3},           // 124-byte header
        {"colors_os2.bmp", "colors.rgba", 5, 3},            // OS/2 core header, 24 bits
        {"colors_os2_4.bmp", "colors.rgba", 5, 3},          // OS/2 core header, 3-byte palette entries
        {"colors_alpha32.bmp", "colors_alpha.rgba", 5, 3},  // bit fields with an alpha mask
        {"bilevel_1.bmp", "bilevel.rgba", 9, 2},            // 1 bit, 9 pixels in 2 bytes per row
    };
    for (const auto& c : cases) {
        Bitmap32 b = ReadBmpFile(kDir / c.file);
        ExpectPicture(b, ReadAll(kDir / c.rgba), c.w, c.h, c.file);
    }
}

// A hand-made file: 14-byte file header, a 40-byte (or larger) info header,
// then `extra` (masks or palette) and the pixel bytes.
std::vector<uint8_t> MakeBmp(int w, int h, int bits, uint32_t compression, const std::vector<uint8_t>& extra,
                             const std::vector<uint8_t>& pixels, uint32_t infoSize = 40) {
    // The header starts zero-filled; only the signature, offsets, sizes, planes, bit count and
    // compression are set. Compression follows the BMP codes: 0 none, 1 RLE8, 2 RLE4, 3 bit
    // fields, 4 JPEG.
    std::vector<uint8_t> f(14 + infoSize);
    std::span<uint8_t> b(f);
    b[0] = 'B', b[1] = 'M';
    // The pixel data offset points just past the info header and `extra`.
    le::WriteI32(b, 10, static_cast<int32_t>(14 + infoSize + extra.size()));
    le::WriteI32(b, 14, static_cast<int32_t>(infoSize));
    le::WriteI32(b, 18, w);
    // A negative height marks a top-down file.
    le::WriteI32(b, 22, h);
    le::WriteU16(b, 26, 1);
    le::WriteU16(b, 28, static_cast<uint16_t>(bits));
    le::WriteI32(b, 30, static_cast<int32_t>(compression));
    f.insert(f.end(), extra.begin(), extra.end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    // The file size at offset 2 is written last, once every byte has been appended.
    le::WriteI32(std::span<uint8_t>(f), 2, static_cast<int32_t>(f.size()));
    return f;
}

std::vector<uint8_t> Masks(std::initializer_list<uint32_t> masks) {
    std::vector<uint8_t> v;
    for (uint32_t m : masks)
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(m >> (8 * i)));
    return v;
}

// Palette: 0 black, 1 red, 2 green, 3 blue (B, G, R, 0 entries).
const std::vector<uint8_t> kPalette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
// T is the zero pixel that a new picture holds wherever the decoder writes nothing.
constexpr Pixel32 K = MakePixel(0, 0, 0), R = MakePixel(255, 0, 0), G = MakePixel(0, 255, 0), B = MakePixel(0, 0, 255),
                  T = 0;

std::vector<Pixel32> Pixels(const Bitmap32& b) {
    std::vector<Pixel32> v;
    for (int y = 0; y < b.height(); ++y) v.insert(v.end(), b.row(y), b.row(y) + b.width());
    return v;
}

TEST(BmpReader, HandMadeLayouts) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<Pixel32> pixels;  // top row first
    } cases[] = {
        {"top-down 24 bits", MakeBmp(1, -2, 24, 0, {}, {0, 0, 255, 0, 0, 255, 0, 0}), {R, G}},
        {"bottom-up 24 bits", MakeBmp(1, 2, 24, 0, {}, {0, 0, 255, 0, 0, 255, 0, 0}), {G, R}},
        {"32 bits without masks ignore the fourth byte", MakeBmp(1, 1, 32, 0, {}, {1, 2, 3, 0}), {MakePixel(3, 2, 1)}},
        {"16 bits default to 5-5-5", MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}), {R, B}},
        {"16-bit fields 5-6-5",
         MakeBmp(2, 1, 16, 3, Masks({0xF800, 0x07E0, 0x001F}), {0xE0, 0x07, 0x10, 0x84}),
         {G, MakePixel(132, 130, 132)}},
        {"32-bit fields in a 56-byte header", MakeBmp(1, 1, 32, 3, {}, {0x80, 0x40, 0x20, 0x10}, 56), {T}},
        {"RLE8 runs, end of line, move, literal with padding",
         MakeBmp(4, 3, 8, 1, kPalette, {2, 1, 0, 0,          // bottom row: two red, end of line
                                        0, 2, 1, 0,          // move right 1
                                        0, 3, 2, 3, 2, 0,    // literal green blue green, padded to even
                                        0, 0, 4, 3, 0, 1}),  // end of line; top row: four blue; end of picture
         {B, B, B, B, T, G, B, G, R, R, T, T}},
        {"RLE4 runs alternate nibbles, literals read nibbles",
         MakeBmp(6, 1, 4, 2, kPalette, {3, 0x12, 0, 3, 0x30, 0x10, 0, 1}),
         {R, G, R, B, K, R}},
        {"RLE stream ending early keeps what it drew", MakeBmp(3, 1, 8, 1, kPalette, {1, 2}), {G, T, T}},
        {"runs past the right edge are cut", MakeBmp(2, 1, 8, 1, kPalette, {5, 3, 0, 1}), {B, B}},
        // Once a division by zero that stopped the program.
        {"a colour without a mask reads 0",
         MakeBmp(1, 1, 16, 3, Masks({0x7C00, 0, 0x001F}), {0xFF, 0xFF, 0, 0}),
         {MakePixel(255, 0, 255)}},
    };
    // The 56-byte header's masks sit at offsets 40..55 of the header.
    {
        // cases[5] is the 56-byte-header file, and its expected pixel is set here together with
        // its masks.
        auto& f = cases[5].file;
        std::span<uint8_t> b(f);
        le::WriteI32(b, 14 + 40, 0x00FF0000);
        le::WriteI32(b, 14 + 44, 0x0000FF00);
        le::WriteI32(b, 14 + 48, 0x000000FF);
        le::WriteI32(b, 14 + 52, static_cast<int32_t>(0xFF000000));
        cases[5].pixels = {MakePixel(0x20, 0x40, 0x80, 0x10)};
    }
    for (const auto& c : cases) {
        Bitmap32 b = DecodeBmp(c.file);
        EXPECT_EQ(Pixels(b), c.pixels) << c.name;
    }
}

TEST(BmpReader, BadFilesFailWithAClearError) {
    // Each file breaks one rule: sizes past the reader's limits, missing pixel bytes, an
    // unsupported bit count, JPEG compression, RLE8 with 24 bits, zero width, a wrong signature,
    // an oversized header, or a pixel offset past the end.
    auto tooWide = MakeBmp(40000, 1, 24, 0, {}, {});
    auto tooMany = MakeBmp(30000, 30000, 1, 0, {}, {});
    // Four 24-bit rows of 4 pixels need 4 x 12 = 48 bytes; only 47 are given.
    auto truncated = MakeBmp(4, 4, 24, 0, {}, std::vector<uint8_t>(47));
    auto badBits = MakeBmp(1, 1, 7, 0, {}, {0, 0, 0, 0});
    auto jpeg = MakeBmp(1, 1, 24, 4, {}, {0, 0, 0, 0});
    auto rleBits = MakeBmp(1, 1, 24, 1, {}, {0, 0, 0, 0});
    auto zeroWidth = MakeBmp(0, 1, 24, 0, {}, {0, 0, 0, 0});
    auto badMagic = MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0});
    badMagic[0] = 'X';
    auto hugeHeader = MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0});
    le::WriteI32(std::span<uint8_t>(hugeHeader), 14, 1 << 30);
    auto pixelsOutside = MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0});
    le::WriteI32(std::span<uint8_t>(pixelsOutside), 10, 1 << 30);
    for (const auto* file : {&tooWide, &tooMany, &truncated, &badBits, &jpeg, &rleBits, &zeroWidth, &badMagic,
                             &hugeHeader, &pixelsOutside})
        EXPECT_THROW(DecodeBmp(*file), BmpError);
    // Empty input and a file that cannot be opened also throw BmpError.
    EXPECT_THROW(DecodeBmp({}), BmpError);
    EXPECT_THROW(ReadBmpFile(kDir / "no such file.bmp"), BmpError);
}

// Seeded random damage to real files: the reader either decodes something or
// throws BmpError; under the sanitizers it never reads outside the buffer.
TEST(BmpReader, SurvivesRandomDamage) {
    std::mt19937 rng(2024);
    for (const char* name : {"colors_24.bmp", "colors_4.bmp", "colors_rle8.bmp", "colors_alpha32.bmp",
                             "colors_os2_4.bmp", "bilevel_1.bmp"}) {
        const std::vector<uint8_t> original = ReadAll(kDir / name);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> file = original;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // Mostly the headers, where the sizes and offsets live.
                const size_t at = rng() % 2 ? rng() % std::min<size_t>(file.size(), 70) : rng() % file.size();
                file[at] = static_cast<uint8_t>(rng());
            }
            // Every tenth round also cuts the file to a random shorter length, possibly zero.
            if (round % 10 == 0) file.resize(rng() % file.size());
            try {
                Bitmap32 b = DecodeBmp(file);
                // Whatever decodes must stay within the default maximum pixel count.
                EXPECT_LE(static_cast<int64_t>(b.width()) * b.height(), PictureLimits{}.maxPixels);
            } catch (const BmpError&) {
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
