// Turning members into files: the size rules, the chunked copy, and what a
// damaged member leaves behind.

#include <gtest/gtest.h>

#include <zlib.h>

#include "payload/extract.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::PatternBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Compresses with zlib at level 6: compressBound sizes the buffer for the worst case, and the
// buffer is then cut to the length compress2 reports.
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), 6);
    out.resize(length);
    return out;
}

// Each test gets its own folder, a source runtime file and a destination named like an extracted
// member.
class ExtractTest : public ::testing::Test {
protected:
    // A source file with some leading bytes, then `member`, then some trailing bytes.
    void makeSource(const std::vector<uint8_t>& member, size_t trailing = 100) {
        std::vector<uint8_t> file = PatternBytes(kLead, 3);
        file.insert(file.end(), member.begin(), member.end());
        std::vector<uint8_t> tail = PatternBytes(trailing, 4);
        file.insert(file.end(), tail.begin(), tail.end());
        WriteFile(source_, file);
    }
    static constexpr int64_t kLead = 1234;
    TempDir dir_;
    std::filesystem::path source_ = dir_ / "show.scr";
    std::filesystem::path dest_ = dir_ / "SSIMG.JPG";
};

// A compressed member's file holds the inflated bytes, cut to the record's Size: a Size of 60000
// gives 60000 of the 100000 bytes, and a Size of 150000 gives the stream's own 100000.
TEST_F(ExtractTest, CompressedMemberFileLength) {
    const std::vector<uint8_t> content = PatternBytes(100000, 9);
    const std::vector<uint8_t> packed = Zlib(content);
    struct Case {
        const char* what;
        int64_t size;  // the record's Size
        size_t expectedLength;
    };
    for (const Case& c : {Case{"exact", 100000, 100000}, Case{"stream longer than Size: cut to Size", 60000, 60000},
                          Case{"stream shorter than Size: its own length", 150000, 100000}}) {
        makeSource(packed);
        ExtractMember(source_, dest_, true, kLead, static_cast<int64_t>(packed.size()), c.size);
        std::vector<uint8_t> got = ReadFile(dest_);
        ASSERT_EQ(got.size(), c.expectedLength) << c.what;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin())) << c.what;
    }
}

// Every failed compressed extraction must leave the destination as it was, so the older three
// bytes are written before each case.
TEST_F(ExtractTest, DamagedCompressedMemberLeavesTheOlderFile) {
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    const std::vector<uint8_t> packed = Zlib(PatternBytes(50000, 2));
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    std::vector<uint8_t> corrupt = packed;
    // Two bytes are flipped in the middle of the deflate data, past the zlib header, so the stream
    // starts well and fails partway.
    corrupt[packed.size() / 2] ^= 0xFF;
    corrupt[packed.size() / 2 + 1] ^= 0xFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> stored;
        int64_t position, packedSize;
    };
    // The last three cases give a length that runs 1000 bytes past the 10 trailing bytes, a start
    // far beyond the file, and a negative start.
    const Case cases[] = {
        {"not zlib at all", PatternBytes(2000, 5), kLead, 2000},
        {"stream cut short", truncated, kLead, static_cast<int64_t>(truncated.size())},
        {"damaged deflate data", corrupt, kLead, static_cast<int64_t>(corrupt.size())},
        {"runs past the end of the file", packed, kLead, static_cast<int64_t>(packed.size()) + 1000},
        {"position outside the file", packed, 1 << 30, static_cast<int64_t>(packed.size())},
        {"negative position", packed, -5, static_cast<int64_t>(packed.size())},
    };
    for (const Case& c : cases) {
        makeSource(c.stored, 10);
        WriteFile(dest_, older);
        ExtractMember(source_, dest_, true, c.position, c.packedSize, 50000);
        EXPECT_EQ(ReadFile(dest_), older) << c.what;
    }
    std::filesystem::remove(dest_);
    // With no source file at all, no destination is created.
    ExtractMember(dir_ / "missing.scr", dest_, true, 0, 10, 10);
    EXPECT_FALSE(std::filesystem::exists(dest_));
}

TEST_F(ExtractTest, HugeSizeFieldDoesNotReserveMemoryForIt) {
    // Size claims 2 GiB for a tiny stream; the file is the stream's real length.
    const std::vector<uint8_t> content = PatternBytes(1000, 1);
    const std::vector<uint8_t> packed = Zlib(content);
    makeSource(packed);
    ExtractMember(source_, dest_, true, kLead, static_cast<int64_t>(packed.size()), INT32_MAX);
    EXPECT_EQ(ReadFile(dest_), content);
}

// The 251,424 bytes left after two whole chunks imply a chunk size of (1,300,000 - 251,424) / 2 =
// 524,288 bytes.
TEST_F(ExtractTest, StoredMemberIsCopiedInChunks) {
    // 1,300,000 bytes take three passes: two whole chunks and 251,424 bytes.
    const std::vector<uint8_t> content = PatternBytes(1300000, 8);
    makeSource(content);
    ExtractMember(source_, dest_, false, kLead, 1300000, 1300000);
    EXPECT_EQ(ReadFile(dest_), content);

    // When the source ends inside the third pass, the two whole chunks are
    // written and the partial one is not.
    makeSource(std::vector<uint8_t>(content.begin(), content.end() - 100), 0);
    ExtractMember(source_, dest_, false, kLead, 1300000, 1300000);
    // A short read drops that whole pass, so the file holds exactly two chunks.
    EXPECT_EQ(ReadFile(dest_).size(), 2 * kExtractChunkSize);
}

// A zero-length stored member still creates an empty destination file.
TEST_F(ExtractTest, StoredMemberEdgeCases) {
    makeSource(PatternBytes(5000, 2));
    ExtractMember(source_, dest_, false, kLead, 0, 0);
    ASSERT_TRUE(std::filesystem::exists(dest_));
    EXPECT_EQ(std::filesystem::file_size(dest_), 0u);

    // A seek outside the source leaves an empty file, as the copy never started.
    WriteFile(dest_, {1, 2, 3});
    // Unlike the compressed path, a failed stored copy replaces the older three bytes with an
    // empty file.
    ExtractMember(source_, dest_, false, 1 << 30, 10, 10);
    EXPECT_EQ(std::filesystem::file_size(dest_), 0u);

    std::filesystem::remove(dest_);
    ExtractMember(dir_ / "missing.scr", dest_, false, 0, 10, 10);
    EXPECT_FALSE(std::filesystem::exists(dest_));
}

// ReadMember must return the same bytes as the file ExtractMember writes, across the Size rules
// for compressed members and both stored cases.
TEST_F(ExtractTest, ReadMemberHoldsWhatExtractMemberWrites) {
    const std::vector<uint8_t> content = PatternBytes(100000, 9);
    const std::vector<uint8_t> packed = Zlib(content);
    const int64_t packedSize = static_cast<int64_t>(packed.size());
    struct Case {
        const char* what;
        bool compressed;
        int64_t size;
    };
    for (const Case& c :
         {Case{"compressed, exact", true, 100000}, Case{"compressed, cut to Size", true, 60000},
          Case{"compressed, shorter stream", true, 150000}, Case{"compressed, huge Size field", true, INT32_MAX},
          Case{"stored", false, 100000}, Case{"stored, empty", false, 0}}) {
        SCOPED_TRACE(c.what);
        makeSource(c.compressed ? packed : content);
        // Removing the destination first keeps a leftover file from matching by accident.
        std::filesystem::remove(dest_);
        ExtractMember(source_, dest_, c.compressed, kLead, packedSize, c.size);
        const std::optional<std::vector<uint8_t>> bytes = ReadMember(source_, c.compressed, kLead, packedSize, c.size);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, ReadFile(dest_));
    }

    // Where the extracted file would be short or missing, nothing.
    std::vector<uint8_t> damaged = packed;
    damaged[0] ^= 0xFF;  // not a zlib header
    makeSource(damaged);
    EXPECT_FALSE(ReadMember(source_, true, kLead, packedSize, 100000));
    makeSource(content, 0);
    // A Size of 100001 over 100000 stored bytes with nothing after them would give a short file,
    // so nothing is returned.
    EXPECT_FALSE(ReadMember(source_, false, kLead, 100001, 100001));
    // A packed size of 0 leaves no stream to inflate.
    EXPECT_FALSE(ReadMember(source_, true, kLead, 0, 100000));
    EXPECT_FALSE(ReadMember(dir_ / "missing.scr", false, 0, 10, 10));
}

// Whether stored or compressed, a destination in a folder that does not exist must not throw out
// of ExtractMember.
TEST_F(ExtractTest, UnwritableDestinationIsSwallowed) {
    makeSource(PatternBytes(100, 2));
    EXPECT_NO_THROW(ExtractMember(source_, dir_ / "no-such-folder" / "x.bmp", false, kLead, 100, 100));
    EXPECT_NO_THROW(ExtractMember(source_, dir_ / "no-such-folder" / "x.bmp", true, kLead, 100, 100));
}

}  // namespace
}  // namespace kestrel
