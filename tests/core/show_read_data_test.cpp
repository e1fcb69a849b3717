// ReadData: what the show keeps of its payload, the settings merged over
// the author's defaults, the own playlist, and the one failure path.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_show_platform.h"
#include "payload/reader.h"
#include "show/read_data.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeShowPlatform;
using testing::MemoryRegistry;
using testing::TempDir;

// The settings key for a show whose saver name is Tulips. With an empty name the parent key itself
// is read.
constexpr const char* kKey = "\\Software\\Glowmere\\Tulips";

// Records what the read asked of the window.
class RecordingWindow : public ReadDataWindow {
public:
    // Each override appends one string, so tests can check which window calls ReadData made and in
    // what order.
    void setTitle(std::string_view t) override { calls.push_back("title " + std::string(t)); }
    void loadBanner(const ShowData&) override { calls.push_back("banner"); }
    void renameControls() override { calls.push_back("rename"); }
    void applySettingsToControls(const ShowData&) override { calls.push_back("controls"); }
    // Records how many melodies the data holds at the moment they are prepared.
    void prepareMelodies(ShowData& data) override {
        calls.push_back("melodies " + std::to_string(data.payload.melodies.size()));
    }
    void requestQuit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

// The payload's defaults are a 7-second period, display order 2, and an exit by mouse move or key.
// It also holds two stored BMP items of 3 seconds, one mask and one WAV melody. The saver name
// chooses the settings key.
PayloadContent Content(std::string saverName = "Tulips") {
    PayloadContent content;
    content.header.Seconds = 7;
    content.header.DisplayOrder = 2;
    content.header.ExitMouseMove = true;
    content.header.ExitKeyboard = true;
    content.strings.SaverName = std::move(saverName);
    content.strings.Effect = "\x01\x05";
    ItemRecord item;
    item.Ext = ".BMP";
    item.Duration = 3;
    content.items.push_back({item, StoreMember(testing::PatternBytes(40, 1))});
    content.items.push_back({item, StoreMember(testing::PatternBytes(40, 2))});
    MaskRecord mask;
    content.masks.push_back({mask, StoreMember(testing::PatternBytes(20, 3))});
    MelodyRecord melody;
    melody.Ext = ".wav";
    content.melodies.push_back({melody, StoreMember(testing::TextBytes("tune"))});
    return content;
}

class ReadDataTest : public ::testing::Test {
protected:
    // Builds the services from the fake platform on each call. fromConfigBox chooses the
    // configuration box's path.
    bool Read(bool fromConfigBox = false) {
        ReadDataServices services{p.files,        p.currentUser, p.tempFolder, p.pictures, p.random, p.desktop,
                                  p.systemColors, p.screen,      p.shell,      p.cursor,   mode,     texts};
        return ReadData(fromConfigBox, data, services, window);
    }
    // ReadData takes its payload from the program's own file, so that is where content is written.
    void Write(const PayloadContent& content) { testing::WriteProgramFile(p.files.own, content); }

    TempDir dir;
    FakeShowPlatform p{dir.path()};
    ShowModeFlags mode;
    TextTable texts;
    ShowData data;
    RecordingWindow window;
};

TEST_F(ReadDataTest, WithoutStoredSettingsTheShowUsesThePayloadExactly) {
    Write(Content());
    ASSERT_TRUE(Read());

    // Reading the same file directly gives the values the show must keep when nothing is stored.
    Payload expected = ReadPayload(p.files.own);
    EXPECT_EQ(data.header(), expected.header);
    EXPECT_EQ(data.payload.strings, expected.strings);
    EXPECT_EQ(data.payload.items.size(), 2u);
    EXPECT_EQ(data.payload.masks.size(), 1u);
    EXPECT_EQ(data.payload.melodies.size(), 1u);
    // The kept size is that of the whole file on disk.
    EXPECT_EQ(data.payload.fileSize, static_cast<int64_t>(fs::file_size(p.files.own)));
    EXPECT_FALSE(data.extras.UseCustomPlaylist);
    EXPECT_FALSE(data.ownPlaylist);
    EXPECT_EQ(data.tempFolder, p.temp());
    // Without a back picture in the payload, the background is still a 64x48 bitmap.
    EXPECT_EQ(data.background.BackgroundBitmap.bounds(), Rect::FromSize(64, 48));
    EXPECT_EQ(data.title, "Tulips");
    // Outside the configuration box no banner is loaded, and melodies are prepared last, after the
    // title is set.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"rename", "controls", "title Tulips", "melodies 1"}));
    EXPECT_TRUE(p.shell.messages.empty());
}

TEST_F(ReadDataTest, StoredSettingsOverrideTheDefaultsAsStored) {
    Write(Content());
    // Stored values replace the payload's: 7 seconds becomes 100, and order 2 becomes 0.
    p.currentUser.set(kKey, "Seconds", int32_t{100});
    p.currentUser.set(kKey, "DisplayOrder", int32_t{0});
    p.currentUser.set(kKey, "Effect", std::string("\x09"));
    ASSERT_TRUE(Read());
    // Beyond what the box can show: the show still uses it.
    EXPECT_EQ(data.header().Seconds, 100);
    EXPECT_EQ(data.header().DisplayOrder, 0);
    EXPECT_EQ(data.payload.strings.Effect, "\x09");
}

TEST_F(ReadDataTest, AnEmptySaverNameReadsTheSettingsOfTheGlowmereKeyItself) {
    Write(Content(""));
    // With an empty saver name, both the settings and the PlayList subkey sit directly under the
    // parent key.
    p.currentUser.set("\\Software\\Glowmere", "Seconds", int32_t{42});
    p.currentUser.set("\\Software\\Glowmere", "UseCustomPlaylist", int32_t{1});
    p.currentUser.set("\\Software\\Glowmere\\PlayList", "item0", std::string("C:\\mine.wav"));
    ASSERT_TRUE(Read());
    EXPECT_EQ(data.header().Seconds, 42);
    ASSERT_TRUE(data.ownPlaylist);
    EXPECT_EQ(*data.ownPlaylist, std::vector<std::filesystem::path>{"C:\\mine.wav"});
}

// The payload allows mouse move and keys, and the stored settings add a mouse button and drop
// Escape. Presentation mode still forces Escape only.
TEST_F(ReadDataTest, APresentationEndsOnlyByEscape) {
    Write(Content());
    p.currentUser.set(kKey, "ExitMouseButton", int32_t{1});
    p.currentUser.set(kKey, "ExitESC", int32_t{0});
    mode.presentationMode = true;
    ASSERT_TRUE(Read());
    const PayloadHeader& h = data.header();
    EXPECT_FALSE(h.ExitMouseMove);
    EXPECT_FALSE(h.ExitMouseButton);
    EXPECT_FALSE(h.ExitKeyboard);
    EXPECT_TRUE(h.ExitESC);
}

// Entries are read from item0 upward and stop at the first missing one. item2 is absent, so item3
// is never read, while the empty item1 is kept as an empty path.
TEST_F(ReadDataTest, TheOwnPlaylistIsReadUpToItsGapWithEmptyEntriesKept) {
    Write(Content());
    p.currentUser.set(kKey, "UseCustomPlaylist", int32_t{1});
    p.currentUser.set(std::string(kKey) + "\\PlayList", "item0", std::string("C:\\a.mp3"));
    p.currentUser.set(std::string(kKey) + "\\PlayList", "item1", std::string(""));
    p.currentUser.set(std::string(kKey) + "\\PlayList", "item3", std::string("C:\\never.mp3"));
    ASSERT_TRUE(Read());
    ASSERT_TRUE(data.ownPlaylist);
    EXPECT_EQ(*data.ownPlaylist, (std::vector<fs::path>{"C:\\a.mp3", ""}));
}

// The configuration box loads the banner first, and reads no items, melodies or background. It
// also prepares no melodies and writes nothing into the temporary folder.
TEST_F(ReadDataTest, TheConfigurationBoxReadsNoTablesAndNoMembers) {
    Write(Content());
    ASSERT_TRUE(Read(true));
    EXPECT_TRUE(data.payload.items.empty());
    EXPECT_TRUE(data.payload.melodies.empty());
    EXPECT_TRUE(data.background.BackgroundBitmap.isEmpty());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"banner", "rename", "controls", "title Tulips"}));
    EXPECT_TRUE(fs::is_empty(p.temp()));
}

// Each failure returns false and shows exactly one error message, with the cursor visible and a
// quit request as the last window call. When no payload could be read, the caption is "Screen
// Saver"; otherwise it is the saver name.
TEST(ReadDataFailure, EveryFailureEndsInTheOneMessage) {
    auto write = [](FakeShowPlatform& p, const PayloadContent& content) {
        testing::WriteProgramFile(p.files.own, content);
    };
    struct Case {
        const char* name;
        std::function<void(FakeShowPlatform&)> arrange;
        std::string caption;
        bool fromConfigBox = false;
    };
    const Case cases[] = {
        {"no payload", [](FakeShowPlatform& p) { testing::WriteFile(p.files.own, testing::PatternBytes(4000)); },
         "Screen Saver"},
        {"no file", [](FakeShowPlatform&) {}, "Screen Saver"},
        {"a setting of the wrong type",
         [&](FakeShowPlatform& p) {
             write(p, Content());
             // A string where a number is expected.
             p.currentUser.set(kKey, "Seconds", std::string("ten"));
         },
         "Tulips"},
        {"the same in the configuration box",
         [&](FakeShowPlatform& p) {
             write(p, Content());
             // A value of a type the read does not accept.
             p.currentUser.set(kKey, "Mute", MemoryRegistry::OtherType{});
         },
         "Tulips", true},
        {"an own playlist entry of the wrong type",
         [&](FakeShowPlatform& p) {
             write(p, Content());
             p.currentUser.set(kKey, "UseCustomPlaylist", int32_t{1});
             // An entry stored as a number instead of a path.
             p.currentUser.set(std::string(kKey) + "\\PlayList", "item0", int32_t{3});
         },
         "Tulips"},
        {"a background picture that cannot be read",
         [&](FakeShowPlatform& p) {
             PayloadContent content = Content();
             content.header.BackPictureExt = ".BMP";
             content.backPicture = CompressMember(testing::PatternBytes(64, 5));
             write(p, content);
             // Makes the picture reader fail on the back picture.
             p.pictures.reject = true;
         },
         "Tulips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and platform for each case, so no case sees another's files or settings.
        TempDir dir;
        FakeShowPlatform p(dir.path());
        c.arrange(p);
        ShowModeFlags mode;
        // Set so that the fixed exit rules can be checked on the failure path.
        mode.presentationMode = true;
        TextTable texts;
        ShowData data;
        RecordingWindow window;
        ReadDataServices services{p.files,        p.currentUser, p.tempFolder, p.pictures, p.random, p.desktop,
                                  p.systemColors, p.screen,      p.shell,      p.cursor,   mode,     texts};

        EXPECT_FALSE(ReadData(c.fromConfigBox, data, services, window));
        ASSERT_EQ(p.shell.messages.size(), 1u);
        EXPECT_EQ(p.shell.messages[0].text, kPayloadFailureMessage);
        EXPECT_EQ(p.shell.messages[0].caption, c.caption);
        EXPECT_EQ(p.shell.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(p.screen.cursorVisible());
        ASSERT_FALSE(window.calls.empty());
        EXPECT_EQ(window.calls.back(), "quit");
        // Melodies are never prepared once the read has failed.
        EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "melodies 1"), 0);
        // The presentation's exit rules are fixed on this path too.
        EXPECT_TRUE(data.header().ExitESC);
        EXPECT_FALSE(data.header().ExitKeyboard);
    }
}

}  // namespace
}  // namespace kestrel
