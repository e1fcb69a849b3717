/*
 * Reads the orientation tag from an EXIF block and redraws a bitmap upright from it.
 * ExifOrientation checks the Exif identifier and the TIFF byte-order mark, then reads IFD0's
 * entries through TiffBytes, whose has() guards each entry before u16 and u32 read from it; any
 * damage or absence falls back to 1. ApplyExifOrientation maps each output pixel back to the
 * stored pixel it comes from, so each output pixel is written exactly once.
 */
#include "gfx/exif_orientation.h"

#include <cstring>

namespace kestrel {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr size_t kIfdEntrySize = 12;

// Reads integers of the byte order the TIFF header names, refusing any read
// past the end of the block.
class TiffBytes {
public:
    TiffBytes(std::span<const uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    // Written as count <= size - offset after offset <= size, so a large offset cannot overflow
    // the way offset + count could.
    bool has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
    uint16_t u16(size_t at) const {
        return bigEndian_ ? static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1])
                          : static_cast<uint16_t>(bytes_[at + 1] << 8 | bytes_[at]);
    }
    uint32_t u32(size_t at) const {
        return bigEndian_ ? uint32_t(u16(at)) << 16 | u16(at + 2) : uint32_t(u16(at + 2)) << 16 | u16(at);
    }

private:
    std::span<const uint8_t> bytes_;
    bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const uint8_t> app1) {
    static constexpr uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExifId || std::memcmp(app1.data(), kExifId, sizeof kExifId) != 0) return 1;
    const std::span<const uint8_t> tiff = app1.subspan(sizeof kExifId);
    if (tiff.size() < 8) return 1;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        bigEndian = false;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else {
        return 1;
    }
    const TiffBytes in(tiff, bigEndian);
    // The TIFF magic 42 follows the byte-order mark; the 8-byte minimum checked above covers this
    // read and the IFD offset at 4.
    if (in.u16(2) != 42) return 1;

    const size_t ifd = in.u32(4);
    if (!in.has(ifd, 2)) return 1;
    const size_t count = in.u16(ifd);
    // IFD0 only: the orientation of the main picture lives there.
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + i * kIfdEntrySize;
        if (!in.has(entry, kIfdEntrySize)) return 1;
        if (in.u16(entry) != kOrientationTag) continue;
        // An orientation entry that is not exactly one SHORT counts as damage; the search does not
        // go on past it.
        if (in.u16(entry + 2) != kTypeShort || in.u32(entry + 4) != 1) return 1;
        const int value = in.u16(entry + 8);  // a single short sits first in the value field
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

Bitmap32 ApplyExifOrientation(const Bitmap32& stored, int orientation) {
    if (orientation < 2 || orientation > 8) return stored.clone();
    const int w = stored.width();
    const int h = stored.height();
    // Orientations 5 to 8 turn the picture a quarter, so the output is h wide and w tall.
    const bool swaps = orientation >= 5;
    Bitmap32 out(swaps ? h : w, swaps ? w : h);
    for (int oy = 0; oy < out.height(); ++oy) {
        Pixel32* row = out.row(oy);
        for (int ox = 0; ox < out.width(); ++ox) {
            int sx = ox, sy = oy;
            switch (orientation) {
                case 2:
                    sx = w - 1 - ox;
                    break;
                case 3:
                    sx = w - 1 - ox;
                    sy = h - 1 - oy;
                    break;
                case 4:
                    sy = h - 1 - oy;
                    break;
                case 5:
                    sx = oy;
                    sy = ox;
                    break;
                // Example: w = 4 and h = 3 give a 3 × 4 output whose top-left pixel (0, 0) is
                // stored (0, 2), the stored bottom-left corner, just as a clockwise quarter turn
                // places it.
                case 6:
                    sx = oy;
                    sy = h - 1 - ox;
                    break;
                case 7:
                    sx = w - 1 - oy;
                    sy = h - 1 - ox;
                    break;
                case 8:
                    sx = w - 1 - oy;
                    sy = ox;
                    break;
            }
            row[ox] = stored.at(sx, sy);
        }
    }
    return out;
}

}  // namespace kestrel
