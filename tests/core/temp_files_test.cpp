// The temporary folder rule and the names members get there.

#include <gtest/gtest.h>

#include "payload/temp_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// By default the fake host reports generation 7, no History folder and no existing folders, with
// "sys/tmp/" as the system temp folder.
class FakeTempFolderHost : public TempFolderHost {
public:
    int generation = 7;
    std::optional<fs::path> history;
    std::vector<fs::path> existing;
    fs::path systemTemp = fs::path("sys") / "tmp" / "";

    int windowsGeneration() override { return generation; }
    std::optional<fs::path> historyFolder() override { return history; }
    // Paths are compared exactly, so a folder only counts as existing when it is asked about in
    // the same form as it was listed, here with a trailing separator.
    bool directoryExists(const fs::path& folder) override {
        return std::find(existing.begin(), existing.end(), folder) != existing.end();
    }
    fs::path systemTempFolder() override { return systemTemp; }
};

// The Temp folder beside History is used for generations 5 and 7 when both History and that folder
// exist. Generations 4 and −1, a missing History folder or a missing sibling all fall back to the
// system temp folder.
TEST(GetTempFolder, SiblingOfHistoryOnNewerSystems) {
    const fs::path history = fs::path("users") / "ann" / "History";
    const fs::path sibling = fs::path("users") / "ann" / "Temp" / "";
    struct Case {
        const char* what;
        int generation;
        std::optional<fs::path> history;
        bool siblingExists;
        fs::path expected;
    };
    FakeTempFolderHost defaults;
    const Case cases[] = {
        {"Windows 2000", 5, history, true, sibling},
        {"version 6", 7, history, true, sibling},
        {"the sibling does not exist", 7, history, false, defaults.systemTemp},
        {"the shell knows no History folder", 7, std::nullopt, true, defaults.systemTemp},
        {"Windows NT 4", 4, history, true, defaults.systemTemp},
        {"unrecognised version", -1, history, true, defaults.systemTemp},
    };
    for (const Case& c : cases) {
        FakeTempFolderHost host;
        host.generation = c.generation;
        host.history = c.history;
        if (c.siblingExists) host.existing.push_back(sibling);
        EXPECT_EQ(GetTempFolder(host), c.expected) << c.what;
    }
}

// The result has no file name part, so appending a name such as SSIMG.BMP lands inside the folder.
TEST(GetTempFolder, EndsWithASeparatorSoNamesAppend) {
    FakeTempFolderHost host;
    host.history = fs::path("p") / "History";
    host.existing.push_back(fs::path("p") / "Temp" / "");
    fs::path folder = GetTempFolder(host);
    EXPECT_FALSE(folder.has_filename());
    EXPECT_EQ(folder / "SSIMG.BMP", fs::path("p") / "Temp" / "SSIMG.BMP");
}

// SafeExtension and ItemFileName accept and reject the same cases. An extension is allowed empty,
// or as a dot plus up to seven characters. No leading dot, a second dot, a separator, a space, a
// colon, a control character or a byte above ASCII is refused.
TEST(TempFileNames, ExtensionsFromThePayloadAreChecked) {
    struct Case {
        const char* ext;
        bool safe;
    };
    for (auto [ext, safe] :
         {Case{".JPG", true}, Case{".MPEG", true}, Case{".gif", true}, Case{"", true}, Case{".1234567", true},
          Case{".12345678", false}, Case{"JPG", false}, Case{"..", false}, Case{".\\..\\x", false}, Case{"./a", false},
          Case{".a b", false}, Case{".a:b", false}, Case{".x\n", false}, Case{".\xE9", false}}) {
        EXPECT_EQ(SafeExtension(ext).has_value(), safe) << ext;
        EXPECT_EQ(ItemFileName(ext).has_value(), safe) << ext;
    }
}

// Each kind of member gets its own fixed prefix, with the extension kept as given. Mask 0 is a
// bmp, 1 a png, and both 2 and 255 a gif.
TEST(TempFileNames, FixedNamesPerKindOfMember) {
    EXPECT_EQ(ItemFileName(".GIF"), "SSIMG.GIF");
    EXPECT_EQ(WallpaperItemFileName(".JPG"), "SSWIMG.JPG");
    EXPECT_EQ(MelodyFileName(".MID"), "SSSND.MID");
    EXPECT_EQ(EnterSoundFileName(".wav"), "SSSnd.wav");
    EXPECT_EQ(BackPictureFileName(".PNG"), "SSBG.PNG");
    EXPECT_EQ(LogoFileName(".BMP"), "SSLG.BMP");
    EXPECT_EQ(ExitBannerFileName(".JPG"), "SSEB.JPG");
    EXPECT_EQ(MaskFileName(0), "SSMASK.bmp");
    EXPECT_EQ(MaskFileName(1), "SSMASK.png");
    EXPECT_EQ(MaskFileName(2), "SSMASK.gif");
    EXPECT_EQ(MaskFileName(255), "SSMASK.gif");
}

}  // namespace
}  // namespace kestrel
