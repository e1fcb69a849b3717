// A manifest that sets every key gives back every field after a build.

#include <gtest/gtest.h>

#include "every_key_show.h"
#include "field_dump.h"
#include "pack_fixture.h"
#include "payload/reader.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// Builds a string from the listed byte values, so the Effect and Effects fields can be compared
// with their stored bytes.
std::string Bytes(std::initializer_list<int> numbers) {
    std::string text;
    for (int n : numbers) text += static_cast<char>(n);
    return text;
}

// Adapts the format's field visitors to the (record, visitor) shape that Dump calls.
constexpr auto kHeader = [](const PayloadHeader& h, auto v) { VisitHeaderFields(h, v); };
constexpr auto kItem = [](const ItemRecord& r, auto v) { VisitItemFields(r, v); };

class ManifestRoundTrip : public EveryKeyFixture {
protected:
    void SetUp() override {
        EveryKeyFixture::SetUp();
        // Every test starts from a fresh build of the show that sets every manifest key.
        Result result = build(writeEveryKeyShow());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        payload_ = ReadPayload(dir_ / "show.scr");
    }

    Payload payload_;
};

TEST_F(ManifestRoundTrip, HeaderSettingsComeBack) {
    auto fields = Dump(payload_.header, kHeader);
    const std::map<std::string, std::string> expected = {
        {"ItemCount", "3"},
        {"MelodyCount", "1"},
        {"MaskCount", "2"},
        {"EnterSoundCount", "1"},
        {"Seconds", "12"},
        {"DisplayOrder", "2"},
        {"Stretch", "4"},
        {"EffectSpeed", "9"},
        {"Loop", "false"},
        {"Mute", "true"},
        {"ShuffleMelody", "true"},
        {"DesktopStart", "true"},
        {"FirstItemOnce", "true"},
        {"MuteVideo", "true"},
        {"AllowOwnPlaylist", "true"},
        {"PlayOneRandom", "true"},
        {"ExitMouseMove", "false"},
        {"ExitMouseButton", "false"},
        {"ExitKeyboard", "false"},
        {"ExitESC", "false"},
        {"DisableTwoMonitors", "true"},
        {"WallpaperKey", "true"},
        {"PresentationAllowed", "true"},
        {"HideGeneralTab", "true"},
        {"HidePositionTab", "true"},
        {"HideEffectsTab", "true"},
        {"HideSoundTab", "true"},
        {"HideBehaviorTab", "true"},
        {"BackColor1", "3153936"},
        {"BackColor2", "-2147483633"},
        {"BackStyle", "7"},
        {"BackPictureMode", "1"},
        {"BackDesktop", "true"},
        {"RandomColors", "true"},
        {"RandomStyle", "true"},
        {"BackPerItem", "true"},
        {"BackPictureExt", ".jpeg"},
        {"LogoExt", ".png"},
        {"ExitBannerExt", ".gif"},
        {"LogoPos", "4"},
        {"LogoX", "7"},
        {"LogoY", "-3"},
        {"LogoTransparent", "65280"},
    };
    // fields[name] gives "" for a field the visitor never reported, so a missing field fails here
    // as well as a wrong value.
    for (const auto& [name, value] : expected) EXPECT_EQ(fields[name], value) << name;
}

TEST_F(ManifestRoundTrip, StringsAreWindowsTextAndEffectsAreSortedBytes) {
    const PayloadStrings& s = payload_.strings;
    EXPECT_EQ(s.SaverName, "Caf\xE9 Show");
    // AboutText is stored with CR LF line ends, while TextTable below keeps bare LF.
    EXPECT_EQ(s.AboutText, "line one\r\nline two");
    EXPECT_EQ(s.Website, "https://example.org/");
    EXPECT_EQ(s.F1Link, "https://example.org/f1");
    EXPECT_EQ(s.ExitLink, "https://example.org/exit");
    EXPECT_EQ(s.BannerLink, "https://example.org/banner");
    EXPECT_EQ(s.ExitBannerLink, "https://example.org/exit-banner");
    EXPECT_EQ(s.TextTable, "Screen Saver\nAbout=\xC0 propos\n");
    // The chosen effects are stored as their numbers, one byte each, in ascending order.
    EXPECT_EQ(s.Effect, Bytes({3, 12, 115, 120}));
    for (const auto& reserved : s.Reserved4To10) EXPECT_EQ(reserved, "");
}

TEST_F(ManifestRoundTrip, ItemOptionsComeBack) {
    ASSERT_EQ(payload_.items.size(), 3u);
    auto first = Dump(payload_.items[0], kItem);
    const std::map<std::string, std::string> expected = {
        {"Ext", ".jpg"},
        {"Duration", "30"},
        {"SizeMode", "6"},
        {"MaskIndex", "0"},
        {"EnterSound", "0"},
        {"PictureFlags", "7"},
        {"EffectSpeed", "2"},
        {"Caption", "Hello\r\nworld"},
        {"CaptionFont", "Tahoma"},
        {"CaptionSize", "18"},
        {"CaptionStyle", "6"},
        {"CaptionColor", "33023"},
        {"CaptionBoxColor", "8388608"},
        {"CaptionPos", "3"},
        {"CaptionX", "5"},
        {"CaptionY", "6"},
        {"CaptionNoBox", "1"},
        {"CaptionShadow", "1"},
        {"CaptionSmooth", "0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(first[name], value) << name;
    EXPECT_EQ(payload_.items[0].Effects, Bytes({1, 116}));

    // An own speed alone gives an own, empty selection; no caption, mask by index.
    const ItemRecord& second = payload_.items[1];
    EXPECT_EQ(second.Ext, ".PNG");
    EXPECT_EQ(second.EffectSpeed, 7);
    EXPECT_EQ(second.Effects, "");
    EXPECT_EQ(second.MaskIndex, 1);
    EXPECT_EQ(second.EnterSound, -1);
    EXPECT_EQ(second.SizeMode, -1);
    EXPECT_EQ(second.Caption, "");

    // A Flash movie without a duration runs until it stops.
    EXPECT_EQ(payload_.items[2].Duration, -1);
    EXPECT_EQ(payload_.items[2].EffectSpeed, -1);
}

TEST_F(ManifestRoundTrip, MembersArePackedAsTheFormatWants) {
    const PayloadHeader& h = payload_.header;
    // Always stored.
    EXPECT_EQ(h.PreviewPictureSize, static_cast<int32_t>(Bmp("preview").size()));
    EXPECT_EQ(h.BannerPictureSize, static_cast<int32_t>(Bmp("banner").size()));
    EXPECT_EQ(h.FlashControlSize, static_cast<int32_t>(Compressible("control").size()));
    // Always compressed, even when that does not pay.
    EXPECT_GT(h.LogoPackedSize, 0);
    // The logo input is incompressible, yet it still has a packed size, which shows that
    // compression is applied regardless.
    EXPECT_EQ(h.LogoSize, static_cast<int32_t>(Incompressible("logo").size()));
    EXPECT_GT(h.BackPicturePackedSize, 0);
    EXPECT_GT(h.ExitBannerPackedSize, 0);
    // Compressed only when smaller.
    EXPECT_TRUE(payload_.items[0].compressed());
    EXPECT_FALSE(payload_.items[1].compressed());
    EXPECT_FALSE(payload_.melodies[0].compressed());
    // The two masks come back with different Format values.
    EXPECT_EQ(payload_.masks[0].Format, 2);
    EXPECT_EQ(payload_.masks[1].Format, 0);
    EXPECT_EQ(payload_.enterSounds[0].Ext, ".wave");
    EXPECT_EQ(payload_.melodies[0].Ext, ".mp3");
    // The runtime comes first, unchanged.
    EXPECT_EQ(read(dir_ / "show.scr").substr(0, read(runtime_).size()), read(runtime_));
}

TEST_F(ManifestRoundTrip, DefaultsWhenKeysAreLeftOut) {
    write("a.jpg", "x");
    ASSERT_EQ(build("[[items]]\nfile = \"a.jpg\"\n", "plain.scr").exitCode, 0);
    Payload plain = ReadPayload(dir_ / "plain.scr");
    EXPECT_EQ(plain.header, [&] {
        PayloadHeader expected = plain.header;
        // Only computed fields may differ from a default header.
        PayloadHeader defaults;
        defaults.PayloadSize = expected.PayloadSize;
        defaults.ItemCount = 1;
        defaults.ItemSectionSize = expected.ItemSectionSize;
        return defaults;
    }());
    EXPECT_EQ(plain.strings.Effect.size(), 120u);
    EXPECT_EQ(plain.items[0].Duration, 0);
    // Left out, an item's effect speed and mask are -1 (unset), and a picture's Duration is 0.
    EXPECT_EQ(plain.items[0].EffectSpeed, -1);
    EXPECT_EQ(plain.items[0].MaskIndex, -1);
}

}  // namespace
}  // namespace kestrel::pack::testing

namespace kestrel::pack::testing {
namespace {

// The sample show that the demo builds must keep building.
TEST_F(PackFixture, SampleShowBuilds) {
    BuildOptions options;
    // The sample manifest is found two levels above the fixtures folder. Quiet mode keeps progress
    // lines out of the result.
    options.manifest = std::filesystem::path(KESTREL_FIXTURES_DIR) / ".." / ".." / "samples" / "show.toml";
    options.output = dir_ / "Sample.scr";
    options.runtime = runtime_;
    options.quiet = true;
    Result result = run(options);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    Payload sample = ReadPayload(options.output);
    EXPECT_EQ(sample.strings.SaverName, "Kestrel Sample");
    // At least four items, so the sample stays a real show rather than a single picture.
    EXPECT_GE(sample.items.size(), 4u);
}

}  // namespace
}  // namespace kestrel::pack::testing
