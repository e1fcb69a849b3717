// Kestrel Studio's project: the items list's operations, edits, the
// unsaved-changes flag, saving and building.

#include <gtest/gtest.h>

#include "every_key_show.h"
#include "manifest.h"
#include "plan_compare.h"
#include "studio_project.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

class StudioProjectTest : public EveryKeyFixture {
protected:
    // A project of items named a.jpg, b.jpg... in that order.
    StudioProject project(const std::string& names) {
        StudioProject made;
        std::vector<std::filesystem::path> files;
        for (char name : names) files.push_back(write(std::string(1, name) + ".jpg", std::string(1, name)));
        made.addFiles(files, {});
        return made;
    }

    static std::string Order(const StudioProject& made) {
        std::string order;
        for (const auto& item : made.show().items) order += item.file.path.stem().string();
        return order;
    }
};

TEST_F(StudioProjectTest, ReorderingKeepsTheSelectionTogether) {
    enum class Operation { MoveTo, Up, Down, Remove };
    const struct {
        const char* name;
        Operation operation;
        ItemSelection selection;
        size_t position;
        std::string order;
        ItemSelection selectionAfter;
    } cases[] = {
        {"one item to the front", Operation::MoveTo, {3}, 0, "dabce", {0}},
        {"scattered items to the end", Operation::MoveTo, {0, 2}, 99, "bdeac", {3, 4}},
        {"scattered items between others", Operation::MoveTo, {0, 4}, 2, "bcaed", {2, 3}},
        {"up: the top item stays, the next one stops below it", Operation::Up, {0, 1, 3}, 0, "abdce", {0, 1, 2}},
        {"up: a gap closes by one", Operation::Up, {2, 4}, 0, "acbed", {1, 3}},
        {"down: the bottom item stays", Operation::Down, {3, 4}, 0, "abcde", {3, 4}},
        {"down: each moves one place", Operation::Down, {0, 2}, 0, "badce", {1, 3}},
        {"remove several", Operation::Remove, {0, 2, 4}, 0, "bd", {}},
        {"nothing selected", Operation::Up, {}, 0, "abcde", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject made = project("abcde");
        ItemSelection after;
        switch (c.operation) {
            case Operation::MoveTo:
                after = made.moveItems(c.selection, c.position);
                break;
            case Operation::Up:
                after = made.moveUp(c.selection);
                break;
            case Operation::Down:
                after = made.moveDown(c.selection);
                break;
            case Operation::Remove:
                made.removeItems(c.selection);
                break;
        }
        EXPECT_EQ(Order(made), c.order);
        EXPECT_EQ(after, c.selectionAfter);
        // Build messages name items where the list shows them.
        for (size_t i = 0; i < made.show().items.size(); ++i)
            EXPECT_EQ(made.show().items[i].file.key, "items[" + std::to_string(i) + "].file");
    }
}

TEST_F(StudioProjectTest, RowsDroppedInAGapGoThereAsOneChange) {
    const struct {
        const char* name;
        ItemSelection selection;
        size_t gap;  // dropped before this row
        std::string order;
    } cases[] = {
        {"one row to the top", {3}, 0, "dabce"},
        {"the first row after the last", {0}, 5, "bcdea"},
        {"scattered rows before a later row", {0, 2}, 4, "bdace"},
        {"scattered rows around the gap", {0, 4}, 2, "baecd"},
        {"into the dragged rows themselves", {1, 2}, 2, "abcde"},
        {"just above the dragged rows", {1, 2}, 1, "abcde"},
        {"just below the dragged rows", {1, 2}, 3, "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject made = project("abcde");
        made.saveAs(dir_ / "show.toml");  // nothing unsaved
        made.moveItems(c.selection, DropPosition(c.selection, c.gap));
        EXPECT_EQ(Order(made), c.order);
        const bool moved = c.order != "abcde";
        EXPECT_EQ(made.dirty(), moved);
        if (!moved) continue;
        made.undo();
        EXPECT_EQ(Order(made), "abcde") << "one undo puts every dragged row back";
    }
}

TEST_F(StudioProjectTest, ASelectionOutOfOrderOrBeyondTheListIsRefused) {
    StudioProject made = project("abc");
    EXPECT_THROW(made.moveUp({1, 0}), std::out_of_range);
    EXPECT_THROW(made.removeItems({3}), std::out_of_range);
    EXPECT_THROW(made.moveItems({1, 1}, 0), std::out_of_range);
    EXPECT_THROW(made.editItem(3, [](ItemRecord&) {}), std::out_of_range);
    EXPECT_EQ(Order(made), "abc");
}

TEST_F(StudioProjectTest, AddingFollowsFolderModesRulesAndMessages) {
    StudioProject made;
    AddResult added = made.addFiles({write("tune.mp3", "t"), write("film.fla", "f"), write("movie.swf", "m"),
                                     write("photo.heic", "h"), dir_ / "gone.jpg"},
                                    {});
    EXPECT_EQ(added.itemsAdded, 1u);
    EXPECT_EQ(added.melodiesAdded, 1u);
    EXPECT_EQ(added.leftOut, (std::vector<std::string>{
                                 "left out: film.fla: a Flash source, not a movie (publish it as .swf)",
                                 "left out: photo.heic: no converter for .heic pictures in this build",
                                 "left out: gone.jpg: not a file",
                             }));
    EXPECT_EQ(made.show().items[0].record.Duration, -1);  // a Flash movie runs until it stops

    write("folder/b.jpg", "b");
    write("folder/a.png", "a");
    write("folder/notes.txt", "n");
    write("folder/sub/c.jpg", "c");
    added = made.addFolder(dir_ / "folder", {});
    EXPECT_EQ(Order(made), "movieab");
    ASSERT_EQ(added.leftOut.size(), 2u);
    EXPECT_TRUE(added.leftOut[0].starts_with("left out: notes.txt: not a supported picture format"))
        << added.leftOut[0];
    EXPECT_EQ(added.leftOut[1], "left out: sub/: a folder (subfolders are not searched)");
    EXPECT_EQ(made.show().strings.SaverName, "");  // the folder does not name the project's show

    write("empty/readme.txt", "r");
    try {
        made.addFolder(dir_ / "empty", {});
        FAIL() << "a folder with nothing usable was added";
    } catch (const InputError& error) {
        EXPECT_FALSE(std::string(error.what()).starts_with("--folder")) << error.what();
    }
    EXPECT_EQ(made.show().items.size(), 3u);
}

TEST_F(StudioProjectTest, DirtyUntilSavedAndOnlyWhenSomethingChanged) {
    StudioProject made = project("ab");
    EXPECT_TRUE(made.dirty());
    EXPECT_THROW(made.save(), InputError);  // no file yet
    made.saveAs(dir_ / "show.toml");
    EXPECT_FALSE(made.dirty());

    const struct {
        const char* name;
        std::function<void(StudioProject&)> change;
        bool dirties;
    } cases[] = {
        {"an edit that sets what is there",
         [](StudioProject& p) { p.editItem(0, [](ItemRecord& r) { r.Duration = 0; }); }, false},
        {"a move that moves nothing", [](StudioProject& p) { p.moveUp({0}); }, false},
        {"a move to where the items stand",
         [](StudioProject& p) {
             p.moveItems({0, 1}, 0);
         },
         false},
        {"an empty removal", [](StudioProject& p) { p.removeItems({}); }, false},
        {"an item's caption", [](StudioProject& p) { p.editItem(1, [](ItemRecord& r) { r.Caption = "Hi"; }); }, true},
        {"the show's seconds",
         [](StudioProject& p) { p.editShow([](PayloadHeader& h, PayloadStrings&) { h.Seconds = 9; }); }, true},
        {"a move", [](StudioProject& p) { p.moveDown({0}); }, true},
        {"a removal", [](StudioProject& p) { p.removeItems({1}); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject copy = StudioProject::Open(dir_ / "show.toml");
        EXPECT_FALSE(copy.dirty());
        c.change(copy);
        EXPECT_EQ(copy.dirty(), c.dirties);
    }
}

TEST_F(StudioProjectTest, EditsSavedThroughTheProjectComeBackOverEveryKey) {
    write("show.toml", writeEveryKeyShow());
    StudioProject made = StudioProject::Open(dir_ / "show.toml");
    made.addFiles({write("media/new.gif", "g")}, {});
    made.moveItems({3}, 0);
    made.editItem(0, [](ItemRecord& r) {
        r.Caption = "New\r\n\"caption\"";
        r.CaptionSize = 20;
        r.CaptionPos = 6;
        r.MaskIndex = 1;
        r.SizeMode = 2;
    });
    made.editShow([](PayloadHeader& h, PayloadStrings& s) {
        h.Seconds = 77;
        h.Loop = true;
        s.SaverName = "Edited \xE9";
    });
    made.removeItems({2});
    made.saveAs(dir_ / "edited.toml");

    StudioProject reopened = StudioProject::Open(dir_ / "edited.toml");
    ExpectSamePlans(made.show(), reopened.show());
    EXPECT_EQ(Order(reopened), "newamovie");
}

TEST_F(StudioProjectTest, BuildsWhatKestrelPackBuildsAndNamesTheItemAtFault) {
    write("show.toml", writeEveryKeyShow());
    StudioProject made = StudioProject::Open(dir_ / "show.toml");
    std::vector<std::pair<size_t, size_t>> progress;
    AcceptingInspector pictures;
    made.build({runtime_, dir_ / "studio.scr", &pictures,
                [&](size_t done, size_t total) { progress.emplace_back(done, total); }});
    BuildOptions options;
    options.manifest = dir_ / "show.toml";
    options.output = dir_ / "pack.scr";
    options.runtime = runtime_;
    options.pictures = &pictures;
    ASSERT_EQ(run(options).exitCode, kExitOk);
    EXPECT_EQ(read(dir_ / "studio.scr"), read(dir_ / "pack.scr"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);

    // A member file gone since it was added: the message names the item as
    // the list shows it now, and nothing is written.
    made.moveItems({1}, 0);
    std::filesystem::remove(dir_ / "media" / "b.PNG");
    try {
        made.build({runtime_, dir_ / "broken.scr", &pictures, {}});
        FAIL() << "a show with a missing file was built";
    } catch (const InputError& error) {
        EXPECT_EQ(ItemOfMessage(error.messages().front()), 0u) << error.messages().front();
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "broken.scr"));
}

TEST_F(StudioProjectTest, UndoPutsTheShowBackAsItWasBeforeTheLastChange) {
    const struct {
        const char* name;
        std::function<void(StudioProject&)> change;
    } cases[] = {
        {"adding files", [&](StudioProject& p) { p.addFiles({write("f.jpg", "f")}, {}); }},
        {"adding a folder",
         [&](StudioProject& p) {
             write("more/g.jpg", "g");
             p.addFolder(dir_ / "more", {});
         }},
        {"moving to a place",
         [](StudioProject& p) {
             p.moveItems({0, 2}, 3);
         }},
        {"moving up",
         [](StudioProject& p) {
             p.moveUp({1, 3});
         }},
        {"moving down", [](StudioProject& p) { p.moveDown({0}); }},
        {"removing",
         [](StudioProject& p) {
             p.removeItems({1, 2});
         }},
        {"editing several items at once",
         [](StudioProject& p) {
             p.editItems({0, 3}, [](ItemRecord& r) {
                 r.Duration = 9;
                 SetCaptionText(r, "Hello");
             });
         }},
        {"editing the show",
         [](StudioProject& p) {
             p.editShow([](PayloadHeader& h, PayloadStrings& s) {
                 h.Seconds = 42;
                 s.SaverName = "Renamed";
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioProject made = project("abcde");
        made.saveAs(dir_ / "show.toml");
        made.editItem(4, [](ItemRecord& r) { r.Duration = 3; });  // an earlier change, kept
        const ShowPlan kept = made.show();
        c.change(made);
        ASSERT_TRUE(made.canUndo());
        made.undo();
        ExpectSamePlans(made.show(), kept);
        EXPECT_EQ(Order(made), Order(project("abcde")));
        for (size_t i = 0; i < made.show().items.size(); ++i)
            EXPECT_EQ(made.show().items[i].file.key, "items[" + std::to_string(i) + "].file");
        EXPECT_TRUE(made.dirty()) << "the earlier change is still unsaved";
        EXPECT_FALSE(made.canUndo()) << "one change is undone, no more";
        made.undo();
        ExpectSamePlans(made.show(), kept);
    }
}

TEST_F(StudioProjectTest, WhatChangesNothingLeavesTheUndoAsItWas) {
    StudioProject made = project("abc");
    made.moveUp({1});        // "bac"
    made.moveUp({0});        // the top item stays
    made.moveDown({2});      // the bottom item stays
    made.moveItems({1}, 1);  // already there
    made.removeItems({});
    made.editItems({0}, [](ItemRecord&) {});
    made.editShow([](PayloadHeader&, PayloadStrings&) {});
    EXPECT_TRUE(made.addFiles({dir_ / "missing.jpg"}, {}).leftOut.size() == 1);
    made.undo();
    EXPECT_EQ(Order(made), "abc");
}

TEST_F(StudioProjectTest, UndoAfterSavingLeavesTheProjectUnsaved) {
    StudioProject made = project("ab");
    made.saveAs(dir_ / "show.toml");
    EXPECT_FALSE(made.dirty());
    made.editItem(0, [](ItemRecord& r) { r.Duration = 7; });
    made.undo();
    EXPECT_FALSE(made.dirty()) << "back to what the file holds";

    made.editItem(0, [](ItemRecord& r) { r.Duration = 7; });
    made.save();
    made.undo();
    EXPECT_TRUE(made.dirty()) << "the file holds the undone change";
    EXPECT_EQ(made.show().items[0].record.Duration, 0);
}

TEST(SetCaptionText, ANewCaptionStartsReadableAndAnOldOneKeepsItsLook) {
    ItemRecord fresh;
    SetCaptionText(fresh, "Hello");
    EXPECT_EQ(fresh.Caption, "Hello");
    EXPECT_EQ(fresh.CaptionSize, 12);
    EXPECT_EQ(fresh.CaptionColor, 0xFFFFFF);
    EXPECT_EQ(fresh.CaptionPos, 5);

    ItemRecord styled = fresh;
    styled.CaptionSize = 30;
    styled.CaptionColor = 0x0000FF;
    SetCaptionText(styled, "");
    SetCaptionText(styled, "Again");  // cleared and typed again: the look stays
    EXPECT_EQ(styled.Caption, "Again");
    EXPECT_EQ(styled.CaptionSize, 30);
    EXPECT_EQ(styled.CaptionColor, 0x0000FF);
}

TEST(ItemOfMessage, FindsTheItemIndexOnly) {
    EXPECT_EQ(ItemOfMessage("items[12].file: cannot open x"), 12u);
    EXPECT_EQ(ItemOfMessage("items[3].caption.size: 0 is out of range"), 3u);
    EXPECT_EQ(ItemOfMessage("masks[1].file: no such file"), std::nullopt);
    EXPECT_EQ(ItemOfMessage("items[].file"), std::nullopt);
    EXPECT_EQ(ItemOfMessage("items[4"), std::nullopt);
}

}  // namespace
}  // namespace kestrel::pack::testing
