// The user's own playlist in the store: the show's loader keeps empty
// entries, the editor's skips them, both stop at the first gap, and saving
// makes the gap that ends a shorter list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_registry.h"
#include "show/own_playlist.h"

namespace kestrel {
namespace {

using testing::MemoryRegistry;
using Strings = std::vector<std::string>;

// The key for the show named "My Show": the show's name sits between the Glowmere key and
// PlayList. A show with no name uses the Glowmere key itself.
constexpr const char* kKey = "\\Software\\Glowmere\\My Show\\PlayList";

// Values are read as item0, item1 and so on until one is missing. Here item3 is absent, so item4
// is never read. The no-window loader keeps the empty item1 as an empty string, while the editor's
// loader drops it and returns two entries.
TEST(OwnPlaylist, LoadersStopAtTheFirstGap) {
    MemoryRegistry store;
    store.set(kKey, "item0", std::string("C:\\a.mp3"));
    store.set(kKey, "item1", std::string(""));
    store.set(kKey, "item2", std::string("C:\\c.wav"));
    store.set(kKey, "item4", std::string("C:\\never.wav"));  // after the gap at 3

    EXPECT_EQ(LoadCustomPlayListNoWindow(store, "My Show"), (Strings{"C:\\a.mp3", "", "C:\\c.wav"}));
    EXPECT_EQ(LoadCustomPlayList(store, "My Show"), (Strings{"C:\\a.mp3", "C:\\c.wav"}));
}

// Twelve values, item0 to item11, load in order, so item10 follows item9 under a plain decimal
// name with no leading zeros.
TEST(OwnPlaylist, ValueNamesAreDecimalWithoutPadding) {
    MemoryRegistry store;
    for (int i = 0; i <= 11; ++i) store.set(kKey, "item" + std::to_string(i), "f" + std::to_string(i));
    Strings list = LoadCustomPlayListNoWindow(store, "My Show");
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[10], "f10");
    EXPECT_EQ(PlaylistValueName(10), "item10");
}

// Loading from a store without the key still creates the key.
TEST(OwnPlaylist, NoKeyGivesAnEmptyListAndMakesTheKey) {
    MemoryRegistry store;
    EXPECT_TRUE(LoadCustomPlayListNoWindow(store, "My Show").empty());
    EXPECT_TRUE(store.keyExists(kKey));
}

TEST(OwnPlaylist, AShowWithoutANameKeepsItsListUnderTheGlowmereKey) {
    MemoryRegistry store;
    EXPECT_TRUE(SaveCustomPlayList(store, "", {"x.wav"}));
    EXPECT_EQ(store.get("\\Software\\Glowmere\\PlayList", "item0"), MemoryRegistry::Value(std::string("x.wav")));
    EXPECT_EQ(LoadCustomPlayList(store, ""), (Strings{"x.wav"}));
}

// A name holding a backslash would lead into another show's key. Loading gives nothing, saving
// returns false, and the store records no write at all.
TEST(OwnPlaylist, ANameThatReachesIntoAnotherKeyReadsAndWritesNothing) {
    MemoryRegistry store;
    store.set("\\Software\\Glowmere\\Other\\PlayList", "item0", std::string("other.wav"));
    EXPECT_TRUE(LoadCustomPlayListNoWindow(store, "Other\\PlayList").empty());
    EXPECT_FALSE(SaveCustomPlayList(store, "Other\\PlayList", {"x.wav"}));
    EXPECT_TRUE(store.writes.empty());
}

// A number where a string is expected throws StoreError; it is not skipped or read as a gap.
TEST(OwnPlaylist, AWrongValueTypeIsAnError) {
    MemoryRegistry store;
    store.set(kKey, "item0", int32_t{7});
    EXPECT_THROW(LoadCustomPlayListNoWindow(store, "My Show"), StoreError);
}

// Saving two entries over five writes item0 and item1 and deletes only item2. Here item3 and item4
// keep "old3" and "old4", but the loaders stop at the gap and never reach them.
TEST(OwnPlaylist, SavingAShorterListDeletesOnlyTheValueAtItsEnd) {
    MemoryRegistry store;
    for (int i = 0; i < 5; ++i) store.set(kKey, "item" + std::to_string(i), "old" + std::to_string(i));

    EXPECT_TRUE(SaveCustomPlayList(store, "My Show", {"new0", "new1"}));

    EXPECT_EQ(store.get(kKey, "item0"), MemoryRegistry::Value(std::string("new0")));
    EXPECT_EQ(store.get(kKey, "item1"), MemoryRegistry::Value(std::string("new1")));
    EXPECT_FALSE(store.get(kKey, "item2"));
    EXPECT_EQ(store.get(kKey, "item3"), MemoryRegistry::Value(std::string("old3")));
    EXPECT_EQ(store.get(kKey, "item4"), MemoryRegistry::Value(std::string("old4")));
    EXPECT_EQ(LoadCustomPlayList(store, "My Show"), (Strings{"new0", "new1"}));
}

// With no entries, item0 itself is the deleted value, so the next load ends at once.
TEST(OwnPlaylist, SavingTheEmptyListEndsItAtOnce) {
    MemoryRegistry store;
    store.set(kKey, "item0", std::string("a.wav"));
    EXPECT_TRUE(SaveCustomPlayList(store, "My Show", {}));
    EXPECT_TRUE(LoadCustomPlayList(store, "My Show").empty());
}

// With key creation refused, the save reports false.
TEST(OwnPlaylist, SavingFailsWithoutAKey) {
    MemoryRegistry store;
    store.refuseCreate = true;
    EXPECT_FALSE(SaveCustomPlayList(store, "My Show", {"a.wav"}));
}

}  // namespace
}  // namespace kestrel
