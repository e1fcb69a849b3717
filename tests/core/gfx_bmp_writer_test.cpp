/*
 * Checks the BMP encoder in three ways. Its 24-bit output for a 5 x 3 picture, built from raw RGBA
 * bytes, must equal a fixture from another encoder once the resolution fields are zeroed in both.
 * Pictures must round-trip through the decoder at 24 and 32 bits. Writes to disk must replace an
 * existing file, and a write to a bad path must throw a runtime_error that names the path.
 */
#include "gfx/bmp_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "gfx/bmp_reader.h"
#include "payload/le_bytes.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

const std::filesystem::path kDir = std::filesystem::path(KESTREL_FIXTURES_DIR) / "bmp";

// Takes four bytes per pixel in row-major order, so pixel i goes to column i % w, row i / w; rgba
// must hold at least 4 * w * h bytes.
Bitmap32 FromRgba(const std::vector<uint8_t>& rgba, int w, int h) {
    Bitmap32 b(w, h);
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* p = rgba.data() + 4 * i;
        b.at(i % w, i / w) = MakePixel(p[0], p[1], p[2], p[3]);
    }
    return b;
}

TEST(BmpWriter, TwentyFourBitsMatchAnotherWritersFileByteForByte) {
    const Bitmap32 picture = FromRgba(testing::ReadFile(kDir / "colors.rgba"), 5, 3);
    std::vector<uint8_t> ours = EncodeBmp(picture);
    std::vector<uint8_t> theirs = testing::ReadFile(kDir / "colors_24.bmp");
    // Sizes are compared first so that files of different lengths stop the test before the byte
    // comparison.
    ASSERT_EQ(ours.size(), theirs.size());
    // Only the resolution fields (pixels per metre) may differ.
    for (size_t at : {38u, 42u}) {
        // Both copies get the same zero at offsets 38 and 42, so those two 32-bit fields can never
        // cause a mismatch.
        le::WriteI32(std::span<uint8_t>(ours), at, 0);
        le::WriteI32(std::span<uint8_t>(theirs), at, 0);
    }
    EXPECT_EQ(ours, theirs);
}

TEST(BmpWriter, RoundTripsThroughTheReader) {
    Bitmap32 picture(3, 2);  // odd width: padded rows
    const Pixel32 pixels[] = {MakePixel(1, 2, 3, 40), MakePixel(250, 0, 9),     MakePixel(7, 7, 7, 0),
                              MakePixel(0, 0, 0),     MakePixel(255, 255, 255), MakePixel(9, 8, 7, 128)};
    for (int i = 0; i < 6; ++i) picture.at(i % 3, i / 3) = pixels[i];
    struct Case {
        BmpBits bits;
        size_t size;
    } cases[] = {{BmpBits::k24, 54 + 2 * 12}, {BmpBits::k32, 54 + 2 * 12}};
    for (const auto& c : cases) {
        std::vector<uint8_t> file = EncodeBmp(picture, c.bits);
        EXPECT_EQ(file.size(), c.size);
        Bitmap32 back = DecodeBmp(file);
        // Alpha does not survive: to readers the fourth byte is not alpha.
        for (int i = 0; i < 6; ++i) {
            // Setting the top byte to 0xFF expects every decoded pixel to have it set, whatever
            // alpha went in.
            EXPECT_EQ(back.at(i % 3, i / 3), pixels[i] | 0xFF000000) << i;
        }
        if (c.bits == BmpBits::k32) {
            // Byte 57 is the fourth byte of the first stored pixel, which is pixels[3] at (0, 1).
            // So the 32-bit file keeps the alpha that the reader then drops.
            EXPECT_EQ(file[54 + 3], PixelA(pixels[3]));  // bottom row first
        }
    }
}

TEST(BmpWriter, FilesAreReplacedAndFailuresNamed) {
    testing::TempDir dir;
    Bitmap32 small(1, 1), bigger(2, 2);
    // The larger picture is written first so that a leftover tail would show: 58 bytes is 54 plus
    // one 3-byte pixel padded to 4.
    WriteBmpFile(dir / "w.bmp", bigger);
    WriteBmpFile(dir / "w.bmp", small);
    EXPECT_EQ(std::filesystem::file_size(dir / "w.bmp"), 58u);
    try {
        // The parent folder does not exist, so the write has to fail.
        WriteBmpFile(dir / "missing" / "w.bmp", small);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrel
