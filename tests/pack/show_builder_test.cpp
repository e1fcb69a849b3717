// The builder packs a table's members on several threads: what it makes
// must be what one thread would make, in the plan's order, and an unreadable
// file among many must still be the error that names it.

#include "show_builder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "pack_fixture.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// Recovers a member's original bytes by one of three routes: reading the file it names when that
// path is set, returning its held bytes as they are when it is not compressed, or inflating them
// with zlib.
std::string Unpacked(const PackedMember& member) {
    if (!member.file.empty()) {
        std::ifstream in(member.file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    if (!member.compressed) return std::string(member.bytes.begin(), member.bytes.end());
    // The buffer is sized to fileSize, the unpacked length; if the data inflated to more,
    // uncompress would not return Z_OK and the expectation below would fail.
    std::string bytes(static_cast<size_t>(member.fileSize), '\0');
    uLongf length = static_cast<uLongf>(bytes.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(bytes.data()), &length, member.bytes.data(),
                         static_cast<uLong>(member.bytes.size())),
              Z_OK);
    // uncompress leaves in length the number of bytes it wrote, so the string is trimmed to
    // exactly what came out.
    bytes.resize(length);
    return bytes;
}

class ShowBuilderTest : public PackFixture {
protected:
    // Items of different sizes and kinds of bytes: some compress, some are
    // stored, and the small ones finish before the large ones before them.
    ShowPlan planOf(size_t count) {
        ShowPlan plan;
        for (size_t i = 0; i < count; ++i) {
            // Every third item (i = 0, 3, 6...) is about 200000 repeats of one letter, which
            // compresses well; the rest are short texts such as "item 1". So item 0 is far larger
            // than items 1 and 2 after it.
            std::string bytes =
                i % 3 == 0 ? std::string(200000 + i, static_cast<char>('a' + i % 26)) : "item " + std::to_string(i);
            // contents[i] keeps what item i was written with, so the test can compare it with the
            // unpacked member.
            contents.push_back(bytes);
            const std::string name = "item" + std::to_string(i) + ".jpg";
            PlannedMember<ItemRecord> item;
            item.record.Duration = static_cast<int32_t>(i);
            // The key "items[i].file" is the one error messages use to name the item, as the
            // second test checks.
            item.file = {write(name, bytes), "items[" + std::to_string(i) + "].file"};
            plan.items.push_back(item);
        }
        return plan;
    }
    std::vector<std::string> contents;
};

TEST_F(ShowBuilderTest, MembersComeInThePlansOrderWithTheirProgress) {
    const ShowPlan plan = planOf(40);
    std::ostringstream progress;
    std::vector<size_t> done;
    const PayloadContent content = BuildContent(plan, &progress, [&](size_t count, size_t total) {
        EXPECT_EQ(total, 40u);
        done.push_back(count);
    });
    ASSERT_EQ(content.items.size(), 40u);
    // Progress lines must appear in the plan's order. Each search starts just past the line found
    // for the previous item, so a line printed out of order is not found.
    size_t searchFrom = 0;
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content.items[i].record.Duration, static_cast<int32_t>(i));
        EXPECT_EQ(Unpacked(content.items[i].member), contents[i]);
        const PackedMember& member = content.items[i].member;
        EXPECT_EQ(member.compressed, i % 3 == 0) << "a member is compressed when that is smaller";
        EXPECT_EQ(member.file.empty(), member.compressed) << "a stored member is copied from its file, not held";
        if (!member.file.empty()) {
            EXPECT_TRUE(member.bytes.empty()) << "a member copied from its file holds no bytes";
        }
        // The callback's counts must arrive as 1, 2, 3... one per item, whatever order the threads
        // finish in.
        EXPECT_EQ(done[i], i + 1);
        const std::string line = "item  item" + std::to_string(i) + ".jpg";
        const size_t at = progress.str().find(line, searchFrom);
        ASSERT_NE(at, std::string::npos) << progress.str();
        searchFrom = at + line.size();
    }
}

TEST_F(ShowBuilderTest, AnUnreadableMemberAmongManyIsTheErrorThatNamesIt) {
    ShowPlan plan = planOf(30);
    // Only item 17 points at a file that was never written; the other 29 are readable.
    plan.items[17].file.path = dir_ / "missing.jpg";
    try {
        BuildContent(plan, nullptr);
        FAIL() << "a missing member was packed";
    } catch (const InputError& error) {
        // Only the first message is checked, so item 17's error has to come first.
        EXPECT_NE(error.messages().front().find("items[17].file: cannot open"), std::string::npos)
            << error.messages().front();
    }
}

}  // namespace
}  // namespace kestrel::pack::testing
