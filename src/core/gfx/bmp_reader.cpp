/*
 * Decodes a Windows bitmap held in memory into a Bitmap32. ReadHeaders validates the file and info
 * headers into a Header, and DecodeBmp checks the pixel data's extent before it allocates the
 * picture. For 1, 4 and 8 bits, ReadPalette builds the colour table. DecodeUncompressed or
 * DecodeRle then writes each file row through a RowSink, which turns file order into picture
 * order. Every failure goes through Fail, which throws BmpError.
 */
#include "gfx/bmp_reader.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx/picture_limits.h"
#include "payload/le_bytes.h"

namespace kestrel {
namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

// Reinterprets the signed little-endian read as an unsigned 32-bit field.
uint32_t ReadU32(std::span<const uint8_t> b, size_t offset) { return static_cast<uint32_t>(le::ReadI32(b, offset)); }

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Example: mask 0x7C00 gives shift 10 and bits 32 - 10 - 17 = 5.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::min(32 - shift - std::countl_zero(m), 32);
    }
    uint8_t extract(uint32_t pixel) const {
        if (bits == 0) return 0;  // a colour without a mask has no bits in the pixel
        uint32_t v = (pixel & mask) >> shift;
        // Fields of 8 bits or more keep their top 8 bits. Narrower ones are scaled with rounding,
        // so for 5 bits v = 31 gives (7905 + 15) / 31 = 255 and v = 16 gives 132.
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        const uint32_t max = (1u << bits) - 1;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Header {
    int width = 0;
    int height = 0;  // positive
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool hasMasks = false;
};

[[noreturn]] void Fail(const std::string& what) { throw BmpError("Not a readable bitmap file: " + what); }

Header ReadHeaders(std::span<const uint8_t> file) {
    if (file.size() < kFileHeaderSize + 12 || file[0] != 'B' || file[1] != 'M') Fail("no bitmap file header");
    Header h;
    // The size check just above guarantees at least 12 bytes from offset 14, so this read stays
    // inside the file.
    const uint32_t infoSize = ReadU32(file, 14);
    // Because file.size() is at least 26, the subtraction cannot wrap. Accepting infoSize bytes
    // keeps every later read from `info` inside the file.
    if (infoSize < 12 || infoSize > file.size() - kFileHeaderSize) Fail("bad info header size");
    auto info = file.subspan(kFileHeaderSize, infoSize);
    // These are 64-bit so that negating the most negative 32-bit height below cannot overflow.
    int64_t width, height;
    if (infoSize == 12) {  // OS/2 core header: 16-bit sizes, 3-byte palette entries
        width = le::ReadU16(info, 4);
        // The core header has an unsigned 16-bit width and a signed 16-bit height, so a negative
        // height still marks top-down rows.
        height = static_cast<int16_t>(le::ReadU16(info, 6));
        h.bitCount = le::ReadU16(info, 10);
        h.paletteEntrySize = 3;
    } else {
        // Sizes 13 to 15 are too short to hold the 16-bit bit count at offset 14.
        if (infoSize < 16) Fail("bad info header size");
        width = le::ReadI32(info, 4);
        height = le::ReadI32(info, 8);
        h.bitCount = le::ReadU16(info, 14);
        if (infoSize >= 20) h.compression = ReadU32(info, 16);
        if (infoSize >= 36) h.colorsUsed = ReadU32(info, 32);
    }
    h.topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0) Fail("empty or negative size");
    // The size is checked against the picture limits before it is narrowed to int and before
    // anything is allocated.
    if (std::optional<std::string> problem = PictureSizeProblem(width, height, PictureLimits{})) Fail(*problem);
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);

    // This marks where the palette starts. It moves past any colour masks that follow a 40-byte
    // header.
    size_t afterHeader = kFileHeaderSize + infoSize;
    // OS/2 2.x headers number their compressions differently (3 is Huffman).
    if ((infoSize == 64 || infoSize < 40) && h.compression >= kBiBitfields) {
        Fail("unsupported compression " + std::to_string(h.compression));
    }
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        if (h.bitCount != 16 && h.bitCount != 32) Fail("bit fields need 16 or 32 bits per pixel");
        const size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
        // A header of 52 bytes or more holds the three colour masks at offset 40. Alpha bit fields
        // need 56 bytes to hold the fourth.
        if (infoSize >= 40 + 4 * count) {
            for (size_t i = 0; i < count; ++i) h.masks[i] = ReadU32(info, 40 + 4 * i);
        } else if (infoSize == 40) {  // the masks follow the header
            if (file.size() < afterHeader + 4 * count) Fail("truncated colour masks");
            for (size_t i = 0; i < count; ++i) h.masks[i] = ReadU32(file, afterHeader + 4 * i);
            afterHeader += 4 * count;
        } else {
            Fail("bad info header size");
        }
        // Headers of 56 bytes or more supply an alpha mask for plain bit fields too. Otherwise
        // masks[3] stays 0 and the pixels come out opaque.
        if (infoSize >= 56) h.masks[3] = ReadU32(info, 52);
        h.hasMasks = true;
    } else if (h.compression == kBiRle8) {
        if (h.bitCount != 8) Fail("RLE8 needs 8 bits per pixel");
    } else if (h.compression == kBiRle4) {
        if (h.bitCount != 4) Fail("RLE4 needs 4 bits per pixel");
    } else if (h.compression != kBiRgb) {
        Fail("unsupported compression " + std::to_string(h.compression));
    }
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Fail("unsupported bit count " + std::to_string(h.bitCount));
    }
    h.paletteOffset = afterHeader;
    return h;
}

std::vector<Pixel32> ReadPalette(std::span<const uint8_t> file, const Header& h, size_t pixelOffset) {
    // The palette is sized to 2^bitCount, so every index the pixel data can hold is in range,
    // whatever colorsUsed says. For example, 8 bits with colorsUsed 300 gives 256 entries.
    const size_t capacity = size_t{1} << h.bitCount;
    size_t count = h.colorsUsed == 0 || h.colorsUsed > capacity ? capacity : h.colorsUsed;
    // Entries that the file does not hold before the pixels stay black.
    const size_t end = std::min(pixelOffset, file.size());
    const size_t available = end > h.paletteOffset ? (end - h.paletteOffset) / h.paletteEntrySize : 0;
    std::vector<Pixel32> palette(capacity, MakePixel(0, 0, 0));
    for (size_t i = 0; i < std::min(count, available); ++i) {
        const uint8_t* e = file.data() + h.paletteOffset + i * h.paletteEntrySize;
        // Each entry is stored as blue, green, red. Any fourth byte is skipped by the entry size.
        palette[i] = MakePixel(e[2], e[1], e[0]);
    }
    return palette;
}

// Rows are padded to a multiple of four bytes. For example, width 3 at 24 bits gives (72 + 31) /
// 32 * 4 = 12 bytes, and width 10 at 1 bit gives 4.
uint64_t RowStride(const Header& h) { return (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4; }

// Rows of the file in file order; `put` maps them to the picture's rows.
struct RowSink {
    Bitmap32& bitmap;
    bool topDown;
    // In a bottom-up file, file row 0 is the picture's last row: with height 4 it goes to row 3.
    Pixel32* row(int fileRow) { return bitmap.row(topDown ? fileRow : bitmap.height() - 1 - fileRow); }
};

void DecodeUncompressed(std::span<const uint8_t> file, size_t offset, const Header& h,
                        const std::vector<Pixel32>& palette, RowSink sink) {
    const uint64_t stride = RowStride(h);
    Channel r, g, b, a;
    if (h.hasMasks) {
        r = Channel(h.masks[0]), g = Channel(h.masks[1]), b = Channel(h.masks[2]), a = Channel(h.masks[3]);
    } else if (h.bitCount == 16) {
        // A 16-bit image without masks uses 5 bits each for red, green and blue.
        r = Channel(0x7C00), g = Channel(0x03E0), b = Channel(0x001F);
    }
    for (int y = 0; y < h.height; ++y) {
        // DecodeBmp has already checked that stride * height bytes lie after `offset`, so every
        // read from this row is in bounds.
        const uint8_t* src = file.data() + offset + stride * static_cast<uint64_t>(y);
        Pixel32* out = sink.row(y);
        for (int x = 0; x < h.width; ++x) {
            switch (h.bitCount) {
                case 1:
                    // The most significant bit is the leftmost pixel.
                    out[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    // The high nibble is the even pixel and the low nibble the odd one.
                    out[x] = palette[(src[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
                    break;
                case 8:
                    out[x] = palette[src[x]];
                    break;
                case 24:
                    out[x] = MakePixel(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                    break;
                case 16: {
                    uint32_t v = src[2 * x] | uint32_t(src[2 * x + 1]) << 8;
                    out[x] = MakePixel(r.extract(v), g.extract(v), b.extract(v), a.mask ? a.extract(v) : 255);
                    break;
                }
                case 32: {
                    const uint8_t* p = src + 4 * x;
                    uint32_t v = p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                    // Without masks the fourth byte is unused, not alpha.
                    out[x] = h.hasMasks
                                 ? MakePixel(r.extract(v), g.extract(v), b.extract(v), a.mask ? a.extract(v) : 255)
                                 : MakePixel(p[2], p[1], p[0]);
                    break;
                }
            }
        }
    }
}

// RLE8 and RLE4: runs and literal stretches of palette indices, with
// end-of-line, end-of-picture and move escapes. A stream that ends early
// or draws past the picture simply stops there.
void DecodeRle(std::span<const uint8_t> file, size_t offset, const Header& h, const std::vector<Pixel32>& palette,
               RowSink sink) {
    const bool four = h.compression == kBiRle4;
    const uint8_t* p = file.data() + offset;
    const uint8_t* end = file.data() + file.size();
    int x = 0, y = 0;
    auto put = [&](unsigned index) {
        // Pixels outside the picture are dropped but still advance x, so a run can overshoot the
        // row without writing.
        if (x < h.width && y < h.height) sink.row(y)[x] = palette[index];
        ++x;
    };
    while (end - p >= 2 && y < h.height) {
        const unsigned count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // In RLE4 a run alternates the two nibbles of `value`: count 5 with 0x3A gives 3, 10,
            // 3, 10, 3.
            for (unsigned i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (end - p < 2) break;
            // A move escape needs two more bytes. A stream that ends inside it stops decoding.
            x += p[0], y += p[1];
            p += 2;
        } else {
            // A literal of `value` indices takes value bytes in RLE8 and (value + 1) / 2 in RLE4,
            // padded to an even count. For example, 5 RLE4 indices take 3 bytes and skip 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const size_t padded = bytes + (bytes & 1);
            if (static_cast<size_t>(end - p) < bytes) break;
            for (unsigned i = 0; i < value; ++i) put(four ? (i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
            p += std::min(padded, static_cast<size_t>(end - p));
        }
        if (x > h.width) x = h.width;  // keeps the counter bounded on long runs
    }
}

}  // namespace

Bitmap32 DecodeBmp(std::span<const uint8_t> file) {
    const Header h = ReadHeaders(file);
    // Offset 10 of the file header is inside the 26 bytes ReadHeaders required.
    const size_t pixelOffset = ReadU32(file, 10);
    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    // Checked before the picture is allocated.
    if (pixelOffset >= file.size() ||
        (!rle && RowStride(h) * static_cast<uint64_t>(h.height) > file.size() - pixelOffset))
        Fail("pixel data is truncated");
    Bitmap32 bitmap(h.width, h.height);
    std::vector<Pixel32> palette;
    if (h.bitCount <= 8) palette = ReadPalette(file, h, pixelOffset);
    RowSink sink{bitmap, h.topDown};
    // RLE data skips the size check because DecodeRle bounds every read against the end of the
    // file itself.
    if (rle)
        DecodeRle(file, pixelOffset, h, palette, sink);
    else
        DecodeUncompressed(file, pixelOffset, h, palette, sink);
    return bitmap;
}

Bitmap32 ReadBmpFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BmpError("Cannot open the bitmap file " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets failbit, so only badbit signals a read error.
    if (in.bad()) throw BmpError("Cannot read the bitmap file " + path.string());
    return DecodeBmp(bytes);
}

}  // namespace kestrel
