/*
 * Tests the configuration box's logic apart from any window. The effect list is converted between
 * the stored string of effect codes and one check per effect. PrepareConfigBox decides which
 * pages, links and banner appear and sets the client size, and ConfigBoxStateFromSettings turns
 * header, strings, extras and that layout into control values. The Choose and Select handlers
 * change that state, and StoreConfigBoxState copies it back before WriteSettings stores it. The
 * registry and timers are fakes held in memory, so writes can be listed and ticks advanced by
 * hand, and the last tests drive TransitionPreview through such ticks.
 */
#include "show/config_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_registry.h"
#include "fakes/virtual_timers.h"

namespace kestrel {
namespace {

using testing::MemoryRegistry;
using testing::VirtualTimers;

// The key the settings are read from and written to for a saver named Aurora, as the round-trip
// test shows by seeding values under it and checking them afterwards.
constexpr const char* kKey = "\\Software\\Glowmere\\Aurora";

// Builds an expected check vector, kEffectCount long, with the given zero-based indices set.
std::vector<bool> ChecksAt(std::initializer_list<int> indices) {
    std::vector<bool> checks(kEffectCount, false);
    for (int i : indices) checks[static_cast<size_t>(i)] = true;
    return checks;
}

// ---------------------------------------------------------------------------
// The effect list.

TEST(EffectSelection, ChecksFollowTheCodesAndSavingListsThemInListOrder) {
    struct Case {
        std::string selection;
        std::vector<bool> checks;
        std::string saved;
    };
    // A code n checks index n - 1, so codes 3 and 1 check indices 0 and 2 and save back as 1, 3.
    // Saving lists checked effects in ascending order with duplicates merged. Code 0 and codes
    // past the last effect are dropped, and the string holding a zero byte is built with an
    // explicit length so that byte is kept.
    const Case cases[] = {
        {"", ChecksAt({}), ""},
        {"\x03\x01", ChecksAt({0, 2}), "\x01\x03"},
        {"\x78", ChecksAt({119}), "\x78"},
        {"\x05\x05", ChecksAt({4}), "\x05"},
        // Codes that name no effect are skipped.
        {std::string("\x00\x02\x79\xFF", 4), ChecksAt({1}), "\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selection));
        EXPECT_EQ(SelectionToChecks(c.selection), c.checks);
        EXPECT_EQ(ChecksToSelection(c.checks), c.saved);
    }
}

// Codes 1 to kEffectCount in order check every box, and all boxes checked save back as that same
// string.
TEST(EffectSelection, EveryEffectRoundTrips) {
    std::string all;
    for (int n = 1; n <= kEffectCount; ++n) all += static_cast<char>(n);
    EXPECT_EQ(SelectionToChecks(all), std::vector<bool>(kEffectCount, true));
    EXPECT_EQ(ChecksToSelection(std::vector<bool>(kEffectCount, true)), all);
}

// ---------------------------------------------------------------------------
// Preparation.

TEST(PrepareConfigBox, PagesWebsiteBannerAndHeight) {
    // With melodies present and an own playlist allowed, one monitor and no banner or website,
    // every page shows and the banner, link and dual-monitor option stay hidden. The height then
    // loses both the banner strip and the link row.
    PayloadHeader header;
    PayloadStrings strings;
    header.MelodyCount = 3;
    header.AllowOwnPlaylist = true;

    ConfigBoxLayout plain = PrepareConfigBox(header, strings, 1);
    EXPECT_THAT(plain.pageShown, ::testing::Each(true));
    EXPECT_FALSE(plain.websiteShown);
    EXPECT_FALSE(plain.bannerShown);
    EXPECT_FALSE(plain.bannerHandCursor);
    EXPECT_FALSE(plain.dualMonitorShown);
    // No banner: shorter by the strip and by the link row.
    EXPECT_EQ(plain.clientHeight, kConfigBoxHeight - kBannerStripHeight - kLinkRowHeight);
    EXPECT_EQ(plain.clientWidth, kConfigBoxWidth);

    // Hiding two tabs clears two of the five page flags. A non-zero banner size shows the banner
    // and restores its strip, a website shows the link row, and two monitors show the dual-monitor
    // option.
    header.HidePositionTab = true;
    header.HideSoundTab = true;
    header.BannerPictureSize = 100;
    strings.Website = "example.com";
    ConfigBoxLayout full = PrepareConfigBox(header, strings, 2);
    EXPECT_EQ(full.pageShown, (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_TRUE(full.websiteShown);
    EXPECT_TRUE(full.bannerShown);
    EXPECT_FALSE(full.bannerHandCursor) << "a banner without a link keeps the ordinary cursor";
    EXPECT_TRUE(full.dualMonitorShown);
    EXPECT_EQ(full.clientHeight, kConfigBoxHeight - kLinkRowHeight);

    // The hand cursor needs both a banner and a banner link.
    strings.BannerLink = "http://example.com/";
    EXPECT_TRUE(PrepareConfigBox(header, strings, 1).bannerHandCursor);

    // With the other three tabs hidden as well, no page is left.
    header.HideGeneralTab = header.HideEffectsTab = header.HideBehaviorTab = true;
    EXPECT_THAT(PrepareConfigBox(header, strings, 1).pageShown, ::testing::Each(false));

    // A link without a banner has nothing to click.
    header.BannerPictureSize = 0;
    EXPECT_FALSE(PrepareConfigBox(header, strings, 1).bannerHandCursor);
}

// ---------------------------------------------------------------------------
// Controls from the settings and back.

ConfigBoxState StateFor(const PayloadHeader& header, const PayloadStrings& strings = {},
                        const SettingsExtras& extras = {}) {
    // Prepares for one monitor first, because the state is built from the layout as well as from
    // the settings.
    return ConfigBoxStateFromSettings(header, strings, extras, PrepareConfigBox(header, strings, 1));
}

TEST(ConfigBoxState, SizingCodeChecksTheRadiosAndEnablesThePositionGroup) {
    struct Case {
        int32_t stretch;
        int32_t sizeTag;
        int32_t positionTag;
        bool positionEnabled;
    };
    // Stretch codes map onto a size radio and a position: 0 and 1 give resize and stretch with the
    // position group disabled. 2 and 3 give no sizing with position 0 or 1, and 4 and 5 give the
    // big resize with position 0 or 1. Codes outside 0..5, such as 6 or -1, fall back to resize.
    const Case cases[] = {
        {0, kSizeResize, 0, false}, {1, kSizeStretch, 0, false},  {2, kSizeNone, 0, true},
        {3, kSizeNone, 1, true},    {4, kSizeResizeBig, 0, true}, {5, kSizeResizeBig, 1, true},
        {6, kSizeResize, 0, false}, {-1, kSizeResize, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        PayloadHeader header;
        // One melody keeps the own playlist from being forced on, which is not what this test
        // checks.
        header.MelodyCount = 1;
        header.Stretch = c.stretch;
        const ConfigBoxState state = StateFor(header);
        EXPECT_EQ(state.sizeTag, c.sizeTag);
        EXPECT_EQ(state.positionTag, c.positionTag);
        EXPECT_EQ(state.positionEnabled, c.positionEnabled);
    }
}

TEST(ConfigBoxState, NumbersAreLimitedToTheirControlsAndOrderOutsideItsRangeIsSequential) {
    struct Case {
        int32_t seconds, speed, order;
        int32_t shownSeconds, shownSpeed, shownOrder;
    };
    // Seconds are clamped to 1..60 and the effect speed to 1..10, so 100 shows 60 and 0 shows 1.
    // An order outside 0..2, such as 3 or -1, shows as 0.
    const Case cases[] = {
        {5, 4, 0, 5, 4, 0}, {100, 11, 1, 60, 10, 1}, {0, 0, 2, 1, 1, 2}, {-3, -7, 3, 1, 1, 0}, {60, 10, -1, 60, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s, speed " << c.speed << ", order " << c.order);
        PayloadHeader header;
        header.MelodyCount = 1;
        header.Seconds = c.seconds;
        header.EffectSpeed = c.speed;
        header.DisplayOrder = c.order;
        const ConfigBoxState state = StateFor(header);
        EXPECT_EQ(state.seconds, c.shownSeconds);
        EXPECT_EQ(state.effectSpeed, c.shownSpeed);
        EXPECT_EQ(state.orderTag, c.shownOrder);
    }
}

TEST(ConfigBoxState, FlagsAndEffectsShowTheirFieldsAndNoMelodyForcesTheOwnPlaylist) {
    // The exit boxes run mouse move, mouse button, keyboard, escape, as in the ExitBox cases
    // below. So clearing ExitMouseMove and ExitKeyboard leaves the second and fourth checked.
    PayloadHeader header;
    header.MelodyCount = 2;
    header.DesktopStart = true;
    header.Loop = false;
    header.Mute = true;
    header.ShuffleMelody = true;
    header.PlayOneRandom = true;
    header.ExitMouseMove = false;
    header.ExitKeyboard = false;
    header.DisableTwoMonitors = true;
    PayloadStrings strings;
    // Codes 2 and 16 check indices 1 and 15.
    strings.Effect = "\x02\x10";
    const ConfigBoxState state = StateFor(header, strings, {.UseCustomPlaylist = true});
    EXPECT_TRUE(state.desktop);
    EXPECT_FALSE(state.loop);
    EXPECT_TRUE(state.mute);
    EXPECT_TRUE(state.shuffle);
    EXPECT_TRUE(state.playOneRandom);
    EXPECT_EQ(state.exits, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_TRUE(state.disableDualMonitor);
    EXPECT_TRUE(state.playMyOwn);
    EXPECT_EQ(state.effects, ChecksAt({1, 15}));

    // Without UseCustomPlaylist and with a melody present, the own playlist stays off.
    EXPECT_FALSE(StateFor(header).playMyOwn);
    header.MelodyCount = 0;
    EXPECT_TRUE(StateFor(header).playMyOwn) << "without a built-in melody only the own playlist can play";
}

// The whole road: stored values read over the payload's defaults, shown,
// changed through the handlers, and written back when the box closes.
TEST(ConfigBoxState, ClosingWritesWhatTheControlsShowInTableOrder) {
    // The stored values lie outside what the controls allow or differ from the header's defaults.
    // The test thus shows that ReadSettings copies them over the header and that closing writes
    // the clamped control values, not the raw stored ones.
    MemoryRegistry registry;
    registry.set(kKey, "Seconds", 100);
    registry.set(kKey, "Stretch", 3);
    registry.set(kKey, "Effect", std::string("\x03\x01"));
    registry.set(kKey, "DisableTwoMonitors", 1);
    PayloadHeader header;
    header.MelodyCount = 2;
    header.EffectSpeed = 0;
    PayloadStrings strings;
    strings.SaverName = "Aurora";
    // ReadSettings overwrites the header and strings in place and returns the extras that have no
    // field there.
    SettingsExtras extras = ReadSettings(registry, header, strings);
    EXPECT_EQ(header.Seconds, 100) << "the show itself uses the stored value";

    ConfigBoxState state = ConfigBoxStateFromSettings(header, strings, extras, PrepareConfigBox(header, strings, 1));
    EXPECT_TRUE(state.disableDualMonitor);
    // Stretch 3 means no sizing at random position 1; choosing resize disables the position, so
    // Stretch is later written as 0.
    ChooseSize(state, kSizeResize);  // from "unchanged, random position" to "resize"
    ChooseOrder(state, 2);
    state.exits = {false, false, false, true};
    // The state must be copied into header, strings and extras before writing. WriteSettings then
    // writes each table entry once, in kSettingsTable order, which the name list below checks.
    StoreConfigBoxState(state, header, strings, extras);
    ASSERT_TRUE(WriteSettings(registry, header, strings, extras));

    std::vector<std::string> names;
    for (const auto& write : registry.writes) names.push_back(write.name);
    std::vector<std::string> tableOrder;
    for (const SettingDescription& setting : kSettingsTable) tableOrder.emplace_back(setting.name);
    EXPECT_EQ(names, tableOrder);

    using V = MemoryRegistry::Value;
    // Seconds 100 was shown as 60 and EffectSpeed 0 as 1, and those clamped values are what is
    // written.
    EXPECT_EQ(registry.get(kKey, "Seconds"), V(60));
    EXPECT_EQ(registry.get(kKey, "Stretch"), V(0)) << "the position counts only for sizes that allow one";
    EXPECT_EQ(registry.get(kKey, "DisplayOrder"), V(2));
    EXPECT_EQ(registry.get(kKey, "EffectSpeed"), V(1));
    // The stored codes 3, 1 come back sorted as 1, 3.
    EXPECT_EQ(registry.get(kKey, "Effect"), V(std::string("\x01\x03")));
    EXPECT_EQ(registry.get(kKey, "ExitMouseMove"), V(0));
    EXPECT_EQ(registry.get(kKey, "ExitESC"), V(1));
    EXPECT_EQ(registry.get(kKey, "DisableTwoMonitors"), V(1));
    EXPECT_EQ(registry.get(kKey, "UseCustomPlaylist"), V(0));
}

TEST(ConfigBoxState, SizeWithPositionAndEmptySelectionAreStored) {
    PayloadHeader header;
    header.MelodyCount = 1;
    PayloadStrings strings;
    strings.Effect = "\x01\x02";
    SettingsExtras extras;
    ConfigBoxState state = StateFor(header, strings);
    // Big resize with position 1 stores Stretch 5, the reverse of the mapping above. An empty
    // selection stores an empty string, and selecting all stores one code per effect.
    ChooseSize(state, kSizeResizeBig);
    ChoosePosition(state, 1);
    SelectNoEffects(state);
    StoreConfigBoxState(state, header, strings, extras);
    EXPECT_EQ(header.Stretch, 5);
    EXPECT_EQ(strings.Effect, "");

    SelectAllEffects(state);
    StoreConfigBoxState(state, header, strings, extras);
    EXPECT_EQ(strings.Effect.size(), static_cast<size_t>(kEffectCount));
}

// ---------------------------------------------------------------------------
// Handlers.

TEST(ConfigBoxHandlers, SizeRadiosEnableThePositionGroupOnlyForSizesWithAPosition) {
    ConfigBoxState state;
    // Only no sizing and the big resize, the two sizes whose stretch codes carry a position,
    // enable the position group.
    for (int32_t tag : {kSizeNone, kSizeResize, kSizeResizeBig, kSizeStretch}) {
        ChooseSize(state, tag);
        EXPECT_EQ(state.sizeTag, tag);
        EXPECT_EQ(state.positionEnabled, tag == kSizeNone || tag == kSizeResizeBig) << tag;
    }
}

TEST(ConfigBoxHandlers, TheLastCheckedExitBoxCannotBeUnchecked) {
    using B = ExitBox;
    struct Case {
        ExitBoxChecks afterClick;
        ExitBox clicked;
        ExitBoxChecks expected;
    };
    // afterClick is the state after the click took effect. If that leaves no box checked, the
    // clicked one is checked again so at least one way to exit remains; any other state passes
    // unchanged.
    const Case cases[] = {
        {{false, false, false, false}, B::MouseMove, {true, false, false, false}},
        {{false, false, false, false}, B::MouseButton, {false, true, false, false}},
        {{false, false, false, false}, B::Keyboard, {false, false, true, false}},
        {{false, false, false, false}, B::Escape, {false, false, false, true}},
        {{false, false, false, true}, B::Keyboard, {false, false, false, true}},
        {{true, false, true, false}, B::Escape, {true, false, true, false}},
        {{true, true, true, true}, B::MouseMove, {true, true, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeepAnExitChecked(c.afterClick, c.clicked), c.expected);
}

TEST(ConfigBoxHandlers, WebsiteGetsOneHttpPrefix) {
    const std::pair<std::string, std::string> cases[] = {
        {"example.com", "http://example.com"},
        {"http://example.com", "http://example.com"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"https://example.com", "http://https://example.com"},
        {"", "http://"},
    };
    for (const auto& [website, address] : cases) EXPECT_EQ(WebsiteAddress(website), address) << website;
    EXPECT_EQ(WebsiteAddress(WebsiteAddress("example.com")), "http://example.com");
}

// ---------------------------------------------------------------------------
// The preview timer.

class RecordingPreview : public PreviewWindow {
public:
    // Stands in for the box's effect list: selected plays the list selection, and each
    // startPreview records the bitmap's address and the effect number.
    std::optional<int> selectedEffectIndex() const override { return selected; }
    void startPreview(const Bitmap32& picture, int effectNo) override { started.push_back({&picture, effectNo}); }

    struct Start {
        const Bitmap32* picture;
        int effectNo;
        bool operator==(const Start&) const = default;
    };
    std::optional<int> selected;
    std::vector<Start> started;
};

class TransitionPreviewTest : public ::testing::Test {
protected:
    // The timer, the two flags shared with a running transition and the two bitmaps are handed to
    // TransitionPreview by reference. They are declared before preview, so they exist when it is
    // built.
    VirtualTimers timers;
    VirtualTimers::VirtualTimer& timer = timers.create("tmrPreviewTrans");
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    Bitmap32 first{kPreviewWidth, kPreviewHeight};
    Bitmap32 second{kPreviewWidth, kPreviewHeight};
    RecordingPreview window;
    TransitionPreview preview{{timer, running, stop, first, second}, window};
};

TEST_F(TransitionPreviewTest, AClickPlaysTheSelectedEffectAtTheNextTickAlternatingThePictures) {
    window.selected = 6;
    // Until start, time passes without a single tick.
    timers.advance(1000);
    EXPECT_EQ(timer.ticks, 0) << "the timer waits until the box is set up";
    preview.start();
    timers.advance(1000);
    EXPECT_TRUE(window.started.empty()) << "nothing is requested yet";

    // The request raises stop at once, asking a running transition to end, while the effect itself
    // waits for the next tick.
    preview.requestPreview();
    EXPECT_TRUE(stop);
    timers.advance(kPreviewTimerInterval);
    ASSERT_EQ(window.started.size(), 1u);
    // The effect number is the selected index plus one, so index 6 plays effect 7, and the first
    // run is given the first bitmap.
    EXPECT_EQ(window.started[0], (RecordingPreview::Start{&first, 7}));
    timers.advance(1000);
    EXPECT_EQ(window.started.size(), 1u) << "one click, one preview";

    preview.requestPreview();
    timers.advance(kPreviewTimerInterval);
    ASSERT_EQ(window.started.size(), 2u);
    // Each later run is handed the other bitmap, alternating between the two.
    EXPECT_EQ(window.started[1], (RecordingPreview::Start{&second, 7})) << "the same effect replays the other way";
}

TEST_F(TransitionPreviewTest, ARequestWaitsForTheRunningTransitionAndForASelection) {
    preview.start();
    // While running is set, ticks leave the request waiting.
    running = true;
    window.selected = 0;
    preview.requestPreview();
    timers.advance(1000);
    EXPECT_TRUE(window.started.empty());
    running = false;

    // Without a selection the request stays pending instead of being dropped.
    window.selected.reset();
    timers.advance(1000);
    EXPECT_TRUE(window.started.empty());
    EXPECT_TRUE(preview.previewRequested()) << "the request stays pending without a selection";

    window.selected = kEffectCount - 1;
    timers.advance(kPreviewTimerInterval);
    ASSERT_EQ(window.started.size(), 1u);
    // The last index plays effect kEffectCount, and starting it clears the request.
    EXPECT_EQ(window.started[0].effectNo, kEffectCount);
    EXPECT_FALSE(preview.previewRequested());
}

}  // namespace
}  // namespace kestrel
