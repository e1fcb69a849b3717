/*
 * Reads a picture's stated width and height from the first bytes of a PNG, JPEG, GIF, BMP, TIFF or
 * icon file. ReadPictureHeaderSize picks the reader by signature. Each reader fetches numbers
 * through HeaderBytes, whose reads return nothing past the end, and gives up with nothing at the
 * first read that fails. SizeOf joins two such reads into a PixelSize and clamps each to the int
 * range. CheckPictureHeader hands a size on to CheckPictureSize only when both sides are positive.
 */
#include "gfx/picture_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrel {

namespace {

// Bounds-checked reads: every one answers nothing past the end.
class HeaderBytes {
public:
    explicit HeaderBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t size() const { return bytes_.size(); }
    // Compares count with what is left after offset rather than adding the two, so no sum can
    // wrap.
    bool has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
    bool startsWith(std::span<const uint8_t> prefix, size_t offset = 0) const {
        return has(offset, prefix.size()) && std::equal(prefix.begin(), prefix.end(), bytes_.begin() + offset);
    }
    std::optional<uint32_t> u8(size_t at) const {
        return has(at, 1) ? std::optional<uint32_t>(bytes_[at]) : std::nullopt;
    }
    std::optional<uint32_t> u16(size_t at, bool bigEndian) const {
        if (!has(at, 2)) return std::nullopt;
        return bigEndian ? uint32_t{bytes_[at]} << 8 | bytes_[at + 1] : uint32_t{bytes_[at + 1]} << 8 | bytes_[at];
    }
    std::optional<uint32_t> u32(size_t at, bool bigEndian) const {
        if (!has(at, 4)) return std::nullopt;
        uint32_t v = 0;
        // Byte i goes to shift 24 - 8i: big-endian takes the bytes in order and little-endian from
        // the last. Bytes 01 02 03 04 read 0x01020304 big-endian and 0x04030201 little-endian.
        for (size_t i = 0; i < 4; ++i) v |= uint32_t{bytes_[at + (bigEndian ? i : 3 - i)]} << (8 * (3 - i));
        return v;
    }
    // Called only after has(offset, count) holds, which keeps the subspan inside the bytes.
    std::span<const uint8_t> from(size_t offset, size_t count) const { return bytes_.subspan(offset, count); }

private:
    std::span<const uint8_t> bytes_;
};

int ToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<PixelSize> SizeOf(std::optional<uint32_t> width, std::optional<uint32_t> height) {
    if (!width || !height) return std::nullopt;
    return PixelSize{ToInt(*width), ToInt(*height)};
}

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<uint8_t, 4> kIhdr{'I', 'H', 'D', 'R'};

std::optional<PixelSize> PngSize(const HeaderBytes& file) {
    // IHDR is the first chunk. Its type sits at 12, after the 8-byte signature and the 4-byte
    // chunk length, and its big-endian width and height sit at 16 and 20.
    if (!file.startsWith(kIhdr, 12)) return std::nullopt;
    return SizeOf(file.u32(16, true), file.u32(20, true));
}

// Walks the segments up to the first frame header. Markers without a length
// (fill bytes, restart markers, TEM) are stepped over; a scan or the end
// before any frame header means there is none.
std::optional<PixelSize> JpegSize(const HeaderBytes& file) {
    size_t at = 2;
    while (file.has(at, 2)) {
        // Anything but 0xFF where a marker should start ends the search with nothing.
        if (*file.u8(at) != 0xFF) return std::nullopt;
        const uint32_t marker = *file.u8(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // A second start-of-image, the end of image, or a scan before any frame header means there
        // is no size to read.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::optional<uint32_t> length = file.u16(at + 2, true);
        if (!length || *length < 2) return std::nullopt;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (*length < 7) return std::nullopt;
            // A frame header is FF Cn, then the length, the precision, the height at at + 5 and
            // the width at at + 7. A length of 7 reaches the last byte of the width.
            const std::optional<uint32_t> height = file.u16(at + 5, true), width = file.u16(at + 7, true);
            return SizeOf(width, height);
        }
        at += 2 + *length;
    }
    return std::nullopt;
}

// The logical screen's width and height follow the 6-byte signature, little-endian.
std::optional<PixelSize> GifSize(const HeaderBytes& file) { return SizeOf(file.u16(6, false), file.u16(8, false)); }

std::optional<PixelSize> BmpSize(const HeaderBytes& file) {
    // The info header's size, read after the 14-byte file header, picks the layout. A size of 12
    // gives 16-bit sides at 18 and 20; any other size gives 32-bit signed sides at 18 and 22.
    const std::optional<uint32_t> infoSize = file.u32(14, false);
    if (!infoSize) return std::nullopt;
    if (*infoSize == 12) {  // OS/2 core header
        const std::optional<uint32_t> width = file.u16(18, false), height = file.u16(20, false);
        if (!width || !height) return std::nullopt;
        return PixelSize{static_cast<int>(*width), std::abs(static_cast<int16_t>(*height))};
    }
    // The height is widened to 64 bits before abs, so -2147483648 becomes 2147483648, which ToInt
    // clamps to the int maximum. A negative width stays negative, and CheckPictureHeader then
    // passes the size over.
    const std::optional<uint32_t> width = file.u32(18, false), height = file.u32(22, false);
    if (!width || !height) return std::nullopt;
    // Rows stored top-down give a negative height.
    return PixelSize{ToInt(static_cast<int32_t>(*width)), ToInt(std::abs(int64_t{static_cast<int32_t>(*height)}))};
}

// The first image file directory: ImageWidth (256) and ImageLength (257),
// each a SHORT or a LONG.
std::optional<PixelSize> TiffSize(const HeaderBytes& file, bool bigEndian) {
    const std::optional<uint32_t> directory = file.u32(4, bigEndian);
    if (!directory) return std::nullopt;
    const std::optional<uint32_t> count = file.u16(*directory, bigEndian);
    if (!count) return std::nullopt;
    std::optional<uint32_t> width, height;
    for (uint32_t i = 0; i < *count; ++i) {
        // Entries are 12 bytes each after the 2-byte count. Each read is bounds-checked, so a
        // count that runs past the end gives nothing.
        const size_t entry = size_t{*directory} + 2 + size_t{i} * 12;
        const std::optional<uint32_t> tag = file.u16(entry, bigEndian), type = file.u16(entry + 2, bigEndian);
        if (!tag || !type) return std::nullopt;
        if (*tag != 256 && *tag != 257) continue;
        std::optional<uint32_t> value;
        if (*type == 3) value = file.u16(entry + 8, bigEndian);
        if (*type == 4) value = file.u32(entry + 8, bigEndian);
        // Types other than 3 and 4 leave value empty, which gives nothing; a tag seen twice keeps
        // its last value.
        if (!value) return std::nullopt;
        (*tag == 256 ? width : height) = value;
    }
    return SizeOf(width, height);
}

// The directory's largest image; an image stored as PNG states its own size.
std::optional<PixelSize> IconSize(const HeaderBytes& file) {
    const std::optional<uint32_t> count = file.u16(4, false);
    if (!count || *count == 0) return std::nullopt;
    std::optional<PixelSize> largest;
    for (uint32_t i = 0; i < *count; ++i) {
        const size_t entry = 6 + size_t{i} * 16;
        const std::optional<uint32_t> w = file.u8(entry), h = file.u8(entry + 1);
        const std::optional<uint32_t> bytes = file.u32(entry + 8, false), offset = file.u32(entry + 12, false);
        if (!w || !h || !bytes || !offset) return std::nullopt;
        PixelSize size{*w == 0 ? 256 : static_cast<int>(*w), *h == 0 ? 256 : static_cast<int>(*h)};
        if (file.has(*offset, *bytes)) {
            const HeaderBytes image(file.from(*offset, *bytes));
            if (image.startsWith(kPngSignature)) {
                const std::optional<PixelSize> png = PngSize(image);
                if (!png) return std::nullopt;
                size = *png;
            }
        }
        // Compared by area in 64 bits; on a tie the earlier entry stays.
        if (!largest || int64_t{size.width} * size.height > int64_t{largest->width} * largest->height) largest = size;
    }
    return largest;
}

}  // namespace

std::optional<PixelSize> ReadPictureHeaderSize(std::span<const uint8_t> bytes) {
    const HeaderBytes file(bytes);
    static constexpr std::array<uint8_t, 2> kJpeg{0xFF, 0xD8}, kBmp{'B', 'M'};
    static constexpr std::array<uint8_t, 6> kGif87{'G', 'I', 'F', '8', '7', 'a'}, kGif89{'G', 'I', 'F', '8', '9', 'a'};
    static constexpr std::array<uint8_t, 4> kTiffLittle{'I', 'I', 42, 0}, kTiffBig{'M', 'M', 0, 42}, kIcon{0, 0, 1, 0};
    if (file.startsWith(kPngSignature)) return PngSize(file);
    if (file.startsWith(kJpeg)) return JpegSize(file);
    if (file.startsWith(kGif87) || file.startsWith(kGif89)) return GifSize(file);
    if (file.startsWith(kBmp)) return BmpSize(file);
    if (file.startsWith(kTiffLittle)) return TiffSize(file, false);
    if (file.startsWith(kTiffBig)) return TiffSize(file, true);
    if (file.startsWith(kIcon)) return IconSize(file);
    return std::nullopt;
}

void CheckPictureHeader(std::span<const uint8_t> file, const PictureLimits& limits) {
    const std::optional<PixelSize> size = ReadPictureHeaderSize(file);
    // A negative BMP width, like a zero or missing size, skips the check here.
    if (size && size->width > 0 && size->height > 0) CheckPictureSize(size->width, size->height, limits);
}

}  // namespace kestrel
