/*
 * Tests the settings layer that turns a show's saver name into its store key, reads stored values
 * over caller-supplied defaults, writes them back, and converts stored values to and from dialog
 * controls. Each test seeds an in-memory registry fake, calls ReadSettings, WriteSettings,
 * HasStoredSettings or a control helper, and compares the result against a Payload. ReadSettings
 * fills a PayloadHeader and PayloadStrings in place and returns SettingsExtras, which carries
 * UseCustomPlaylist, the one setting kept outside the payload. WriteSettings takes that extras
 * value back. The fake records writes in order, so tests check both the values and their sequence.
 */
#include "show/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fakes/memory_registry.h"

namespace kestrel {
namespace {

using testing::MemoryRegistry;

// The key that SettingsKeyPath gives for the default SaverName "Aurora", as the first SettingsKey
// test confirms.
constexpr const char* kKey = "\\Software\\Glowmere\\Aurora";

// Author's defaults that differ from the type's defaults, so that a value
// taken from the wrong place shows.
struct Payload {
    PayloadHeader header;
    PayloadStrings strings;
    // Every header field and both strings get a non-default value here, so a field that is
    // skipped, reset or filled from the wrong value is caught by the equality checks.
    Payload() {
        header.Seconds = 7;
        header.Stretch = 4;
        header.DisplayOrder = 2;
        header.DesktopStart = true;
        header.Loop = false;
        header.Mute = true;
        header.ShuffleMelody = true;
        header.EffectSpeed = 3;
        header.PlayOneRandom = true;
        header.ExitMouseMove = false;
        header.ExitMouseButton = true;
        header.ExitKeyboard = false;
        header.ExitESC = true;
        header.DisableTwoMonitors = true;
        strings.SaverName = "Aurora";
        // Effect is an opaque byte string, compared byte for byte.
        strings.Effect = "\x01\x05\x78";
    }
};

// The name is appended verbatim, with spaces and ampersands kept, and the playlist key is a
// PlayList subkey beneath the settings key.
TEST(SettingsKey, IsTheShowsOwnKeyUnderGlowmere) {
    EXPECT_EQ(SettingsKeyPath("Aurora"), "\\Software\\Glowmere\\Aurora");
    EXPECT_EQ(PlaylistKeyPath("Aurora"), "\\Software\\Glowmere\\Aurora\\PlayList");
    EXPECT_EQ(SettingsKeyPath("Sea & Sky 2"), "\\Software\\Glowmere\\Sea & Sky 2");
}

// An empty name leaves the settings path with a trailing backslash, but the playlist path does not
// double it, so the path ends in "Glowmere\\PlayList".
TEST(SettingsKey, AShowWithoutANameKeepsItsSettingsInTheGlowmereKeyItself) {
    EXPECT_EQ(SettingsKeyPath(""), "\\Software\\Glowmere\\");
    EXPECT_EQ(PlaylistKeyPath(""), "\\Software\\Glowmere\\PlayList");
}

TEST(SettingsKey, NamesThatReachIntoAnotherKeyGiveNone) {
    // The third name is built with an explicit length of 12 so that its embedded NUL survives; the
    // const char* constructor would stop at "Aurora". A backslash or NUL in a name yields no key
    // from either helper.
    for (std::string name : {std::string("Other\\PlayList"), std::string("\\"), std::string("Aurora\0Other", 12)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SettingsKeyPath(name), std::nullopt);
        EXPECT_EQ(PlaylistKeyPath(name), std::nullopt);
    }
}

// The three stores have no key, an empty key, and only another show's value; each must leave every
// default untouched and report UseCustomPlaylist as false.
TEST(ReadSettings, WithoutKeyOrValuesThePayloadDefaultsStayExactly) {
    MemoryRegistry withoutKey;
    MemoryRegistry emptyKey;
    emptyKey.createKey(kKey);
    MemoryRegistry otherShow;
    otherShow.set("\\Software\\Glowmere\\Other", "Seconds", 30);

    for (MemoryRegistry* store : {&withoutKey, &emptyKey, &otherShow}) {
        Payload defaults;
        Payload p;
        const SettingsExtras extras = ReadSettings(*store, p.header, p.strings);
        EXPECT_EQ(p.header, defaults.header);
        EXPECT_EQ(p.strings, defaults.strings);
        EXPECT_FALSE(extras.UseCustomPlaylist);
    }
    EXPECT_FALSE(withoutKey.keyExists(kKey));  // reading never creates the key
}

// Each table setting is stored with a value that differs from Payload's defaults, and expected
// overrides only those fields. A value read into the wrong field therefore fails the header
// comparison. Numbers become booleans by testing for non-zero, so 7 and -1 give true and 0 gives
// false.
TEST(ReadSettings, StoredValuesOverrideTheirFieldsOnly) {
    MemoryRegistry store;
    store.set(kKey, "Seconds", 100);
    store.set(kKey, "Stretch", 3);
    store.set(kKey, "DisplayOrder", 1);
    store.set(kKey, "DesktopStart", 0);
    store.set(kKey, "Loop", 7);  // any non-zero number is true
    store.set(kKey, "Mute", 0);
    store.set(kKey, "ShuffleMelody", 0);
    store.set(kKey, "Effect", std::string("\x02\x03"));
    store.set(kKey, "EffectSpeed", 9);
    store.set(kKey, "PlayOneRandom", 0);
    store.set(kKey, "ExitMouseMove", -1);
    store.set(kKey, "ExitMouseButton", 0);
    store.set(kKey, "ExitKeyboard", 1);
    store.set(kKey, "ExitESC", 0);
    store.set(kKey, "UseCustomPlaylist", 1);
    store.set(kKey, "DisableTwoMonitors", 0);
    store.set(kKey, "BackStyle", 5);  // not a setting: never read

    Payload p;
    PayloadHeader expected = p.header;
    expected.Seconds = 100;
    expected.Stretch = 3;
    expected.DisplayOrder = 1;
    expected.DesktopStart = false;
    expected.Loop = true;
    expected.Mute = false;
    expected.ShuffleMelody = false;
    expected.EffectSpeed = 9;
    expected.PlayOneRandom = false;
    expected.ExitMouseMove = true;
    expected.ExitMouseButton = false;
    expected.ExitKeyboard = true;
    expected.ExitESC = false;
    expected.DisableTwoMonitors = false;

    // SaverName is not a stored setting, so it keeps its default.
    const SettingsExtras extras = ReadSettings(store, p.header, p.strings);
    EXPECT_EQ(p.header, expected);
    EXPECT_EQ(p.strings.Effect, "\x02\x03");
    EXPECT_EQ(p.strings.SaverName, "Aurora");
    EXPECT_TRUE(extras.UseCustomPlaylist);
}

// A stored empty Effect replaces the default rather than counting as absent.
TEST(ReadSettings, EmptyStoredSelectionMeansNoEffects) {
    MemoryRegistry store;
    store.set(kKey, "Effect", std::string());
    Payload p;
    ReadSettings(store, p.header, p.strings);
    EXPECT_EQ(p.strings.Effect, "");
}

// Seconds is clamped to the range 1 to kMaxSeconds. Stored 0 and -5 become 1, and kMaxSeconds + 1
// and INT_MAX become kMaxSeconds. The last check ties that upper bound to a millisecond count that
// must fit in an int.
TEST(ReadSettings, StoredSecondsAreUsedWithinWhatTheSlideTimerCanCount) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {100, 100},
        {1, 1},
        {kMaxSeconds, kMaxSeconds},
        {0, 1},
        {-5, 1},
        {kMaxSeconds + 1, kMaxSeconds},
        {INT_MAX, kMaxSeconds},
    };
    for (const auto& [stored, used] : cases) {
        SCOPED_TRACE(stored);
        MemoryRegistry store;
        store.set(kKey, "Seconds", stored);
        Payload p;
        ReadSettings(store, p.header, p.strings);
        EXPECT_EQ(p.header.Seconds, used);
        // Widening to int64 first keeps the multiplication itself from overflowing.
        EXPECT_LE(int64_t{p.header.Seconds} * 1000, INT_MAX);
    }
}

// Each setting is stored with the opposite kind of value (a number for text, text for a number)
// and then with a third kind. ReadSettings must throw StoreError and leave p exactly as its
// defaults, so it may update the payload only after every value has been read.
TEST(ReadSettings, AValueOfTheWrongTypeFailsTheReadAndChangesNothing) {
    for (const SettingDescription& setting : kSettingsTable) {
        const MemoryRegistry::Value wrong = setting.type == SettingType::Text ? MemoryRegistry::Value(int32_t{1})
                                                                              : MemoryRegistry::Value(std::string("1"));
        for (const MemoryRegistry::Value& value : {wrong, MemoryRegistry::Value(MemoryRegistry::OtherType{})}) {
            SCOPED_TRACE(setting.name);
            MemoryRegistry store;
            store.set(kKey, "Seconds", 42);  // read before the bad value, yet not kept
            store.set(kKey, setting.name, value);
            Payload defaults;
            Payload p;
            EXPECT_THROW(ReadSettings(store, p.header, p.strings), StoreError);
            EXPECT_EQ(p.header, defaults.header);
            EXPECT_EQ(p.strings, defaults.strings);
        }
    }
}

// Both the key path and the value name match regardless of letter case: values stored under an
// upper- and lower-cased path are read through kKey.
TEST(ReadSettings, ValueNamesIgnoreLetterCase) {
    MemoryRegistry store;
    store.set("\\SOFTWARE\\glowmere\\AURORA", "seconds", 12);
    Payload p;
    ReadSettings(store, p.header, p.strings);
    EXPECT_EQ(p.header.Seconds, 12);
}

// The values a closed configuration box holds, all unlike the defaults.
Payload Changed() {
    Payload p;
    p.header.Seconds = 60;
    p.header.Stretch = 5;
    p.header.DisplayOrder = 0;
    p.header.DesktopStart = false;
    p.header.Loop = true;
    p.header.Mute = false;
    p.header.ShuffleMelody = false;
    p.header.EffectSpeed = 10;
    p.header.PlayOneRandom = false;
    p.header.ExitMouseMove = true;
    p.header.ExitMouseButton = false;
    p.header.ExitKeyboard = true;
    p.header.ExitESC = false;
    p.header.DisableTwoMonitors = false;
    // Built with an explicit length because the string starts with a NUL byte, which must survive
    // a write and read.
    p.strings.Effect = std::string("\x00\x10\x79", 3);
    return p;
}

// Both payloads are written once with each UseCustomPlaylist value and then read back.
TEST(WriteSettings, EverySettingRoundTrips) {
    for (bool useCustom : {false, true}) {
        for (const Payload& saved : {Payload(), Changed()}) {
            MemoryRegistry store;
            ASSERT_TRUE(WriteSettings(store, saved.header, saved.strings, {useCustom}));

            Payload p;  // the defaults again, then the stored values over them
            // Reading starts from values unlike the saved ones, so a read that changed nothing
            // still fails. When the saved payload equals the defaults, Changed() is used instead.
            if (saved.header == p.header) p = Changed();
            const SettingsExtras extras = ReadSettings(store, p.header, p.strings);
            EXPECT_EQ(p.header, saved.header);
            EXPECT_EQ(p.strings, saved.strings);
            EXPECT_EQ(extras.UseCustomPlaylist, useCustom);
        }
    }
}

// Writes follow kSettingsTable order. Booleans are written as 0 or 1 and Effect as its bytes.
// UseCustomPlaylist comes from the extras argument and sits between ExitESC and
// DisableTwoMonitors. The value count shows that nothing beyond these sixteen lands in the key.
TEST(WriteSettings, WritesEverySettingInTableOrderIntoTheShowsKey) {
    MemoryRegistry store;
    Payload p;
    ASSERT_TRUE(WriteSettings(store, p.header, p.strings, {true}));

    const std::vector<MemoryRegistry::Write> expected = {
        {kKey, "Seconds", 7},
        {kKey, "Stretch", 4},
        {kKey, "DisplayOrder", 2},
        {kKey, "DesktopStart", 1},
        {kKey, "Loop", 0},
        {kKey, "Mute", 1},
        {kKey, "ShuffleMelody", 1},
        {kKey, "Effect", std::string("\x01\x05\x78")},
        {kKey, "EffectSpeed", 3},
        {kKey, "PlayOneRandom", 1},
        {kKey, "ExitMouseMove", 0},
        {kKey, "ExitMouseButton", 1},
        {kKey, "ExitKeyboard", 0},
        {kKey, "ExitESC", 1},
        {kKey, "UseCustomPlaylist", 1},
        {kKey, "DisableTwoMonitors", 1},
    };
    EXPECT_EQ(store.writes, expected);
    EXPECT_EQ(store.valueCount(kKey), expected.size());
}

// A value of another type is overwritten with the number instead of raising an error as it would
// on reading.
TEST(WriteSettings, ReplacesAValueOfAnotherType) {
    MemoryRegistry store;
    store.set(kKey, "Seconds", std::string("5"));
    Payload p;
    ASSERT_TRUE(WriteSettings(store, p.header, p.strings, {}));
    EXPECT_EQ(store.get(kKey, "Seconds"), MemoryRegistry::Value(7));
}

// There are two ways to get no key: the store refuses to create it, or the name reaches into
// another key. Either way WriteSettings returns false before any write.
TEST(WriteSettings, WritesNothingWithoutAKey) {
    MemoryRegistry refusing;
    refusing.refuseCreate = true;
    Payload p;
    EXPECT_FALSE(WriteSettings(refusing, p.header, p.strings, {}));
    EXPECT_TRUE(refusing.writes.empty());

    MemoryRegistry store;
    Payload reaching;
    reaching.strings.SaverName = "Other\\PlayList";
    EXPECT_FALSE(WriteSettings(store, reaching.header, reaching.strings, {}));
    EXPECT_TRUE(store.writes.empty());
    // Not even the first part of the path is created.
    EXPECT_FALSE(store.keyExists("\\Software"));
}

// What the box saves for a show without a name is what that show reads
// back: every setting, in the Glowmere key itself, beside the other shows'
// keys and without touching them.
TEST(WriteSettings, AShowWithoutANameReadsBackWhatItSaved) {
    // Another show's subkey value must be left as it was by the unnamed show's write.
    MemoryRegistry store;
    store.set("\\Software\\Glowmere\\Aurora", "Seconds", 30);
    Payload saved = Changed();
    saved.strings.SaverName = "";
    ASSERT_TRUE(WriteSettings(store, saved.header, saved.strings, {true}));
    EXPECT_EQ(store.valueCount("\\Software\\Glowmere"), kSettingsTable.size());
    EXPECT_EQ(store.get("\\Software\\Glowmere\\Aurora", "Seconds"), MemoryRegistry::Value(30));

    Payload read;
    read.strings.SaverName = "";
    const SettingsExtras extras = ReadSettings(store, read.header, read.strings);
    EXPECT_EQ(read.header, saved.header);
    EXPECT_EQ(read.strings, saved.strings);
    EXPECT_TRUE(extras.UseCustomPlaylist);
}

// A refused value write throws, so a false return means only that the key could not be opened or
// created.
TEST(WriteSettings, ARefusedWriteRaisesTheStoreError) {
    MemoryRegistry store;
    store.refuseWrites = true;
    Payload p;
    EXPECT_THROW(WriteSettings(store, p.header, p.strings, {}), StoreError);
}

// Nothing is read even though a value exists at the path the name would reach.
TEST(ReadSettings, ANameThatReachesIntoAnotherKeyReadsNothing) {
    MemoryRegistry store;
    store.set("\\Software\\Glowmere\\Other\\PlayList", "Seconds", 31);
    Payload p;
    p.strings.SaverName = "Other\\PlayList";
    const Payload before = p;
    ReadSettings(store, p.header, p.strings);
    EXPECT_EQ(p.header, before.header);
}

// Finds a table row by exact, case-sensitive name. It throws on a miss so that a misspelled name
// fails the test rather than comparing against some other row.
const SettingDescription& Setting(std::string_view name) {
    for (const SettingDescription& setting : kSettingsTable) {
        if (setting.name == name) return setting;
    }
    throw std::logic_error("no setting " + std::string(name));
}

// Only a recognised setting name, in any letter case, stored in the show's own key counts. Unknown
// names, sibling keys and names that escape the parent key do not. For an unnamed show the own key
// is the parent itself, yet a value in a sibling's subkey still does not count.
TEST(HasStoredSettings, OnlyASettingOfTheShowItselfCounts) {
    struct Case {
        const char* what;
        const char* saverName;
        const char* key;    // where a value is stored, or nothing
        const char* value;  // its name
        bool stored;
    };
    const Case cases[] = {
        {"nothing stored", "Aurora", nullptr, nullptr, false},
        {"a setting of the show", "Aurora", kKey, "Seconds", true},
        {"its name in another case", "Aurora", kKey, "SECONDS", true},
        {"a value that is no setting", "Aurora", kKey, "Unknown", false},
        {"another show's setting", "Aurora", "\\Software\\Glowmere\\Other", "Seconds", false},
        {"an unnamed show beside another show", "", "\\Software\\Glowmere\\Other", "Seconds", false},
        {"an unnamed show's own setting", "", "\\Software\\Glowmere\\", "Seconds", true},
        {"a name that reaches into another key", "Other\\PlayList", "\\Software\\Glowmere\\Other\\PlayList", "Seconds",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry store;
        // A null key leaves the store empty.
        if (c.key) store.set(c.key, c.value, int32_t{5});
        EXPECT_EQ(HasStoredSettings(store, c.saverName), c.stored);
    }
}

// ControlValue limits ranged settings to what their controls can show. Stored Seconds 100 shows as
// 60 and EffectSpeed 0 as 1, while DisplayOrder 9 passes through unchanged. Booleans show as 0 or
// 1.
TEST(ControlValue, RangedControlsShowTheValueLimitedAndSaveTheLimitedValue) {
    MemoryRegistry store;
    store.set(kKey, "Seconds", 100);
    store.set(kKey, "EffectSpeed", 0);
    store.set(kKey, "DisplayOrder", 9);
    Payload p;
    const SettingsExtras extras = ReadSettings(store, p.header, p.strings);
    EXPECT_EQ(p.header.Seconds, 100);  // the show uses what is stored

    EXPECT_EQ(ControlValue(Setting("Seconds"), p.header, extras), 60);
    EXPECT_EQ(ControlValue(Setting("EffectSpeed"), p.header, extras), 1);
    EXPECT_EQ(ControlValue(Setting("DisplayOrder"), p.header, extras), 9);  // the order tag keeps it
    EXPECT_EQ(ControlValue(Setting("Loop"), p.header, extras), 0);
    EXPECT_EQ(ControlValue(Setting("Mute"), p.header, extras), 1);
    // UseCustomPlaylist is taken from the extras argument, not from the header.
    EXPECT_EQ(ControlValue(Setting("UseCustomPlaylist"), p.header, {true}), 1);

    // The box closes unchanged: it saves what its controls show.
    p.header.Seconds = ControlValue(Setting("Seconds"), p.header, extras);
    p.header.EffectSpeed = ControlValue(Setting("EffectSpeed"), p.header, extras);
    WriteSettings(store, p.header, p.strings, extras);
    EXPECT_EQ(store.get(kKey, "Seconds"), MemoryRegistry::Value(60));
    EXPECT_EQ(store.get(kKey, "EffectSpeed"), MemoryRegistry::Value(1));
}

// SizeChoiceFromStretch splits a Stretch code into a size radio and a position radio, for example
// 3 to {2, 1} and 5 to {4, 1}. Out-of-range codes such as 6 and -1 fall back to {0, 0}, so the
// round trip back to Stretch is checked only for 0 through 5.
TEST(SizeChoice, SizingCodesAndRadios) {
    const std::vector<std::pair<int32_t, SizeChoice>> shown = {
        {0, {0, 0}}, {1, {1, 0}}, {2, {2, 0}}, {3, {2, 1}}, {4, {4, 0}}, {5, {4, 1}}, {6, {0, 0}}, {-1, {0, 0}},
    };
    for (const auto& [stretch, choice] : shown) {
        SCOPED_TRACE(stretch);
        EXPECT_EQ(SizeChoiceFromStretch(stretch), choice);
        if (stretch >= 0 && stretch <= 5) {
            EXPECT_EQ(StretchFromSizeChoice(choice), stretch);
        }
    }
    // A position chosen while "no change" was picked does not count once the
    // size is one without a position.
    EXPECT_EQ(StretchFromSizeChoice({0, 1}), 0);
    // A position picked with size 1 is dropped in the same way, giving code 1.
    EXPECT_EQ(StretchFromSizeChoice({1, 1}), 1);
}

// Orders 1 and 2 keep their own radios, while 0 and any other number, such as 3 or -1, select
// radio 0.
TEST(OrderRadioIndex, OnlyRandomAndShuffleLeaveSequential) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& [order, radio] : cases) EXPECT_EQ(OrderRadioIndex(order), radio) << order;
}

}  // namespace
}  // namespace kestrel
