/*
 * Checks the EXIF orientation reader and the function that turns a picture upright. Exif() builds
 * APP1 payloads byte by byte in either byte order. One test reads orientations 1 to 8 from among
 * other entries. Another feeds damaged or unusable blocks and expects 1. The last turns a lettered
 * 3 × 2 bitmap through each orientation and compares the result row by row.
 */
#include "gfx/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// An APP1 payload with IFD0 holding `entries` (tag, type, count, value) in
// the given byte order.
struct Entry {
    uint16_t tag, type;
    uint32_t count;
    // Only 16 bits are stored. They fill the first half of the entry's four-byte value field, and
    // the other half is written as zero.
    uint16_t value;
};
// Layout: "Exif" and two zero bytes, then the TIFF header at byte 6 (the byte-order letter twice,
// 42, and the IFD offset counted from that header), then the IFD at header offset 8, which is byte
// 14. The IFD holds the entry count, 12 bytes per entry and a zero next-IFD offset. For example,
// one entry gives 6 + 8 + 2 + 12 + 4 = 32 bytes.
std::vector<uint8_t> Exif(bool bigEndian, const std::vector<Entry>& entries, uint32_t ifdOffset = 8) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](uint16_t v) {
        if (bigEndian)
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    // Splits the value into halves and writes the high half first in big-endian order, the low
    // half first otherwise.
    auto u32 = [&](uint32_t v) {
        if (bigEndian)
            u16(uint16_t(v >> 16)), u16(uint16_t(v));
        else
            u16(uint16_t(v)), u16(uint16_t(v >> 16));
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(ifdOffset);
    u16(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        // Each entry is 12 bytes: tag 2, type 2, count 4 and value 4.
        u16(e.tag), u16(e.type), u32(e.count), u16(e.value), u16(0);
    }
    u32(0);
    return b;
}

TEST(ExifOrientationTest, ReadsTheTagInBothByteOrdersAmongOtherTags) {
    for (bool bigEndian : {false, true})
        for (uint16_t o = 1; o <= 8; ++o) {
            // The orientation entry sits between two other entries, so the reader has to walk the
            // entries rather than take the first one.
            auto block = Exif(bigEndian, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, o}, {0x0131, 2, 4, 0}});
            EXPECT_EQ(ExifOrientation(block), o) << (bigEndian ? "MM " : "II ") << o;
        }
}

TEST(ExifOrientationTest, DamagedOrUnusableBlocksMeanUpright) {
    // The reference block: big-endian, holding only the orientation entry with value 6. Several
    // cases below damage a copy of it.
    auto good = Exif(true, {{0x0112, 3, 1, 6}});
    struct Case {
        std::string name;
        std::vector<uint8_t> block;
    };
    // "cut inside the entry" keeps 20 of the reference block's 32 bytes. The entry starts at byte
    // 16, so only its tag and type remain.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not exif", {'J', 'F', 'I', 'F', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8}},
        {"no tag", Exif(false, {{0x010F, 2, 4, 0}})},
        {"value 0", Exif(false, {{0x0112, 3, 1, 0}})},
        {"value 9", Exif(true, {{0x0112, 3, 1, 9}})},
        {"wrong type", Exif(true, {{0x0112, 4, 1, 6}})},
        {"two values", Exif(true, {{0x0112, 3, 2, 6}})},
        {"IFD beyond the end", Exif(true, {{0x0112, 3, 1, 6}}, 0xFFFFFFF0)},
        {"bad byte order",
         [&] {
             auto b = good;
             // Byte 6 is the first byte-order letter, just after the six-byte "Exif" prefix.
             b[6] = 'X';
             return b;
         }()},
        {"bad magic",
         [&] {
             auto b = good;
             // Bytes 8 and 9 hold the big-endian 42, so byte 9 is its low byte.
             b[9] = 43;
             return b;
         }()},
        {"cut inside the entry", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"entry count larger than the block",
         [&] {
             auto b = Exif(true, {{0x010F, 2, 4, 0}});
             // The big-endian entry count sits at bytes 14–15. Its low byte becomes 200, while the
             // block holds only one entry.
             b[15] = 200;
             return b;
         }()},
    };
    // Every case must read as 1, upright.
    for (const Case& c : cases) EXPECT_EQ(ExifOrientation(c.block), 1) << c.name;
    // The reference block itself reads 6, so each failure above comes from its damage and not from
    // the block.
    EXPECT_EQ(ExifOrientation(good), 6);
}

// Stored picture (3 × 2):  a b c
//                          d e f
// and what each orientation shows, row by row.
TEST(ApplyExifOrientationTest, TurnsEveryOrientationUpright) {
    Bitmap32 stored(3, 2);
    const char* letters = "abcdef";
    // i % 3 is the column and i / 3 the row, so a lands at (0, 0) and f at (2, 1).
    for (int i = 0; i < 6; ++i) stored.at(i % 3, i / 3) = static_cast<Pixel32>(letters[i]);
    // Index 0 is unused so that expected[o] lines up with o. Orientations 5 to 8 swap the sides,
    // so the result has three rows of two.
    const std::vector<std::string> expected = {
        "", "abc/def", "cba/fed", "fed/cba", "def/abc", "ad/be/cf", "da/eb/fc", "fc/eb/da", "cf/be/ad",
    };
    for (int o = 1; o <= 8; ++o) {
        Bitmap32 shown = ApplyExifOrientation(stored, o);
        std::string text;
        for (int y = 0; y < shown.height(); ++y) {
            // A '/' is added between rows, never before the first one.
            if (y) text += '/';
            for (int x = 0; x < shown.width(); ++x) text += static_cast<char>(shown.at(x, y));
        }
        EXPECT_EQ(text, expected[static_cast<size_t>(o)]) << "orientation " << o;
    }
}

}  // namespace
}  // namespace kestrel
