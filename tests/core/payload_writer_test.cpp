// Packing members: both compression levels give zlib streams of the
// member's bytes, and the default stays zlib's smallest, so that a built
// screen saver does not change; a member stored from its file is written as
// the same member from memory would be.

#include <gtest/gtest.h>
#include <zlib.h>

#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

std::vector<uint8_t> Inflated(const PackedMember& member) {
    std::vector<uint8_t> bytes(static_cast<size_t>(member.fileSize));
    uLongf length = static_cast<uLongf>(bytes.size());
    EXPECT_EQ(uncompress(bytes.data(), &length, member.bytes.data(), static_cast<uLong>(member.bytes.size())), Z_OK);
    bytes.resize(length);
    return bytes;
}

std::vector<uint8_t> ZlibAt(int level, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> stream(compressBound(static_cast<uLong>(bytes.size())));
    uLongf length = static_cast<uLongf>(stream.size());
    EXPECT_EQ(compress2(stream.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), level), Z_OK);
    stream.resize(length);
    return stream;
}

TEST(CompressMember, EachLevelGivesTheBytesBackAndTheDefaultIsTheSmallest) {
    // Text-like bytes: zlib's levels 1 and 9 give different streams of them.
    std::vector<uint8_t> bytes;
    for (int i = 0; bytes.size() < 60000; ++i) {
        const std::string word = "frame " + std::to_string(i % 97 * i % 13) + " of " + std::to_string(i % 31) + "\n";
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    const PackedMember byDefault = CompressMember(bytes);
    const PackedMember smallest = CompressMember(bytes, Compression::Smallest);
    const PackedMember fastest = CompressMember(bytes, Compression::Fastest);

    EXPECT_EQ(byDefault.bytes, ZlibAt(Z_BEST_COMPRESSION, bytes));
    EXPECT_EQ(smallest.bytes, byDefault.bytes);
    EXPECT_EQ(fastest.bytes, ZlibAt(Z_BEST_SPEED, bytes));
    EXPECT_NE(fastest.bytes, smallest.bytes);
    for (const PackedMember* member : {&smallest, &fastest}) {
        EXPECT_TRUE(member->compressed);
        EXPECT_EQ(member->fileSize, static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(Inflated(*member), bytes);
    }
}

TEST(StoreMemberFile, WritesWhatTheMemberFromMemoryWritesAndRefusesAFileThatShrank) {
    testing::TempDir dir;
    const auto picture = testing::PatternBytes(3000, 4), sound = testing::PatternBytes(1500000, 5);
    testing::WriteFile(dir.path() / "picture.jpg", picture);
    testing::WriteFile(dir.path() / "sound.wav", sound);

    auto show = [&](bool fromFiles) {
        PayloadContent content;
        content.strings.SaverName = "Files";
        ItemRecord item;
        item.Ext = ".JPG";
        content.items.push_back(
            {item, fromFiles ? StoreMemberFile(dir.path() / "picture.jpg", 3000) : StoreMember(picture)});
        content.items.push_back({item, PackMember(testing::PatternBytes(800, 6))});
        EnterSoundRecord enterSound;
        enterSound.Ext = ".WAV";
        content.enterSounds.push_back(
            {enterSound, fromFiles ? StoreMemberFile(dir.path() / "sound.wav", 1500000) : StoreMember(sound)});
        return content;
    };
    EXPECT_EQ(BuildPayload(show(true)), BuildPayload(show(false)));

    // The file lost its end after it was measured.
    testing::WriteFile(dir.path() / "sound.wav", testing::PatternBytes(1000, 5));
    EXPECT_THROW(BuildPayload(show(true)), std::runtime_error);
}

}  // namespace
}  // namespace kestrel
