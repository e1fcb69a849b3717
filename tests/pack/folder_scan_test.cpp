// --folder: which files become items and melodies, and in which order.

#include <gtest/gtest.h>

#include "effect_selection.h"
#include "folder_scan.h"
#include "pack_fixture.h"
#include "payload/reader.h"
#include "show_plan.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

template <class Record>
std::vector<std::string> Names(const std::vector<PlannedMember<Record>>& members) {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.file.path.filename().string());
    return names;
}

// Of the thirteen files at the top level, the eight with picture, video or Flash movie extensions
// become items and .wav and .MIDI become melodies; c.txt, h.fla, the file with no extension and
// the file in sub/ are not taken.
TEST_F(PackFixture, FolderPicksMediaByExtensionInNameOrder) {
    for (const char* name : {"b.PNG", "A.jpg", "c.txt", "d.wav", "e.swf", "f.mpeg", "g.MIDI", "h.fla", "i.tiff",
                             "noext", "a.jpeg", "z.wmv", "m.ico"})
        write(std::string("Holiday Show/") + name, name);
    write("Holiday Show/sub/inner.jpg", "nested");

    // The show's SaverName comes from the scanned folder's own name.
    ShowPlan plan = ScanFolder(dir_ / "Holiday Show");
    // Letter case is ignored: "a.jpeg" sorts before "A.jpg".
    EXPECT_EQ(Names(plan.items),
              (std::vector<std::string>{"a.jpeg", "A.jpg", "b.PNG", "e.swf", "f.mpeg", "i.tiff", "m.ico", "z.wmv"}));
    EXPECT_EQ(Names(plan.melodies), (std::vector<std::string>{"d.wav", "g.MIDI"}));
    // Ext keeps the file's leading dot and its letter case as written, so ".MIDI" stays upper
    // case.
    EXPECT_EQ(plan.items[0].record.Ext, ".jpeg");
    EXPECT_EQ(plan.melodies[1].record.Ext, ".MIDI");
    // In the sorted item list, index 3 is "e.swf", the only Flash movie in the folder.
    EXPECT_EQ(plan.items[3].record.Duration, -1);  // the Flash movie runs until it stops
    // A picture such as "a.jpeg" gets Duration 0.
    EXPECT_EQ(plan.items[0].record.Duration, 0);
    EXPECT_EQ(plan.strings.SaverName, "Holiday Show");
    // With no effects chosen, the Effect string still holds 120 bytes. A manifest build that sets
    // no effects checks the same length.
    EXPECT_EQ(plan.strings.Effect.size(), 120u);
}

TEST_F(PackFixture, FolderBuildWritesAPlayableShow) {
    write("show/one.jpg", Compressible("one"));
    write("show/two.gif", Incompressible("two"));
    BuildOptions options;
    // The trailing slash still gives the SaverName "show" below, so a folder path that ends in a
    // separator does not leave the show without a name.
    options.folder = dir_ / "show/";
    options.output = dir_ / "folder.scr";
    options.runtime = runtime_;
    Result result = run(options);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // Progress lines have the form "[n/total] kind" with two spaces before the file name. one.jpg
    // is reported first because items are taken in name order.
    EXPECT_NE(result.err.find("[1/2] item  one.jpg"), std::string::npos) << result.err;
    Payload payload = ReadPayload(dir_ / "folder.scr");
    EXPECT_EQ(payload.strings.SaverName, "show");
    ASSERT_EQ(payload.items.size(), 2u);
    // A folder build with no settings leaves every header field at its default, except the three
    // fields that the build computes from the members.
    EXPECT_EQ(payload.header, [&] {
        PayloadHeader defaults;
        defaults.PayloadSize = payload.header.PayloadSize;
        defaults.ItemCount = 2;
        defaults.ItemSectionSize = payload.header.ItemSectionSize;
        return defaults;
    }());
}

// Videos from phones and the web are items; the build and inspect warn that
// they need Media Foundation, naming those items and no others.
TEST_F(PackFixture, ModernVideosArePackedWithAWarningThatNamesThem) {
    for (const char* name : {"a.jpg", "clip.WebM", "old.avi", "phone.mp4", "trip.mov"})
        write(std::string("videos/") + name, Compressible(name));
    write("classic/a.jpg", Compressible("a"));
    write("classic/old.avi", Compressible("old"));
    struct Case {
        const char* folder;
        std::vector<std::string> warned;  // empty: no warning at all
    };
    // Each case lists the files its warning must name. The "classic" folder holds only a picture
    // and an .avi file, and it must produce no warning line at all.
    const Case cases[] = {{"videos", {"clip.WebM", "phone.mp4", "trip.mov"}}, {"classic", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        BuildOptions options;
        options.folder = dir_ / c.folder;
        options.output = dir_ / (std::string(c.folder) + ".scr");
        options.runtime = runtime_;
        Result built = run(options);
        ASSERT_EQ(built.exitCode, kExitOk) << built.err;
        std::ostringstream out, inspected;
        // With false, RunInspect writes its text report to the first stream and its diagnostics to
        // the second. The warning is read from the second stream.
        ASSERT_EQ(RunInspect(options.output, false, out, inspected), kExitOk) << inspected.str();
        Payload payload = ReadPayload(options.output);
        // Every file in the folder becomes an item. The warned videos count toward this, and so do
        // a.jpg and old.avi.
        EXPECT_EQ(payload.items.size(), c.warned.size() + 2);
        for (const std::string& err : {built.err, inspected.str()}) {
            // Only the first "warning: " line is checked. It runs to the next newline, or to the
            // end of the text when there is none.
            const size_t line = err.find("warning: ");
            if (c.warned.empty()) {
                EXPECT_EQ(line, std::string::npos) << err;
                continue;
            }
            ASSERT_NE(line, std::string::npos) << err;
            const std::string warning = err.substr(line, err.find('\n', line) - line);
            EXPECT_NE(warning.find("Windows 8 or later"), std::string::npos) << warning;
            EXPECT_EQ(warning.find("old.avi"), std::string::npos) << warning;
            EXPECT_EQ(warning.find("(.avi)"), std::string::npos) << warning;
        }
        // The build names the files, inspect the items' places and extensions.
        for (const std::string& name : c.warned) EXPECT_NE(built.err.find(name), std::string::npos) << built.err;
        if (!c.warned.empty()) {
            // Items are sorted by name with letter case ignored: a.jpg is 0, clip.WebM is 1,
            // old.avi is 2, phone.mp4 is 3 and trip.mov is 4. That is why inspect reports items 1
            // and 3.
            EXPECT_NE(inspected.str().find("item 1 (.WebM)"), std::string::npos) << inspected.str();
            EXPECT_NE(inspected.str().find("item 3 (.mp4)"), std::string::npos) << inspected.str();
        }
    }
}

TEST_F(PackFixture, FolderWithoutItemsIsAnError) {
    write("sounds/only.wav", "RIFF");
    // A folder that holds only a sound and a folder that does not exist must both throw InputError
    // naming --folder. ADD_FAILURE runs only if ScanFolder returns.
    for (const auto& folder : {dir_ / "sounds", dir_ / "does-not-exist"}) {
        try {
            ScanFolder(folder);
            ADD_FAILURE() << folder;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find("--folder"), std::string::npos);
        }
    }
}

TEST_F(PackFixture, FolderListsEveryFileItLeavesOutAndWhy) {
    for (const char* name : {"a.jpg", "oceans.svg", "notes.txt", "film.fla", "phone.webp", "IMG_1.HEIC", "noext"})
        write(std::string("mixed/") + name, name);
    write("mixed/sub/inner.jpg", "nested");
    FolderSettings settings;
    // Naming .heic as convertible admits IMG_1.HEIC as an item. It also appends .heic to the list
    // of supported formats that the notices print.
    settings.convertible = {".heic"};
    ShowPlan plan = ScanFolder(dir_ / "mixed", settings);
    // Item order ignores letter case here too, so "a.jpg" sorts before "IMG_1.HEIC".
    EXPECT_EQ(Names(plan.items), (std::vector<std::string>{"a.jpg", "IMG_1.HEIC"}));
    // One notice is given for each file left out, in name order. Each notice is matched by prefix,
    // because several of them go on to list every supported extension.
    const std::vector<std::string> expected = {
        "left out: film.fla: a Flash source, not a movie (publish it as .swf)",
        "left out: noext: not a supported picture format (supported: .bmp",
        "left out: notes.txt: not a supported picture format",
        "left out: oceans.svg: not a supported picture format",
        "left out: phone.webp: no converter for .webp pictures in this build",
        "left out: sub/: a folder (subfolders are not searched)",
    };
    ASSERT_EQ(plan.notices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(plan.notices[i].starts_with(expected[i])) << plan.notices[i];
    // The supported list ends with the built-in ".wmf" and then the convertible ".heic", followed
    // by the closing parenthesis.
    EXPECT_NE(plan.notices[3].find(".wmf .heic)"), std::string::npos) << plan.notices[3];
}

TEST_F(PackFixture, FolderWithNothingUsableSaysWhatItFound) {
    write("drawings/oceans.svg", "<svg/>");
    write("drawings/phone.webp", "RIFF");
    try {
        ScanFolder(dir_ / "drawings");
        ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
        std::string message = error.what();
        // When nothing is usable, the error carries each left-out notice on its own line, indented
        // by two spaces.
        EXPECT_NE(message.find("holds no picture, video or Flash movie the show can use"), std::string::npos);
        EXPECT_NE(message.find("\n  left out: oceans.svg: not a supported picture format"), std::string::npos)
            << message;
        EXPECT_NE(message.find("\n  left out: phone.webp: no converter"), std::string::npos) << message;
    }
}

TEST_F(PackFixture, FolderNameOutsideTheCodePageGivesANameAndSaysSo) {
    struct Case {
        std::string folder;
        std::string saverName;
        std::string notice;
    };
    // A name that fits the code page is converted without a notice. A name that only partly fits
    // gets a changed name and a notice that quotes it in UTF-8. A name with no character that fits
    // falls back to "Screen Saver".
    const Case cases[] = {
        {"Caf\xC3\xA9", "Caf\xE9", ""},  // in the code page: no notice
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA 2024",
         "L\xF3"
         "dz 2024",
         "note: the show is named \"L\xC3\xB3"
         "dz 2024\": the folder's name"},
        {"\xE6\xB5\xB7", "Screen Saver", "note: the show is named \"Screen Saver\": no character of the folder's name"},
    };
    for (const auto& c : cases) {
        // The name is UTF-8 whatever the system's narrow encoding.
        std::filesystem::path folder = dir_ / std::u8string(c.folder.begin(), c.folder.end());
        std::filesystem::create_directories(folder);
        // One picture per folder keeps ScanFolder from throwing for lack of items, so only the
        // naming is tested.
        std::ofstream(folder / "a.jpg") << "x";
        ShowPlan plan = ScanFolder(folder);
        EXPECT_EQ(plan.strings.SaverName, c.saverName) << c.folder;
        if (c.notice.empty()) {
            EXPECT_TRUE(plan.notices.empty()) << c.folder;
        } else {
            ASSERT_EQ(plan.notices.size(), 1u) << c.folder;
            EXPECT_TRUE(plan.notices[0].starts_with(c.notice)) << plan.notices[0];
            // Each naming notice points the user to --name as the way to choose the name.
            EXPECT_NE(plan.notices[0].find("--name"), std::string::npos);
        }
    }
}

TEST_F(PackFixture, FolderSettingsSetTheHeaderFieldsTheManifestKeysSet) {
    write("show/a.jpg", "x");
    FolderSettings settings;
    settings.seconds = "12";
    settings.order = "shuffle";
    settings.fit = "shrink_random";
    // Effects may mix names in any letter case with numbers, and spaces around the commas are
    // ignored. "fade to black" resolves as "Fade To Black" does.
    settings.effects = "Crossfade, 23 ,fade to black";
    settings.speed = "9";
    settings.presentation = true;
    settings.name = "Caf\xC3\xA9 Birds";
    ShowPlan plan = ScanFolder(dir_ / "show", settings);
    EXPECT_EQ(plan.header.Seconds, 12);
    // Order and fit names map to their positions in the lists quoted by the errors below:
    // "shuffle" is 2 of sequential/random/shuffle, and "shrink_random" is 5 of the six fit names.
    EXPECT_EQ(plan.header.DisplayOrder, 2);
    EXPECT_EQ(plan.header.Stretch, 5);
    EXPECT_EQ(plan.header.EffectSpeed, 9);
    EXPECT_TRUE(plan.header.PresentationAllowed);
    EXPECT_EQ(plan.strings.SaverName, "Caf\xE9 Birds");
    std::set<int> expected = {23};
    for (const char* name : {"Crossfade", "Fade To Black"}) expected.insert(std::get<int>(ResolveEffectName(name)));
    // The expected bytes come from the same encoder applied to a set, so the order and any repeats
    // in the settings text do not matter.
    EXPECT_EQ(plan.strings.Effect, EncodeSelection(expected));

    // Numbers stand for names too.
    FolderSettings numbers;
    numbers.order = "1";
    numbers.fit = "2";
    numbers.effects = "none";
    plan = ScanFolder(dir_ / "show", numbers);
    EXPECT_EQ(plan.header.DisplayOrder, 1);
    EXPECT_EQ(plan.header.Stretch, 2);
    // An explicit "none" gives an empty Effect string, unlike the 120 bytes given when effects are
    // left unset.
    EXPECT_EQ(plan.strings.Effect, "");
}

TEST_F(PackFixture, BadFolderSettingsAreAllReported) {
    write("show/a.jpg", "x");
    FolderSettings settings;
    settings.seconds = "0";
    settings.order = "backwards";
    settings.fit = "fit_random";  // items only
    settings.effects = "Crossfade,121,Wobble";
    settings.speed = "fast";
    settings.name = "\xE6\xB5\xB7";
    try {
        ScanFolder(dir_ / "show", settings);
        ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
        // All errors are gathered into one InputError rather than stopping at the first. They come
        // in this order: seconds, order, fit, speed, effects, then name.
        std::vector<std::string> expected = {
            "--seconds: \"0\" is not a whole number from 1 to 86400",
            "--order: expected \"sequential\", \"random\" or \"shuffle\" (or 0 to 2), not \"backwards\"",
            "--fit: expected \"fit\", \"stretch\", \"original\", \"original_random\", \"shrink\" or "
            "\"shrink_random\" (or 0 to 5), not \"fit_random\"",
            "--speed: \"fast\" is not a whole number from 1 to 10",
            "--effects: effect 121 does not exist; use 1 to 120",
            "--effects: ",  // the unknown name, with the catalogue's own message
            "--name: \"\xE6\xB5\xB7\" holds a character the Windows-1252 code page cannot show",
        };
        // Each message is compared by prefix only, because some messages carry more text after the
        // checked part.
        ASSERT_EQ(error.messages().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(error.messages()[i].starts_with(expected[i])) << error.messages()[i];
    }
}

TEST_F(PackFixture, FolderSettingsWithAManifestAreAnError) {
    write("a.jpg", "x");
    BuildOptions options;
    options.manifest = write("show.toml", "[[items]]\nfile = \"a.jpg\"\n");
    // Setting any folder-only option together with a manifest is refused as bad input.
    options.folderSettings.presentation = true;
    options.output = dir_ / "show.scr";
    options.runtime = runtime_;
    Result result = run(options);
    EXPECT_EQ(result.exitCode, kExitBadInput);
    EXPECT_NE(result.err.find("are for --folder"), std::string::npos) << result.err;
}

TEST_F(PackFixture, ManifestPictureWithoutAConverterIsAnError) {
    write("phone.webp", "RIFF");
    BuildOptions options;
    options.manifest = write("show.toml", "[[items]]\nfile = \"phone.webp\"\n");
    options.output = dir_ / "show.scr";
    options.runtime = runtime_;
    HeaderPictureInspector headersOnly;  // converts nothing
    options.pictures = &headersOnly;
    Result result = run(options);
    EXPECT_EQ(result.exitCode, kExitBadInput);
    // The error names the manifest key that holds the file, with its index, and then the file
    // name.
    EXPECT_NE(result.err.find("items[0].file: phone.webp: no converter for .webp pictures in this build"),
              std::string::npos)
        << result.err;
}

}  // namespace
}  // namespace kestrel::pack::testing
