// "Play from here": the show made to start at a chosen item and end with
// Escape, and the fast copy the studio writes of it.

#include <gtest/gtest.h>

#include "pack_fixture.h"
#include "payload/extract.h"
#include "payload/reader.h"
#include "play_plan.h"
#include "studio_project.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// Builds a show with one item per letter (a.jpg, b.jpg and so on), each keyed by its position in
// the list. ExitESC starts false so the tests can see the played copy turn it on.
ShowPlan Letters(const std::string& names, int32_t order, bool firstOnce) {
    ShowPlan show;
    show.header.DisplayOrder = order;
    show.header.FirstItemOnce = firstOnce;
    show.header.ExitESC = false;
    for (size_t i = 0; i < names.size(); ++i) {
        PlannedMember<ItemRecord> item;
        item.file = {std::string(1, names[i]) + ".jpg", "items[" + std::to_string(i) + "].file"};
        show.items.push_back(item);
    }
    return show;
}

std::string Order(const ShowPlan& show) {
    std::string order;
    // Joins the items' file stems, so a, b, c reads as "abc".
    for (const auto& item : show.items) order += item.file.path.stem().string();
    return order;
}

TEST(PlanStartingAt, StartsWithTheChosenItemAndGoesOnInTheShowsOrder) {
    constexpr int32_t kSequential = 0, kRandom = 1, kShuffle = 2, kUnknown = 7;
    // Worked cases on abcde. Sequential from c rotates to cdeab. Random from d puts d before the
    // whole list (dabcde) and sets FirstItemOnce so d plays once. Shuffle with an opener, from c,
    // drops the opener a and puts c first (cbcde).
    const struct {
        const char* name;
        int32_t order;
        bool firstOnce;
        size_t first;
        std::string items;
        bool firstOnceAfter;
    } cases[] = {
        {"sequential from the start: as it is", kSequential, false, 0, "abcde", false},
        {"sequential from the middle: wraps round", kSequential, false, 2, "cdeab", false},
        {"sequential from the last item", kSequential, false, 4, "eabcd", false},
        {"an order the show takes as sequential", kUnknown, false, 3, "deabc", false},
        {"opener shown once, played from the start: as it is", kSequential, true, 0, "abcde", true},
        {"opener shown once, played from elsewhere: left out", kSequential, true, 2, "cdeb", false},
        {"random: the chosen item first, all stay in the choice", kRandom, false, 3, "dabcde", true},
        {"random from the first item", kRandom, false, 0, "aabcde", true},
        {"shuffle with an opener: the opener is left out", kShuffle, true, 2, "cbcde", true},
        {"shuffle with an opener, from the opener: as it is", kShuffle, true, 0, "abcde", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShowPlan show = Letters("abcde", c.order, c.firstOnce);
        const ShowPlan played = PlanStartingAt(show, c.first);
        EXPECT_EQ(Order(played), c.items);
        EXPECT_EQ(played.header.FirstItemOnce, c.firstOnceAfter);
        EXPECT_EQ(played.header.DisplayOrder, c.order);
        // Every case expects Escape to end the copy, while the order setting stays as it was.
        EXPECT_TRUE(played.header.ExitESC);
        // Messages name the items as the author's list has them.
        for (const auto& item : played.items)
            EXPECT_EQ(item.file.key, "items[" + std::to_string(item.file.path.stem().string()[0] - 'a') + "].file");
    }
    // A start index equal to the item count is out of range, and so is 0 for an empty show.
    EXPECT_THROW(PlanStartingAt(Letters("ab", kSequential, false), 2), std::out_of_range);
    EXPECT_THROW(PlanStartingAt(Letters("", kSequential, false), 0), std::out_of_range);
}

class PlayCopyTest : public PackFixture {
protected:
    // JPEG marker bytes followed by compressible filler, so these files pass the header check that
    // refuses "not a picture" in the last test.
    static std::string Jpeg(const std::string& tag) { return "\xFF\xD8\xFF" + Compressible(tag); }

    // The bytes of every item of a built screen saver, in item order.
    static std::vector<std::string> ItemBytes(const std::filesystem::path& scr, bool& anyCompressed) {
        Payload payload = ReadPayload(scr);
        std::vector<std::string> items;
        for (const auto& item : payload.items) {
            // anyCompressed is only ever set, never cleared, so the caller must start it at false.
            anyCompressed = anyCompressed || item.compressed();
            auto bytes =
                ReadMember(scr, item.compressed(), item.Offset + PayloadStart(payload.header, payload.fileSize),
                           item.PackedSize, item.Size);
            // An unreadable member becomes a placeholder string, so the comparison fails and shows
            // which item was affected.
            items.emplace_back(bytes ? std::string(bytes->begin(), bytes->end()) : "(unreadable)");
        }
        return items;
    }
};

// Fails every picture as a full read would fail a damaged one.
class RefusingInspector : public AcceptingInspector {
public:
    // In the first test below the copy to play is still written despite this, so its build does
    // not stop on this check.
    void check(const std::filesystem::path& path, PictureFormat) override {
        throw PictureLoadError(path.filename().string() + ": damaged");
    }
};

TEST_F(PlayCopyTest, TheCopyStartsAtTheItemEndsWithEscapeAndPacksFast) {
    for (std::string name : {"a", "b", "c"}) write("media/" + name + ".jpg", Jpeg("item " + name));
    write("media/logo.png", "\x89PNG\r\n\x1A\n" + Compressible("logo"));
    write("show.toml", R"(
[settings]
exit_esc = false

[logo]
picture = "media/logo.png"

[[items]]
file = "media/a.jpg"

[[items]]
file = "media/b.jpg"

[[items]]
file = "media/c.jpg"
)");
    StudioProject made = StudioProject::Open(dir_ / "show.toml");
    // The copy must be built from the project as held in memory, not from the file on disk.
    made.editItem(2, [](ItemRecord& r) { r.Duration = 9; });  // an edit not saved
    RefusingInspector pictures;
    made.buildToPlay(1, {runtime_, dir_ / "play.scr", &pictures, {}});

    Payload played = ReadPayload(dir_ / "play.scr");
    EXPECT_TRUE(played.header.ExitESC);
    ASSERT_EQ(played.items.size(), 3u);
    // Playing from item 1 gives the order b, c, a, so item 2's edited duration of 9 lands at index
    // 1.
    EXPECT_EQ(played.items[1].Duration, 9);
    bool compressed = false;
    EXPECT_EQ(ItemBytes(dir_ / "play.scr", compressed),
              (std::vector<std::string>{Jpeg("item b"), Jpeg("item c"), Jpeg("item a")}));
    EXPECT_FALSE(compressed) << "the items of a copy to play are stored";
    // The logo is still packed into the copy.
    EXPECT_GT(played.header.LogoPackedSize, 0);

    // The screen saver built for handing out packs them.
    AcceptingInspector accepting;
    made.build({runtime_, dir_ / "built.scr", &accepting, {}});
    bool builtCompressed = false;
    ItemBytes(dir_ / "built.scr", builtCompressed);
    EXPECT_TRUE(builtCompressed);
    // The build for handing out keeps exit_esc = false from the manifest; only the copy to play
    // turns Escape on.
    EXPECT_FALSE(ReadPayload(dir_ / "built.scr").header.ExitESC);
}

TEST_F(PlayCopyTest, APictureWhoseHeaderIsWrongIsRefusedByItsPlaceInTheList) {
    write("media/a.jpg", Jpeg("a"));
    write("media/b.jpg", "not a picture");
    StudioProject made;
    made.addFiles({dir_ / "media/a.jpg", dir_ / "media/b.jpg"}, {});
    // Even with an inspector that accepts everything, b.jpg is refused, so this check does not
    // depend on the inspector.
    AcceptingInspector pictures;
    try {
        made.buildToPlay(1, {runtime_, dir_ / "play.scr", &pictures, {}});
        FAIL() << "a copy with a broken picture was written";
    } catch (const InputError& error) {
        // The first message maps back to item 1, which is b.jpg's place in the list.
        EXPECT_EQ(ItemOfMessage(error.messages().front()), 1u) << error.messages().front();
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "play.scr"));
    // An empty project has no item 0 to start from and is refused as bad input.
    EXPECT_THROW(StudioProject().buildToPlay(0, {runtime_, dir_ / "empty.scr", &pictures, {}}), InputError);
}

}  // namespace
}  // namespace kestrel::pack::testing
