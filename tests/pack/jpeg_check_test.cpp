// The studio's check of a JPEG photograph without decoding it: large files
// are judged by their first segments and last bytes, and read whole only
// when those do not settle it.

#include "jpeg_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "platform/picture_loader.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

using Bytes = std::vector<uint8_t>;

// Takes the first vector by value and appends the second, so calls can be chained without changing
// either operand.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds a JPEG segment whose two-byte big-endian length counts itself plus the body. For bodySize
// 20000 the length is 20002, stored as 0x4E, 0x22, and the body is filled with `fill`.
Bytes Segment(uint8_t marker, size_t bodySize, uint8_t fill = 0) {
    const size_t length = bodySize + 2;
    Bytes segment(4 + bodySize, fill);
    segment[0] = 0xFF;
    segment[1] = marker;
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length);
    return segment;
}

// The JPEG start-of-image and end-of-image markers.
const Bytes kStart{0xFF, 0xD8};
const Bytes kEnd{0xFF, 0xD9};

// A frame header of 16 x 8 pixels coded as `marker` says.
Bytes Frame(uint8_t marker = 0xC0) { return Bytes{0xFF, marker, 0, 11, 8, 0, 8, 0, 16, 1, 1, 0x11, 0}; }
// A scan header with length 8 that covers one component.
const Bytes kScan = Bytes{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0};

// Entropy-coded data of `size` bytes, larger than what is read of a head.
Bytes Data(size_t size) { return Bytes(size, 0x5A); }

// A 20000-byte APP1 segment, the frame, a scan, 600000 data bytes and the end marker. The result
// is large enough that its end lies beyond the head the check reads first.
Bytes Photograph(uint8_t frame = 0xC0) {
    return kStart + Segment(0xE1, 20000) + Frame(frame) + kScan + Data(600000) + kEnd;
}

class JpegCheckTest : public PackFixture {
protected:
    std::filesystem::path file(const std::string& name, const Bytes& bytes) {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(JpegCheckTest, JudgesLargeAndSmallFiles) {
    const Bytes photograph = Photograph();
    const auto fixture = std::filesystem::path(KESTREL_FIXTURES_DIR) / "pictures" / "jpeg_orient6.jpg";
    std::ifstream in(fixture, std::ios::binary);
    const Bytes real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Bytes manyApps = kStart;
    // Six 60000-byte APP2 segments put the frame header about 360 KB in, beyond the first segments
    // that the check reads.
    for (int i = 0; i < 6; ++i) manyApps = manyApps + Segment(0xE2, 60000);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string problem;  // "" when the file passes
    };
    const std::vector<Case> cases = {
        {"a whole photograph", photograph, ""},
        {"a real photograph", real, ""},
        {"a trailer after the end marker", photograph + Bytes(5000, 0x33), ""},
        {"a frame beyond the first segments", manyApps + Frame() + kScan + Data(1000) + kEnd, ""},
        {"cut off in its data", Bytes(photograph.begin(), photograph.end() - 1000), "cut off"},
        {"a real photograph cut off", Bytes(real.begin(), real.end() - 40), "cut off"},
        {"cut off with a trailer's bytes", Bytes(photograph.begin(), photograph.end() - 1000) + Bytes{0x12}, "cut off"},
        {"arithmetic coded", Photograph(0xC9), "arithmetic"},
        {"lossless", Photograph(0xC3), "lossless"},
        {"no frame header", kStart + Segment(0xE1, 20000) + kScan + Data(600000) + kEnd, "no frame header"},
        {"empty", Bytes{}, "empty"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = file("photo" + std::to_string(index++) + ".jpg", c.bytes);
        try {
            CheckJpegFile(path);
            // Reached only when the check did not throw, so a case that expects a problem fails
            // here.
            EXPECT_EQ(c.problem, "") << "the file passed";
        } catch (const PictureLoadError& error) {
            const std::string message = error.what();
            EXPECT_NE(c.problem, "") << message;
            if (!c.problem.empty()) {
                EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            }
            // rfind from position 0 tests for a prefix: every message must begin with the file
            // name and ": ".
            EXPECT_EQ(message.rfind(path.filename().string() + ": ", 0), 0u) << "the message names the file";
        }
    }
}

}  // namespace
}  // namespace kestrel::pack::testing
