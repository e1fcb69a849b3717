// Reading a payload from the end of a file: what is accepted, and every way
// a damaged file fails with PayloadError rather than anything worse.

#include <gtest/gtest.h>

#include <cstring>

#include "payload/le_bytes.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::TempDir;

// Length of the pattern prefix that WithRuntime puts before every payload; the string-damage case
// subtracts it again to recompute PayloadSize, so the two must stay equal.
constexpr size_t kRuntimeSize = 3000;

// The payload goes last, after 3000 pattern bytes seeded with 7, so each test reads a payload that
// is found from the end of the file rather than at offset 0.
std::vector<uint8_t> WithRuntime(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> file = testing::PatternBytes(kRuntimeSize, 7);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

// One packed item of 5000 pattern bytes and one stored melody of 100, plus two strings. The tests
// that use it check SaverName and one entry per table, and the damage cases patch the counts of
// these non-empty tables.
PayloadContent SmallShow() {
    PayloadContent content;
    content.strings.SaverName = "Birds";
    content.strings.Website = "https://example.org/";
    ItemRecord item;
    item.Ext = ".JPG";
    content.items.push_back({item, PackMember(testing::PatternBytes(5000))});
    MelodyRecord melody;
    melody.Ext = ".WAV";
    content.melodies.push_back({melody, StoreMember(testing::PatternBytes(100))});
    return content;
}

// The header of a file's payload, to be changed in place.
size_t HeaderAt(const std::vector<uint8_t>& file) { return file.size() - kTrailerSize; }

// Each write gets its own name (file0.scr, file1.scr, ...) from count_, so a test that writes
// several files never rewrites one it still reads.
class PayloadReaderTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::vector<uint8_t>& bytes) {
        auto path = dir_ / ("file" + std::to_string(count_++) + ".scr");
        testing::WriteFile(path, bytes);
        return path;
    }
    TempDir dir_;
    int count_ = 0;
};

TEST_F(PayloadReaderTest, ReadsAPackedShow) {
    Payload payload = ReadPayload(write(WithRuntime(BuildPayload(SmallShow()))));
    EXPECT_EQ(payload.strings.SaverName, "Birds");
    ASSERT_EQ(payload.items.size(), 1u);
    EXPECT_EQ(payload.items[0].Ext, ".JPG");
    EXPECT_EQ(payload.melodies.size(), 1u);
}

TEST_F(PayloadReaderTest, EmptyPayloadGivesEmptyTables) {
    Payload payload = ReadPayload(write(WithRuntime(BuildPayload(PayloadContent{}))));
    EXPECT_TRUE(payload.items.empty());
    EXPECT_TRUE(payload.masks.empty());
    EXPECT_TRUE(payload.enterSounds.empty());
    EXPECT_TRUE(payload.melodies.empty());
    EXPECT_EQ(payload.strings, PayloadStrings{});
}

// Every way of having no payload must end in PayloadError: no trailer, a file shorter than a
// trailer, an empty file and a missing path. ReadPayloadTrailer instead reports a missing trailer
// as an empty optional.
TEST_F(PayloadReaderTest, RuntimeWithNothingAppendedHasNoPayload) {
    EXPECT_THROW(ReadPayload(write(testing::PatternBytes(100000))), PayloadError);
    EXPECT_THROW(ReadPayload(write(testing::PatternBytes(100))), PayloadError);  // shorter than a trailer
    EXPECT_THROW(ReadPayload(write({})), PayloadError);
    EXPECT_THROW(ReadPayload(dir_ / "missing.scr"), PayloadError);
    EXPECT_FALSE(ReadPayloadTrailer(write(testing::PatternBytes(1000))).has_value());
}

// Each case damages one thing in an otherwise good file.
TEST_F(PayloadReaderTest, DamagedFilesFail) {
    const std::vector<uint8_t> good = WithRuntime(BuildPayload(SmallShow()));
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    // Fields are patched at fixed offsets from HeaderAt (0 is PayloadSize, as the junk test also
    // reads it), so a change of header layout must be carried into these cases.
    const Case cases[] = {
        {"magic in another letter case",
         [](std::vector<uint8_t>& f) { std::memcpy(&f[f.size() - 10], "KestrelPak", 10); }},
        {"magic off by one byte", [](std::vector<uint8_t>& f) { f.back() ^= 1; }},
        {"PayloadSize beyond the file",
         [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 0, static_cast<int32_t>(f.size() + 1)); }},
        {"negative item count", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 8, -1); }},
        {"item count beyond the file", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 8, 1000); }},
        {"huge item count", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 8, INT32_MAX); }},
        {"negative melody count", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 12, INT32_MIN); }},
        {"mask table past the end", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 16, 1 << 20); }},
        {"sections larger than the payload",
         [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 28, INT32_MAX); }},
        {"negative section size", [](std::vector<uint8_t>& f) { le::WriteI32(f, HeaderAt(f) + 60, -100000); }},
        {"string longer than the file",
         [](std::vector<uint8_t>& f) {
             // Rebuilds the file as everything before the string block, then 17 empty strings of
             // two zero length bytes each, then a last length of 0xFFFF with no text after it,
             // then the original header and trailer.
             PayloadHeader h = DecodeHeader(std::span<const uint8_t, kHeaderSize>(&f[HeaderAt(f)], kHeaderSize));
             int64_t strings = SectionStart(h, static_cast<int64_t>(f.size()), kStringBlock);
             // Make the last string (TextTable) claim 65535 bytes.
             std::vector<uint8_t> cut(f.begin(), f.begin() + strings);
             for (int i = 0; i < 17; ++i) cut.insert(cut.end(), {0, 0});
             cut.insert(cut.end(), {0xFF, 0xFF});
             cut.insert(cut.end(), f.begin() + static_cast<long>(HeaderAt(f)), f.end());
             // PayloadSize is set to everything after the 3000 prefix bytes, so the payload bounds
             // still hold and only the string length is out of range.
             le::WriteI32(cut, HeaderAt(cut), static_cast<int32_t>(cut.size() - kRuntimeSize));
             f = cut;
         }},
    };
    // Each case damages a fresh copy of the good file, so one damage never leaks into the next
    // case.
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        EXPECT_THROW(ReadPayload(write(file)), PayloadError) << c.what;
    }
}

// An empty string between two others checks that the reader keeps its place. Effect carries
// control bytes, and its length is given explicitly so the literal is taken byte for byte.
TEST_F(PayloadReaderTest, StringsAreReadOneAfterAnother) {
    PayloadContent content;
    content.strings.AboutText = "about";
    content.strings.Website = "";  // empty between two others
    content.strings.F1Link = "f1";
    content.strings.Effect = std::string("\x01\x02\x78", 3);
    Payload payload = ReadPayload(write(WithRuntime(BuildPayload(content))));
    EXPECT_EQ(payload.strings.AboutText, "about");
    EXPECT_EQ(payload.strings.Website, "");
    EXPECT_EQ(payload.strings.F1Link, "f1");
    EXPECT_EQ(payload.strings.Effect, std::string("\x01\x02\x78", 3));
}

TEST_F(PayloadReaderTest, NothingAfterTheLastStringIsExamined) {
    // Junk between the string block and the header, counted in PayloadSize.
    std::vector<uint8_t> file = WithRuntime(BuildPayload(SmallShow()));
    std::vector<uint8_t> junk(77, 0xEE);
    // The 77 junk bytes go where the header was. HeaderAt is asked again because the file grew,
    // and PayloadSize is raised by 77 so the payload's start stays where it was.
    file.insert(file.begin() + static_cast<long>(HeaderAt(file)), junk.begin(), junk.end());
    int32_t size = le::ReadI32(file, HeaderAt(file));
    le::WriteI32(file, HeaderAt(file), size + 77);
    Payload payload = ReadPayload(write(file));
    EXPECT_EQ(payload.strings.SaverName, "Birds");
    EXPECT_EQ(payload.items.size(), 1u);
}

// A five-character extension next to a four-character one: both must read back whole.
TEST_F(PayloadReaderTest, FiveCharacterExtensionIsReadWhole) {
    PayloadContent content;
    ItemRecord item;
    item.Ext = ".MPEG";
    content.items.push_back({item, StoreMember({1, 2, 3})});
    ItemRecord gif;
    gif.Ext = ".gif";
    content.items.push_back({gif, StoreMember({4})});
    Payload payload = ReadPayload(write(WithRuntime(BuildPayload(content))));
    EXPECT_EQ(payload.items[0].Ext, ".MPEG");
    EXPECT_EQ(payload.items[1].Ext, ".gif");
}

TEST_F(PayloadReaderTest, TablesAreReadFromTheirSectionsOnly) {
    // Damaged item and melody tables do not stop the header and strings from
    // being read, which is all the configuration box needs.
    std::vector<uint8_t> file = WithRuntime(BuildPayload(SmallShow()));
    // 999999 items cannot fit, yet PayloadFile reads each table on request: strings and melodies
    // still come back while readItems alone throws.
    le::WriteI32(file, HeaderAt(file) + 8, 999999);
    PayloadFile payload(write(file));
    EXPECT_EQ(payload.readStrings().SaverName, "Birds");
    EXPECT_THROW(payload.readItems(), PayloadError);
    EXPECT_EQ(payload.readMelodies().size(), 1u);
}

}  // namespace
}  // namespace kestrel
