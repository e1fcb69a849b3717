// The JPEG segment walk: frame, scans and the end-of-image marker found
// without decoding, on small made-up files and on a real photograph cut at
// every length.

#include "gfx/jpeg_structure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends b to a copy of a, so fixtures can be built by chaining segments with +.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A segment: its marker, then its length (which counts itself) and body.
Bytes Segment(uint8_t marker, const Bytes& body) {
    // The two length bytes count themselves, so the 9-byte frame body gives length 11, stored
    // big-endian as 0x00, 0x0B.
    const size_t length = body.size() + 2;
    return Bytes{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)} + body;
}

const Bytes kStart{0xFF, 0xD8};
const Bytes kEnd{0xFF, 0xD9};
// A frame header's body: 8 bits, 16 x 8 pixels, one component.
const Bytes kFrameBody{8, 0, 8, 0, 16, 1, 1, 0x11, 0};
const Bytes kScanHeader = Segment(0xDA, {1, 1, 0, 0, 63, 0});
// Entropy-coded data with a stuffed zero and a restart marker in it.
const Bytes kScanData{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};
// An application segment that holds bytes looking like markers.
const Bytes kApp = Segment(0xE1, {0xFF, 0xD9, 0xFF, 0xDA, 0x00});

// The frame marker is a parameter so the coding test can swap it. The 0xC4 segment after the frame
// must be skipped as a table, not taken as a frame.
Bytes Baseline(uint8_t frame = 0xC0) {
    return kStart + kApp + Segment(frame, kFrameBody) + Segment(0xC4, {0, 1, 2}) + kScanHeader + kScanData + kEnd;
}

TEST(JpegStructure, WalksTheSegmentsOfMadeUpFiles) {
    const Bytes baseline = Baseline();
    struct Case {
        const char* name;
        Bytes file;
        bool hasFrame, hasScan, endsWhole;
    };
    // The cuts come from the baseline. The start marker fills offsets 0-1, the application segment
    // 2-10, and the frame segment 11-23, so 6 bytes ends inside the application segment and 18
    // inside the frame. Dropping 4 bytes removes the end marker and leaves the data ending on
    // 0xFF. A scan seen before any frame does not count. Bytes after the end marker do not undo
    // endsWhole.
    const std::vector<Case> cases = {
        {"baseline", baseline, true, true, true},
        {"progressive, tables between two scans",
         kStart + Segment(0xC2, kFrameBody) + kScanHeader + kScanData + Segment(0xC4, {0, 1}) + kScanHeader +
             kScanData + kEnd,
         true, true, true},
        {"stray bytes and fill bytes between segments",
         kStart + Bytes{0x00, 0x42} + Segment(0xC0, kFrameBody) + Bytes{0xFF, 0xFF} + kScanHeader + kScanData + kEnd,
         true, true, true},
        {"a trailer after the end", baseline + kScanHeader + Bytes{1, 2, 3}, true, true, true},
        {"cut off in the scan's data", Bytes(baseline.begin(), baseline.end() - 4), true, true, false},
        {"cut off in the application segment", Bytes(baseline.begin(), baseline.begin() + 6), false, false, false},
        {"cut off in the frame header", Bytes(baseline.begin(), baseline.begin() + 18), false, false, false},
        {"a scan without a frame header", kStart + kScanHeader + kScanData + kEnd, false, false, false},
        {"an end without a scan", kStart + Segment(0xC0, kFrameBody) + kEnd, true, false, false},
        {"a segment length below two", kStart + Bytes{0xFF, 0xC0, 0x00, 0x01} + kEnd, false, false, false},
        {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, false, false, false},
        {"empty", Bytes{}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegStructure found = ReadJpegStructure(c.file);
        EXPECT_EQ(found.hasFrame, c.hasFrame);
        EXPECT_EQ(found.hasScan, c.hasScan);
        EXPECT_EQ(found.endsWhole, c.endsWhole);
    }
}

TEST(JpegStructure, TellsTheCodingsWindowsReads) {
    // 0xC4, 0xC8 and 0xCC lie in this range but are not frame headers. Every other marker must
    // come back as frameMarker, and only 0xC0 to 0xC2 may count as common codings.
    for (uint8_t frame = 0xC0; frame <= 0xCF; ++frame) {
        if (frame == 0xC4 || frame == 0xC8 || frame == 0xCC) continue;
        SCOPED_TRACE(frame);
        const JpegStructure found = ReadJpegStructure(Baseline(frame));
        ASSERT_TRUE(found.hasFrame);
        EXPECT_EQ(found.frameMarker, frame);
        EXPECT_EQ(IsCommonJpegCoding(frame), frame <= 0xC2);
    }
}

TEST(JpegStructure, APhotographIsWholeOnlyUpToItsLastByte) {
    const auto path = std::filesystem::path(KESTREL_FIXTURES_DIR) / "pictures" / "jpeg_orient6.jpg";
    std::ifstream in(path, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file under 100 bytes means the fixture was not read, and the cut loop below would prove
    // nothing.
    ASSERT_GT(file.size(), 100u);
    const JpegStructure whole = ReadJpegStructure(file);
    EXPECT_TRUE(whole.hasFrame);
    EXPECT_TRUE(whole.endsWhole);
    // Lengths run from 0 to file.size() - 2, so each cut drops at least the last two bytes, and
    // none may be reported whole.
    for (size_t length = 0; length + 1 < file.size(); ++length) {
        const std::span<const uint8_t> cut(file.data(), length);
        ASSERT_FALSE(ReadJpegStructure(cut).endsWhole) << "cut at " << length;
    }
}

}  // namespace
}  // namespace kestrel
