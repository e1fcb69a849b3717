#include "gfx/jpeg_structure.h"

#include <cstddef>
#include <cstring>

namespace kestrel {
namespace {

constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;

bool IsFrameHeader(uint8_t marker) {
    // 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC (arithmetic
    // conditioning) share the range without being frame headers.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length after them.
bool StandsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Where the entropy-coded data that starts at `at` ends: at the next marker
// that is neither a stuffed zero (FF 00) nor a restart marker.
size_t EndOfEntropyData(std::span<const uint8_t> file, size_t at) {
    while (at + 1 < file.size()) {
        // Most of a photograph is this data: the search goes from one 0xFF
        // byte to the next.
        const void* mark = std::memchr(file.data() + at, 0xFF, file.size() - at);
        if (!mark) return file.size();
        at = static_cast<size_t>(static_cast<const uint8_t*>(mark) - file.data());
        if (at + 1 >= file.size()) return file.size();
        const uint8_t next = file[at + 1];
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            at += 2;
            continue;
        }
        if (next == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        return at;
    }
    return file.size();
}

}  // namespace

JpegStructure ReadJpegStructure(std::span<const uint8_t> file) {
    JpegStructure found;
    if (file.size() < 2 || file[0] != 0xFF || file[1] != kStartOfImage) return found;
    size_t at = 2;
    while (at + 1 < file.size()) {
        // Stray bytes before a marker are stepped over, as decoders do.
        if (file[at] != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = file[at + 1];
        if (marker == 0xFF || marker == 0x00) {
            ++at;
            continue;
        }
        if (marker == kEndOfImage) {
            found.endsWhole = found.hasScan;
            return found;
        }
        if (StandsAlone(marker) || marker == kStartOfImage) {
            at += 2;
            continue;
        }
        if (at + 3 >= file.size()) break;
        const size_t length = (size_t{file[at + 2]} << 8) | file[at + 3];
        if (length < 2) break;
        const size_t next = at + 2 + length;
        if (next > file.size()) break;
        if (IsFrameHeader(marker) && !found.hasFrame) {
            found.hasFrame = true;
            found.frameMarker = marker;
        }
        if (marker == kStartOfScan) {
            if (!found.hasFrame) return found;
            found.hasScan = true;
            at = EndOfEntropyData(file, next);
            continue;
        }
        at = next;
    }
    return found;  // cut off before its end-of-image marker
}

bool IsCommonJpegCoding(uint8_t frameMarker) { return frameMarker >= 0xC0 && frameMarker <= 0xC2; }

}  // namespace kestrel
