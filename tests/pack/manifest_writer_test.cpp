// A manifest written from a show reads back into the same show, and builds
// the same screen saver byte for byte.

#include <gtest/gtest.h>

#include "every_key_show.h"
#include "folder_scan.h"
#include "manifest.h"
#include "manifest_writer.h"
#include "plan_compare.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

class ManifestWriter : public EveryKeyFixture {
protected:
    // Reads `text` as dir_/show.toml, writes it to `written` and reads that.
    std::pair<ShowPlan, ShowPlan> readWriteRead(const std::string& text, const std::string& written = "written.toml") {
        ShowPlan first = ReadManifest(write("show.toml", text));
        SaveManifest(first, dir_ / written);
        try {
            return {first, ReadManifest(dir_ / written)};
        } catch (const InputError& error) {
            ADD_FAILURE() << error.what() << "\n" << read(dir_ / written);
            throw;
        }
    }
};

TEST_F(ManifestWriter, EveryKeyComesBackAndBuildsTheSameScreenSaver) {
    const std::string text = writeEveryKeyShow();
    auto [first, second] = readWriteRead(text);
    ExpectSamePlans(first, second);

    ASSERT_EQ(build(text, "original.scr").exitCode, kExitOk);
    BuildOptions options;
    options.manifest = dir_ / "written.toml";
    options.output = dir_ / "rewritten.scr";
    options.runtime = runtime_;
    options.quiet = true;
    ASSERT_EQ(run(options).exitCode, kExitOk);
    EXPECT_EQ(read(dir_ / "original.scr"), read(dir_ / "rewritten.scr"));
}

// Values whose written form differs from the read one, or whose default
// depends on other keys.
TEST_F(ManifestWriter, ValuesThatNeedCareComeBack) {
    write("a.jpg", "a");
    write("movie.swf", "m");
    write("oval.png", "o");
    write("square.bmp", "s");
    // The name given as UTF-8, as the manifest gives it (a std::string path is
    // taken in the ANSI code page on Windows).
    std::filesystem::create_directories(dir_ / "my pictures");
    std::ofstream(dir_ / std::filesystem::u8path("my pictures/\xC3\xA9t\xC3\xA9 1.jpg"), std::ios::binary) << "e";
    write("../outside.jpg", "o");
    const struct {
        const char* name;
        std::string manifest;
    } cases[] = {
        {"texts with quotes, escapes and code-page letters",
         "[show]\nname = \"Say \\\"hi\\\" \\\\ tab\\there \\u00e9\\u20ac\"\n"
         "about_text = \"one\\ntwo\\r\\nthree\"\n[[items]]\nfile = \"a.jpg\"\n"},
        {"system colours, a transparent logo colour and named codes",
         "[background]\ncolor1 = -2147483633\ncolor2 = \"#0A0B0C\"\nstyle = 8\npicture_mode = \"center\"\n"
         "[logo]\npicture = \"a.jpg\"\ntransparent = 0\nposition = 6\n[[items]]\nfile = \"a.jpg\"\n"},
        {"no effects, and an item with an own speed but no effects",
         "[settings]\neffects = \"none\"\neffect_speed = 3\n[[items]]\nfile = \"a.jpg\"\neffect_speed = 8\n"},
        {"an item with every effect of its own", "[[items]]\nfile = \"a.jpg\"\neffects = \"all\"\n"},
        {"a Flash movie given the show's time, and one for a day",
         "[[items]]\nfile = \"movie.swf\"\nduration = 0\n[[items]]\nfile = \"movie.swf\"\nduration = -2\n"},
        {"named and unnamed masks referred to both ways",
         "[[masks]]\nfile = \"oval.png\"\n[[masks]]\nname = \"sq\\u00e9\"\nfile = \"square.bmp\"\n"
         "[[items]]\nfile = \"a.jpg\"\nmask = 1\n[[items]]\nfile = \"a.jpg\"\nmask = 0\n"},
        {"a caption with no style, the default box and a system colour",
         "[[items]]\nfile = \"a.jpg\"\n[items.caption]\ntext = \"\"\ncolor = -2147483640\nstyle = 0\n"},
        {"file names with spaces, accents and outside the folder",
         "[[items]]\nfile = \"my pictures/\\u00e9t\\u00e9 1.jpg\"\n[[items]]\nfile = \"../outside.jpg\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [first, second] = readWriteRead(c.manifest);
        ExpectSamePlans(first, second);
    }
}

TEST_F(ManifestWriter, FolderShowAndEditedCaptionFieldsComeBack) {
    write("pictures/a.jpg", "a");
    write("pictures/b.gif", "b");
    write("pictures/tune.mp3", "t");
    ShowPlan folder = ScanFolder(dir_ / "pictures");
    // Caption fields set without a text, as an editor may leave them.
    folder.items[1].record.CaptionPos = 2;
    folder.items[1].record.CaptionSize = 12;
    folder.items[1].record.CaptionStyle = 9;
    SaveManifest(folder, dir_ / "folder.toml");
    ShowPlan read = ReadManifest(dir_ / "folder.toml");
    ExpectSamePlans(folder, read);
}

TEST_F(ManifestWriter, WhatAManifestCannotSayIsAnErrorAndTheOldFileStays) {
    write("a.jpg", "a");
    ShowPlan plan = ReadManifest(write("show.toml", "[[items]]\nfile = \"a.jpg\"\n"));
    plan.strings.TextTable = "Screen Saver\n";  // read from no file
    EXPECT_THROW(SaveManifest(plan, dir_ / "show.toml"), InputError);
    EXPECT_EQ(read(dir_ / "show.toml"), "[[items]]\nfile = \"a.jpg\"\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);  // runtime, a.jpg, show.toml

    plan.strings.TextTable.clear();
    EXPECT_THROW(SaveManifest(plan, dir_ / "no such folder" / "show.toml"), std::runtime_error);
}

}  // namespace
}  // namespace kestrel::pack::testing
