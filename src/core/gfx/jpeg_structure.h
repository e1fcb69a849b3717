#pragma once
// A JPEG file's segments walked from its start to its end-of-image marker
// without decoding a pixel: whether the file has a frame header before its
// first scan, how that frame is coded, and whether the file is whole. This
// is what a build can learn of a photograph in the time it takes to read
// it, where a decode takes a hundred times as long.
//
// The file is hostile input: the walk looks only inside the bytes given.
// Like the decoders, it steps over stray bytes between segments.

#include <cstdint>
#include <span>

namespace kestrel {

struct JpegStructure {
    bool hasFrame = false;    // a frame header (SOFn) before the first scan
    uint8_t frameMarker = 0;  // its marker, 0xC0..0xCF
    bool hasScan = false;     // at least one scan (SOS) after the frame header
    bool endsWhole = false;   // an end-of-image marker follows the last scan
};

// Nothing is found in bytes that do not start with a JPEG's start-of-image
// marker.
JpegStructure ReadJpegStructure(std::span<const uint8_t> file);

// Baseline, extended and progressive Huffman coding: the codings every
// Windows decoder reads. Lossless, hierarchical and arithmetic coded frames
// are not.
bool IsCommonJpegCoding(uint8_t frameMarker);

}  // namespace kestrel
