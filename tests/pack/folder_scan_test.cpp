// --folder: which files become items and melodies, and in which order.

#include <gtest/gtest.h>

#include "folder_scan.h"
#include "pack_fixture.h"
#include "payload/reader.h"
#include "show_plan.h"

namespace kestrel::pack::testing {
namespace {

template <class Record>
std::vector<std::string> Names(const std::vector<PlannedMember<Record>>& members) {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.file.path.filename().string());
    return names;
}

TEST_F(PackFixture, FolderPicksMediaByExtensionInNameOrder) {
    for (const char* name : {"b.PNG", "A.jpg", "c.txt", "d.wav", "e.swf", "f.mpeg", "g.MIDI", "h.fla", "i.tiff",
                             "noext", "a.jpeg", "z.wmv", "m.ico"})
        write(std::string("Holiday Show/") + name, name);
    write("Holiday Show/sub/inner.jpg", "nested");

    ShowPlan plan = ScanFolder(dir_ / "Holiday Show");
    // Letter case is ignored: "a.jpeg" sorts before "A.jpg".
    EXPECT_EQ(Names(plan.items),
              (std::vector<std::string>{"a.jpeg", "A.jpg", "b.PNG", "e.swf", "f.mpeg", "i.tiff", "m.ico", "z.wmv"}));
    EXPECT_EQ(Names(plan.melodies), (std::vector<std::string>{"d.wav", "g.MIDI"}));
    EXPECT_EQ(plan.items[0].record.Ext, ".jpeg");
    EXPECT_EQ(plan.melodies[1].record.Ext, ".MIDI");
    EXPECT_EQ(plan.items[3].record.Duration, -1);  // the Flash movie runs until it stops
    EXPECT_EQ(plan.items[0].record.Duration, 0);
    EXPECT_EQ(plan.strings.SaverName, "Holiday Show");
    EXPECT_EQ(plan.strings.Effect.size(), 120u);
}

TEST_F(PackFixture, FolderBuildWritesAPlayableShow) {
    write("show/one.jpg", Compressible("one"));
    write("show/two.gif", Incompressible("two"));
    BuildOptions options;
    options.folder = dir_ / "show/";
    options.output = dir_ / "folder.scr";
    options.runtime = runtime_;
    Result result = run(options);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_NE(result.err.find("[1/2] item  one.jpg"), std::string::npos) << result.err;
    Payload payload = ReadPayload(dir_ / "folder.scr");
    EXPECT_EQ(payload.strings.SaverName, "show");
    ASSERT_EQ(payload.items.size(), 2u);
    EXPECT_EQ(payload.header, [&] {
        PayloadHeader defaults;
        defaults.PayloadSize = payload.header.PayloadSize;
        defaults.ItemCount = 2;
        defaults.ItemSectionSize = payload.header.ItemSectionSize;
        return defaults;
    }());
}

TEST_F(PackFixture, FolderWithoutItemsIsAnError) {
    write("sounds/only.wav", "RIFF");
    for (const auto& folder : {dir_ / "sounds", dir_ / "does-not-exist"}) {
        try {
            ScanFolder(folder);
            ADD_FAILURE() << folder;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find("--folder"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kestrel::pack::testing
