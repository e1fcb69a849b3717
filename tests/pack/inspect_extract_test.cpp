// inspect shows what was built, in text and as valid JSON; extract gives
// back every member's bytes.

#include <gtest/gtest.h>

#include "json_reader.h"
#include "pack_fixture.h"
#include "payload/writer.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// The fixture builds one show that uses every kind of member once, from a manifest that refers to
// each file under media/.
class BuiltShow : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // Extracted name -> the bytes it must hold.
        members_ = {
            {"item-001.JPG", Compressible("first")},
            {"item-002.gif", Incompressible("second")},
            {"mask-001.png", Compressible("mask")},
            {"enter-sound-001.wav", Incompressible("ding")},
            {"melody-001.mid", Compressible("tune")},
            {"background.jpeg", Incompressible("back")},
            {"logo.png", Compressible("logo")},
            {"exit-banner.bmp", Compressible("exit")},
            {"preview.bmp", Bmp("preview")},
            {"banner.bmp", Bmp("banner")},
            {"flash-control.ocx", Incompressible("ocx")},
        };
        for (const auto& [name, bytes] : members_) write("media/" + name, bytes);
        // The effects list mixes numbers with a name, and the caption holds an escaped quote and a
        // newline. Both are checked again in the JSON and text reports.
        Result result = build(R"(
[show]
name = "Caf\u00e9"
flash_control = "media/flash-control.ocx"
[settings]
effects = [89, 90, "Crossfade"]
seconds = 7
[background]
picture = "media/background.jpeg"
[logo]
picture = "media/logo.png"
[pictures]
preview = "media/preview.bmp"
banner = "media/banner.bmp"
exit_banner = "media/exit-banner.bmp"
[[masks]]
file = "media/mask-001.png"
[[enter_sounds]]
file = "media/enter-sound-001.wav"
[[melodies]]
file = "media/melody-001.mid"
[[items]]
file = "media/item-001.JPG"
mask = 0
caption.text = "Say \"hi\"\nthere"
[[items]]
file = "media/item-002.gif"
enter_sound = 0
)");
        ASSERT_EQ(result.exitCode, kExitOk) << result.err;
        scr_ = dir_ / "show.scr";
    }

    // EXPECT rather than ASSERT, so that a failing exit code is still reported while the output is
    // returned for the caller's checks.
    std::string inspect(bool json) {
        std::ostringstream out, err;
        EXPECT_EQ(RunInspect(scr_, json, out, err), kExitOk) << err.str();
        return out.str();
    }

    std::map<std::string, std::string> members_;
    std::filesystem::path scr_;
};

TEST_F(BuiltShow, ExtractGivesBackEveryMember) {
    std::ostringstream out, err;
    ASSERT_EQ(RunExtract(scr_, dir_ / "out", out, err), kExitOk) << err.str();
    std::vector<std::string> written;
    // Counting every file in the output folder catches extra files as well as missing ones.
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out"))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written.size(), members_.size());
    for (const auto& [name, bytes] : members_) EXPECT_EQ(read(dir_ / "out" / name), bytes) << name;
}

TEST_F(BuiltShow, JsonParsesAndCarriesEveryTable) {
    Json doc = JsonReader::Parse(inspect(true));
    EXPECT_EQ(doc["header"]["Seconds"].number, 7);
    EXPECT_EQ(doc["header"]["ItemCount"].number, 2);
    EXPECT_EQ(doc["header"]["LogoExt"].text, ".png");
    // The manifest sets no logo transparency, so the header's default is reported.
    EXPECT_EQ(doc["header"]["LogoTransparent"].number, 0x1FFFFFFF);
    EXPECT_EQ(doc["header"]["Loop"].type, Json::Type::Bool);
    // SaverName was stored in the Windows code page, and the JSON gives it back as UTF-8.
    EXPECT_EQ(doc["strings"]["SaverName"].text, "Caf\xC3\xA9");  // UTF-8 again
    EXPECT_EQ(doc["strings"]["Reserved16"].text, "");
    const Json& effect = doc["strings"]["Effect"];
    ASSERT_EQ(effect.items.size(), 3u);
    EXPECT_EQ(effect[0]["number"].number, 89);
    EXPECT_EQ(effect[1]["name"].text, "Quarter Clock To Up Left");
    EXPECT_EQ(effect[2]["name"].text, "Crossfade");
    // The caption's "\n" from the manifest is stored as "\r\n".
    EXPECT_EQ(doc["items"][0]["Caption"].text, "Say \"hi\"\r\nthere");
    EXPECT_EQ(doc["items"][0]["MaskIndex"].number, 0);
    EXPECT_EQ(doc["items"][1]["Ext"].text, ".gif");
    EXPECT_EQ(doc["items"][1]["Effects"].type, Json::Type::Array);
    EXPECT_EQ(doc["masks"][0]["Format"].number, 1);
    EXPECT_EQ(doc["enterSounds"][0]["Ext"].text, ".wav");
    EXPECT_EQ(doc["melodies"][0]["Ext"].text, ".mid");
    EXPECT_EQ(doc["fileSize"].number, static_cast<double>(std::filesystem::file_size(scr_)));
}

TEST_F(BuiltShow, TextNamesEffectsAndColours) {
    std::string text = inspect(false);
    // Effects are listed in ascending number as "number name": Crossfade is 115 and follows 89 and
    // 90. The colour 536870911 is printed with "(none)".
    for (const char* expected : {"89 Quarter Clock To Up Left, 90 Quarter Clock To Up Left, 115 Crossfade",
                                 "LogoTransparent         536870911  (none)", "Melodies (1)", "Format"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(PackFixture, FilesWithoutPayloadAreRefused) {
    std::ostringstream out, err;
    // The runtime file by itself has no appended payload, so both inspect and extract refuse it.
    EXPECT_EQ(RunInspect(runtime_, false, out, err), kExitBadInput);
    EXPECT_EQ(RunExtract(runtime_, dir_ / "out", out, err), kExitBadInput);
    EXPECT_NE(err.str().find("carries no readable payload"), std::string::npos);
}

// A payload from elsewhere may carry any extension; extract must not let one
// steer a file out of its folder.
TEST_F(PackFixture, ExtractRefusesUnsafeExtensionsAndGoesOn) {
    // A payload is built in memory with two items, one of which has an extension containing a
    // slash. It is appended to the runtime to make a .scr file.
    PayloadContent content;
    for (const char* ext : {".a/b", ".ok"}) {
        PayloadEntry<ItemRecord> item;
        item.record.Ext = ext;
        item.member = StoreMember({'d', 'a', 't', 'a'});
        content.items.push_back(item);
    }
    auto payload = BuildPayload(content);
    std::string scr = read(runtime_) + std::string(payload.begin(), payload.end());
    std::filesystem::path path = write("odd.scr", scr);

    std::ostringstream out, err;
    // Extract fails overall but keeps going: it reports item 0 as refused and still writes the
    // second item. Written names count from 1, so that item is "item-002".
    EXPECT_EQ(RunExtract(path, dir_ / "out", out, err), kExitBadInput);
    EXPECT_NE(out.str().find("item 0: refused"), std::string::npos) << out.str();
    EXPECT_EQ(read(dir_ / "out" / "item-002.ok"), "data");
    // Had the slash been followed, "item-001.a" would exist as a folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "item-001.a"));
}

}  // namespace
}  // namespace kestrel::pack::testing
