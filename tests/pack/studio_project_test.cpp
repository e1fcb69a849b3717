// Kestrel Studio's project: the items list's operations, edits, the
// unsaved-changes flag, saving and building.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "colour_text.h"
#include "effect_selection.h"
#include "every_key_show.h"
#include "manifest.h"
#include "plan_compare.h"
#include "show_files.h"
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
        // Each letter becomes a file holding just that letter, so "abcde" adds a.jpg to e.jpg in
        // that order in one addFiles call.
        for (char name : names) files.push_back(write(std::string(1, name) + ".jpg", std::string(1, name)));
        made.addFiles(files, {});
        return made;
    }

    // Joins the stems of the items' files, so a project made from "abcde" reads "abcde" until
    // something is moved or removed.
    static std::string Order(const StudioProject& made) {
        std::string order;
        for (const auto& item : made.show().items) order += item.file.path.stem().string();
        return order;
    }
};

TEST_F(StudioProjectTest, ReorderingKeepsTheSelectionTogether) {
    enum class Operation { MoveTo, Up, Down, Remove };
    // For MoveTo, position is where the first moved item stands afterwards, and the moved items
    // stay together in their order. For example, {0, 4} to 2 in "abcde" leaves b, c, d, then puts
    // a and e at places 2 and 3, giving "bcaed" and selection {2, 3}. A position past the end (99)
    // appends them. Up and Down move each selected item one place, unless the list's end or a
    // selected item that stays blocks it.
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
            // removeItems returns nothing, so after stays empty, which matches the Remove case's
            // expected selection.
            case Operation::Remove:
                made.removeItems(c.selection);
                break;
        }
        EXPECT_EQ(Order(made), c.order);
        // After every operation the file keys are renumbered to the new rows, so a build message
        // names a row where the list now shows it.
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
        // Saving first clears dirty(), so dirty() afterwards tells whether the drop changed the
        // order; a drop that leaves "abcde" must not mark the project unsaved.
        made.saveAs(dir_ / "show.toml");  // nothing unsaved
        // The expected orders fit a position equal to the gap less the selected rows above it. For
        // {0, 2} at gap 4: 4 - 2 = 2 gives "bdace". For {0, 4} at gap 2: 2 - 1 = 1 gives "baecd".
        // For {1, 2} at gaps 1, 2 or 3 the position is 1, where the rows already stand.
        made.moveItems(c.selection, DropPosition(c.selection, c.gap));
        EXPECT_EQ(Order(made), c.order);
        const bool moved = c.order != "abcde";
        EXPECT_EQ(made.dirty(), moved);
        if (!moved) continue;
        // All the rows moved by the one moveItems call come back with a single undo.
        made.undo();
        EXPECT_EQ(Order(made), "abcde") << "one undo puts every dragged row back";
    }
}

TEST_F(StudioProjectTest, ASelectionOutOfOrderOrBeyondTheListIsRefused) {
    StudioProject made = project("abc");
    // A selection must be ascending, without repeats and within the list. {1, 0}, {1, 1} and row 3
    // of three items each throw out_of_range.
    EXPECT_THROW(made.moveUp({1, 0}), std::out_of_range);
    EXPECT_THROW(made.removeItems({3}), std::out_of_range);
    EXPECT_THROW(made.moveItems({1, 1}, 0), std::out_of_range);
    EXPECT_THROW(made.editItem(3, [](ItemRecord&) {}), std::out_of_range);
    // The order is unchanged, so each refused call moved nothing before it threw.
    EXPECT_EQ(Order(made), "abc");
}

TEST_F(StudioProjectTest, AddingFollowsFolderModesRulesAndMessages) {
    StudioProject made;
    // Of the five paths, only movie.swf becomes an item and only tune.mp3 a melody. The .fla, the
    // .heic and the missing .jpg each get one "left out" line, in the order given, and do not stop
    // the rest from being added.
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
    // The folder's two pictures follow the existing movie item, a before b, though b.jpg was
    // written first. c.jpg in sub is not reached.
    EXPECT_EQ(Order(made), "movieab");
    // notes.txt and the sub folder are each reported, notes.txt first. The first line is matched
    // only by its start, so it may hold more after it.
    ASSERT_EQ(added.leftOut.size(), 2u);
    EXPECT_TRUE(added.leftOut[0].starts_with("left out: notes.txt: not a supported picture format"))
        << added.leftOut[0];
    EXPECT_EQ(added.leftOut[1], "left out: sub/: a folder (subfolders are not searched)");
    EXPECT_EQ(made.show().strings.SaverName, "");  // the folder does not name the project's show

    write("empty/readme.txt", "r");
    try {
        // readme.txt is not a usable picture, so this folder gives nothing to add.
        made.addFolder(dir_ / "empty", {});
        FAIL() << "a folder with nothing usable was added";
    } catch (const InputError& error) {
        // The message must not start with "--folder", so it is not worded as a command-line
        // option.
        EXPECT_FALSE(std::string(error.what()).starts_with("--folder")) << error.what();
    }
    // The item count is still three, so the failed folder added nothing.
    EXPECT_EQ(made.show().items.size(), 3u);
}

TEST_F(StudioProjectTest, DirtyUntilSavedAndOnlyWhenSomethingChanged) {
    StudioProject made = project("ab");
    // A new project is unsaved from the start. save() throws while there is no file, and saveAs
    // gives it one.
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
             // Rows 0 and 1 moved to 0 stay where they are, so the show is unchanged.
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
    // Each case runs on a fresh project opened from the saved file, so one case's change does not
    // carry into the next. dirty() must follow whether the show differs, not whether an edit
    // method was called; setting Duration to 0 is no change because items start at 0.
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
    // The added new.gif is moved from the end to the front; after that, index 2 is the item that
    // stood at index 1 before the move.
    made.moveItems({3}, 0);
    made.editItem(0, [](ItemRecord& r) {
        // The caption holds a carriage return, a line feed and quotes, so the round trip covers a
        // multi-line caption with quotes in it.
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
    // The reopened plan must match the edited one as ExpectSamePlans compares them, so every
    // setting changed above survives saving.
    ExpectSamePlans(made.show(), reopened.show());
    // new, then the first original item, then movie, as the move and the removal above leave them.
    EXPECT_EQ(Order(reopened), "newamovie");
}

TEST_F(StudioProjectTest, BuildsWhatKestrelPackBuildsAndNamesTheItemAtFault) {
    write("show.toml", writeEveryKeyShow());
    StudioProject made = StudioProject::Open(dir_ / "show.toml");
    std::vector<std::pair<size_t, size_t>> progress;
    AcceptingInspector pictures;
    // The build gets the runtime, the output path, the picture inspector and a progress callback
    // that records each (done, total) pair.
    made.build({runtime_, dir_ / "studio.scr", &pictures,
                [&](size_t done, size_t total) { progress.emplace_back(done, total); }});
    BuildOptions options;
    options.manifest = dir_ / "show.toml";
    options.output = dir_ / "pack.scr";
    options.runtime = runtime_;
    options.pictures = &pictures;
    ASSERT_EQ(run(options).exitCode, kExitOk);
    // The project's build and run() with BuildOptions for the same manifest, runtime and inspector
    // must write byte-identical files.
    EXPECT_EQ(read(dir_ / "studio.scr"), read(dir_ / "pack.scr"));
    ASSERT_FALSE(progress.empty());
    // The last progress report must have done equal to total, so the bar ends full.
    EXPECT_EQ(progress.back().first, progress.back().second);

    // A member file gone since it was added: the message names the item as
    // the list shows it now, and nothing is written.
    made.moveItems({1}, 0);
    // moveItems({1}, 0) put b.PNG's item at row 0, so the error must name items[0], not the index
    // that item has in the manifest file.
    std::filesystem::remove(dir_ / "media" / "b.PNG");
    try {
        made.build({runtime_, dir_ / "broken.scr", &pictures, {}});
        FAIL() << "a show with a missing file was built";
    } catch (const InputError& error) {
        EXPECT_EQ(ItemOfMessage(error.messages().front()), 0u) << error.messages().front();
    }
    // The failed build leaves no output file behind.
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
        // Each listed change, including adding files or a folder, editing several items and
        // editing the show, must leave a step to undo.
        ASSERT_TRUE(made.canUndo());
        // Undo returns to the plan taken just before the change. That plan still holds the earlier
        // Duration edit on item 4.
        made.undo();
        ExpectSamePlans(made.show(), kept);
        // The stems are back in the order a fresh "abcde" project has, and the keys below are
        // renumbered to match.
        EXPECT_EQ(Order(made), Order(project("abcde")));
        for (size_t i = 0; i < made.show().items.size(); ++i)
            EXPECT_EQ(made.show().items[i].file.key, "items[" + std::to_string(i) + "].file");
        EXPECT_TRUE(made.dirty()) << "the earlier change is still unsaved";
        // canUndo is false after one undo although the Duration edit came before it, so the
        // project keeps one step of undo; the second undo below leaves the plan as it is.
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
    // The missing file is only reported in leftOut; nothing is added.
    EXPECT_TRUE(made.addFiles({dir_ / "missing.jpg"}, {}).leftOut.size() == 1);
    // The only real change above is the first moveUp, which made "bac". The no-op moves, the empty
    // edits and the failed add must not take its place as the step to undo, so undo gives "abc".
    made.undo();
    EXPECT_EQ(Order(made), "abc");
}

TEST_F(StudioProjectTest, UndoAfterSavingLeavesTheProjectUnsaved) {
    StudioProject made = project("ab");
    made.saveAs(dir_ / "show.toml");
    EXPECT_FALSE(made.dirty());
    made.editItem(0, [](ItemRecord& r) { r.Duration = 7; });
    made.undo();
    // Undoing back to what was saved clears dirty(), so dirty() compares the show with the saved
    // state rather than being a flag that any edit sets.
    EXPECT_FALSE(made.dirty()) << "back to what the file holds";

    made.editItem(0, [](ItemRecord& r) { r.Duration = 7; });
    made.save();
    made.undo();
    // Here the file holds Duration 7 while undo brings the item back to 0. The show differs from
    // the file, so the project is unsaved again.
    EXPECT_TRUE(made.dirty()) << "the file holds the undone change";
    EXPECT_EQ(made.show().items[0].record.Duration, 0);
}

// The Show settings window puts every value it shows back through these:
// a show set again from what it holds is the same show and the same file.
TEST_F(StudioProjectTest, EverySettingSetAgainFromWhatItHoldsSavesTheSameManifest) {
    const auto manifest = write("show.toml", writeEveryKeyShow());
    StudioProject made = StudioProject::Open(manifest);
    made.saveAs(dir_ / "before.toml");
    made.editSettings([](ShowPlan& plan) {
        // held is a copy taken before anything is cleared, since each setting below is emptied on
        // plan first and then set again from held.
        const ShowPlan held = plan;
        for (ShowPicture which : {ShowPicture::Logo, ShowPicture::Background, ShowPicture::ExitBanner,
                                  ShowPicture::Preview, ShowPicture::Banner}) {
            const auto& file = ShowPictureFile(held, which);
            SetShowPicture(plan, which, std::nullopt);
            // A picture that was absent is set to nullopt again; one that was there is set again
            // from its path alone. Whatever the setter derives from the path, such as the logo's
            // extension, must come out as before.
            SetShowPicture(plan, which, file ? std::optional(file->path) : std::nullopt);
        }
        SetTextTableFile(plan, std::nullopt);
        SetTextTableFile(plan, held.textTableFile);
        plan.masks.clear();
        // Masks, enter sounds and melodies are rebuilt one by one through the same Add functions
        // the settings window uses, keeping each name and order.
        for (const auto& mask : held.masks) AddMask(plan, mask.file.path, mask.name);
        plan.enterSounds.clear();
        for (const auto& sound : held.enterSounds) AddEnterSound(plan, sound.file.path, sound.name);
        plan.melodies.clear();
        for (const auto& melody : held.melodies) AddMelody(plan, melody.file.path);
        // A pointer to member walks both back colours. Each is shown as text and parsed back, and
        // value() throws if the text did not parse.
        for (int32_t PayloadHeader::*colour : {&PayloadHeader::BackColor1, &PayloadHeader::BackColor2})
            plan.header.*colour = ParseColourText(ColourText(plan.header.*colour)).value();
        plan.header.LogoTransparent =
            ParseTransparentColourText(TransparentColourText(plan.header.LogoTransparent)).value();
    });
    // Because every value came back the same, the edit is no change: nothing is unsaved and no
    // undo step is made.
    EXPECT_FALSE(made.dirty()) << "setting what is there is no change";
    EXPECT_FALSE(made.canUndo());
    made.saveAs(dir_ / "after.toml");
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The two saved manifests are compared byte for byte, so the same show must save to the same
    // file.
    EXPECT_EQ(read(dir_ / "after.toml"), read(dir_ / "before.toml"));
}

TEST_F(StudioProjectTest, SettingsAreOneChangeUndoneAtOnce) {
    StudioProject made = project("ab");
    made.saveAs(dir_ / "show.toml");
    const ShowPlan kept = made.show();
    // Six settings are changed in one editSettings call: the header, the name, a mask, a melody
    // and the logo.
    made.editSettings([&](ShowPlan& plan) {
        plan.header.Seconds = 40;
        plan.header.DisplayOrder = 2;
        plan.strings.SaverName = "Renamed";
        AddMask(plan, write("oval.png", "o"), "oval");
        AddMelody(plan, write("tune.mp3", "t"));
        SetShowPicture(plan, ShowPicture::Logo, write("logo.gif", "l"));
    });
    EXPECT_TRUE(made.dirty());
    // Values derived from the files come out at once: the logo's extension, the mask's key
    // masks[0].file and the melody's extension.
    EXPECT_EQ(made.show().header.LogoExt, ".gif");
    EXPECT_EQ(made.show().masks.at(0).file.key, "masks[0].file");
    EXPECT_EQ(made.show().melodies.at(0).record.Ext, ".mp3");
    // One undo takes back all six settings, and with the saved state restored the project is no
    // longer dirty.
    made.undo();
    ExpectSamePlans(made.show(), kept);
    EXPECT_FALSE(made.dirty());

    // The items list is not the settings' to change; a failed edit changes nothing.
    EXPECT_THROW(made.editSettings([&](ShowPlan& plan) { plan.items.pop_back(); }), std::logic_error);
    // A JPEG mask is refused with InputError. Seconds = 9, set before it in the same edit, must
    // not be kept either.
    EXPECT_THROW(made.editSettings([&](ShowPlan& plan) {
        plan.header.Seconds = 9;
        AddMask(plan, dir_ / "oval.jpg");
    }),
                 InputError);
    ExpectSamePlans(made.show(), kept);
    // Neither failed edit leaves a step to undo.
    EXPECT_FALSE(made.canUndo());
}

TEST(ShowFiles, TakingAwayAMaskOrSoundKeepsTheItemsOnTheirOwn) {
    const struct {
        const char* name;
        size_t removed;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
    } cases[] = {
        {"the first", 0, {0, 1, 2, -1}, {-1, 0, 1, -1}},
        {"a middle one", 1, {0, 1, 2, 1}, {0, -1, 1, -1}},
        {"the last", 2, {2, 0, -1, 1}, {-1, 0, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPlan plan;
        // The masks are named a, b and c; the enter sounds get no names.
        for (const char* file : {"a.png", "b.bmp", "c.gif"}) AddMask(plan, file, std::string(1, file[0]));
        for (const char* file : {"a.wav", "b.wav", "c.wav"}) AddEnterSound(plan, file);
        for (int32_t reference : c.before) {
            PlannedMember<ItemRecord> item;
            // Each item refers to the same index in both lists, so one expected vector checks
            // masks and sounds together.
            item.record.MaskIndex = reference;
            item.record.EnterSound = reference;
            plan.items.push_back(item);
        }
        // A reference to the removed entry becomes -1, a reference after it drops by one, and -1
        // stays. For example, removing 1 from {0, 1, 2, 1} gives {0, -1, 1, -1}.
        RemoveMask(plan, c.removed);
        RemoveEnterSound(plan, c.removed);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(plan.items[i].record.MaskIndex, c.after[i]) << "item " << i;
            EXPECT_EQ(plan.items[i].record.EnterSound, c.after[i]) << "item " << i;
        }
        ASSERT_EQ(plan.masks.size(), 2u);
        // The keys of the entries that are left are renumbered, so the former third mask is now
        // masks[1].file.
        EXPECT_EQ(plan.masks[1].file.key, "masks[1].file");
        EXPECT_EQ(plan.enterSounds[1].file.key, "enter_sounds[1].file");
    }
    ShowPlan empty;
    EXPECT_THROW(RemoveMask(empty, 0), std::out_of_range);
}

TEST_F(StudioProjectTest, AFileTheShowCannotStoreIsRefusedUnderItsKey) {
    const auto notUtf8 = write("latin1.txt", "Screen Saver\nAbout=\xE0 propos\n");
    const struct {
        const char* name;
        std::function<void(ShowPlan&)> set;
        std::string message;
    } cases[] = {
        {"a logo without extension", [](ShowPlan& p) { SetShowPicture(p, ShowPicture::Logo, "logo"); },
         "logo.picture: logo has no extension; the runtime needs it"},
        {"a background extension too long",
         [](ShowPlan& p) { SetShowPicture(p, ShowPicture::Background, "back.jpeg2"); },
         "background.picture: extension \".jpeg2\" has 6 characters with its dot, the limit is 5"},
        {"an exit banner extension with a dash",
         [](ShowPlan& p) { SetShowPicture(p, ShowPicture::ExitBanner, "exit.p-g"); },
         "pictures.exit_banner: extension \".p-g\" may hold only letters and digits"},
        {"a mask that is a JPEG", [](ShowPlan& p) { AddMask(p, "oval.jpg"); },
         "masks[0].file: a mask must be a .bmp, .png or .gif file"},
        {"a sound extension of 8", [](ShowPlan& p) { AddEnterSound(p, "bell.abcdefg"); },
         "enter_sounds[0].file: extension \".abcdefg\" has 8 characters with its dot, the limit is 7"},
        {"a melody extension of 6", [](ShowPlan& p) { AddMelody(p, "tune.mpeg3"); },
         "melodies[0].file: extension \".mpeg3\" has 6 characters with its dot, the limit is 5"},
        {"a text table not in UTF-8", [&](ShowPlan& p) { SetTextTableFile(p, notUtf8); },
         "show.text_table: latin1.txt: is not UTF-8 text, or holds a character the Windows-1252 code page cannot "
         "show"},
        {"a text table that is not there", [&](ShowPlan& p) { SetTextTableFile(p, dir_ / "gone.txt"); },
         "show.text_table: gone.txt: cannot be opened"},
    };
    // Each case starts from an empty plan. A refused setter throws InputError with exactly one
    // message, under the key that names the setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPlan plan;
        try {
            c.set(plan);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.messages(), std::vector<std::string>{c.message});
        }
        // A refused setter leaves the plan exactly as default-constructed: no header or string
        // change, no picture or text table, and no entry in any list.
        EXPECT_EQ(plan.header, PayloadHeader());
        EXPECT_EQ(plan.strings, PayloadStrings());
        EXPECT_FALSE(plan.logo || plan.backPicture || plan.exitBanner || plan.textTableFile);
        EXPECT_TRUE(plan.masks.empty() && plan.enterSounds.empty() && plan.melodies.empty());
    }
}

TEST(ShowFiles, NamesItemsReferToAreUniqueAndShortEnough) {
    ShowPlan plan;
    AddMask(plan, "a.png", "oval");
    AddMask(plan, "b.png", "");
    AddMask(plan, "c.png", "");
    AddMask(plan, "d.png", "oval");
    // The same name in the masks list and the enter sounds list is not a repeat, since each list
    // is checked on its own.
    AddEnterSound(plan, "a.wav", "oval");  // masks and sounds are named apart
    AddEnterSound(plan, "b.wav", std::string(256, 'n'));
    // Only the second "oval" mask is reported, not the first. The two empty names on b.png and
    // c.png are not reported as repeats, and a 256-byte name is one over the limit.
    EXPECT_EQ(MemberNameProblems(plan), (std::vector<std::string>{
                                            "masks[3].name: \"oval\" is used by an earlier entry",
                                            "enter_sounds[1].name: 256 bytes, the limit is 255",
                                        }));
}

TEST(ColourText, ShowsAndReadsBackEveryStoredColour) {
    // Every stored value round-trips through both text forms, including negative values and
    // 0x1000000, which lie outside 24 bits.
    for (int32_t stored : {0, 0xFFFFFF, 0x123456, 0x0080FF, -2147483633, -1, 0x1000000, kNoTransparentColor}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(ParseColourText(ColourText(stored)), stored);
        EXPECT_EQ(ParseTransparentColourText(TransparentColourText(stored)), stored);
    }
    // A stored 0x00BBGGRR value is shown as #RRGGBB. For 0x0080FF, red is FF, green 80 and blue
    // 00, giving "#FF8000".
    EXPECT_EQ(ColourText(0x0080FF), "#FF8000");  // stored 0x00BBGGRR
    // The transparent form shows kNoTransparentColor as empty text. The round trip above shows
    // empty text parsing back to it there, while ParseColourText refuses empty text below.
    EXPECT_EQ(TransparentColourText(kNoTransparentColor), "");
    const struct {
        const char* text;
        std::optional<int32_t> stored;
    } cases[] = {
        {"#FF8000", 0x0080FF},
        {" #ff8000 ", 0x0080FF},
        {"255", 255},
        {"-5", -5},
        {"", std::nullopt},
        {"#FFF", std::nullopt},
        {"#GG0000", std::nullopt},
        {"red", std::nullopt},
        {"12a", std::nullopt},
        {"#-12345", std::nullopt},
        {"99999999999", std::nullopt},
    };
    // Parsing accepts "#" with six hex digits in either case, with spaces around it, or a decimal
    // integer. It refuses three digits, non-hex digits, words, trailing letters, a sign after "#"
    // and a number too large for int32_t.
    for (const auto& c : cases) EXPECT_EQ(ParseColourText(c.text), c.stored) << '"' << c.text << '"';
}

TEST(SetCaptionText, ANewCaptionStartsReadableAndAnOldOneKeepsItsLook) {
    ItemRecord fresh;
    SetCaptionText(fresh, "Hello");
    EXPECT_EQ(fresh.Caption, "Hello");
    // A first caption starts at size 12, white (0xFFFFFF) and position 5.
    EXPECT_EQ(fresh.CaptionSize, 12);
    EXPECT_EQ(fresh.CaptionColor, 0xFFFFFF);
    EXPECT_EQ(fresh.CaptionPos, 5);

    ItemRecord styled = fresh;
    styled.CaptionSize = 30;
    styled.CaptionColor = 0x0000FF;
    SetCaptionText(styled, "");
    // Clearing the text and typing again keeps the size and colour set in between, rather than
    // resetting them to the first-caption defaults.
    SetCaptionText(styled, "Again");  // cleared and typed again: the look stays
    EXPECT_EQ(styled.Caption, "Again");
    EXPECT_EQ(styled.CaptionSize, 30);
    EXPECT_EQ(styled.CaptionColor, 0x0000FF);
}

TEST(EffectPreviewItems, SelectedPicturesFirstThenTheShowsOthers) {
    ShowPlan show;
    // Only a.jpg, b.PNG, c.gif and d.bmp (rows 1, 3, 4 and 5) count as pictures. The .swf and .mp4
    // rows do not, and the extension's case does not matter.
    for (const char* file : {"intro.swf", "a.jpg", "clip.mp4", "b.PNG", "c.gif", "d.bmp"}) {
        PlannedMember<ItemRecord> item;
        item.file.path = std::string("media/") + file;
        show.items.push_back(item);
    }
    const struct {
        const char* name;
        ItemSelection selection;
        std::vector<size_t> pictures;
    } cases[] = {
        {"nothing selected: the first two pictures", {}, {1, 3}},
        {"two selected pictures", {4, 5}, {4, 5}},
        {"one selected picture, then the first other", {3}, {3, 1}},
        {"a selected movie and video count for nothing", {0, 2}, {1, 3}},
        {"more than two selected: the first two", {1, 4, 5}, {1, 4}},
        {"a row beyond the list is ignored", {9}, {1, 3}},
    };
    // At most two pictures are returned: the selected ones first, then the first others in list
    // order. For example, selecting {3} gives {3, 1}. Rows beyond the list are skipped.
    for (const auto& c : cases) EXPECT_EQ(EffectPreviewItems(show, c.selection), c.pictures) << c.name;

    ShowPlan oneVideo;
    oneVideo.items.resize(1);
    oneVideo.items[0].file.path = "clip.avi";
    // A show with no picture gives an empty list, even when a row is selected.
    EXPECT_TRUE(EffectPreviewItems(oneVideo, {0}).empty());
}

TEST(PrepareCaption, ALookChosenBeforeTheTextIsKeptWhenTheTextIsTyped) {
    // The property pane changes a colour of an item without a caption, then
    // the author types the text.
    ItemRecord item;
    EXPECT_FALSE(HasCaptionLook(item));
    // CaptionShown gives the defaults the pane displays, while the item itself stays at size 0 and
    // so has no caption look.
    EXPECT_EQ(CaptionShown(item).CaptionSize, 12);  // what the pane shows before any change
    EXPECT_EQ(item.CaptionSize, 0);                 // ...without changing the item
    // PrepareCaption gives the item a caption look before the text is typed, so the colour and
    // position set next are kept.
    PrepareCaption(item);
    item.CaptionColor = 0x00FFFF;
    item.CaptionPos = 0;
    // SetCaptionText keeps the colour and position chosen above. The size stays 12, filled in by
    // PrepareCaption.
    SetCaptionText(item, "Hello");
    EXPECT_EQ(item.CaptionColor, 0x00FFFF);
    EXPECT_EQ(item.CaptionPos, 0);
    EXPECT_EQ(item.CaptionSize, 12);
    EXPECT_TRUE(HasCaptionLook(item));
}

TEST(TakesMovieDurations, OnlyFlashMovies) {
    const struct {
        const char* ext;
        bool takes;
    } cases[] = {{".swf", true}, {".SWF", true}, {".jpg", false}, {".gif", false}, {".mp4", false}, {".avi", false}};
    for (const auto& c : cases) {
        ItemRecord item;
        item.Ext = c.ext;
        // Only .swf counts, in either case; pictures and videos do not take movie durations.
        EXPECT_EQ(TakesMovieDurations(item), c.takes) << c.ext;
    }
}

TEST(OwnEffects, StartFromTheShowsAndGoBackWithoutTrace) {
    PayloadHeader header;
    header.EffectSpeed = 7;
    PayloadStrings strings;
    strings.Effect = EncodeSelection({2, 5, 9});

    ItemRecord item;
    EXPECT_FALSE(UsesOwnEffects(item));
    // Turning one effect off makes the selection the item's own: the show's less that one.
    SetOwnEffect(item, 5, false, header, strings);
    EXPECT_TRUE(UsesOwnEffects(item));
    EXPECT_EQ(DecodeSelection(item.Effects), (std::vector<int>{2, 9}));
    EXPECT_EQ(item.EffectSpeed, 7);
    // Turning one on keeps the selection ascending without repeats.
    SetOwnEffect(item, 120, true, header, strings);
    SetOwnEffect(item, 1, true, header, strings);
    SetOwnEffect(item, 9, true, header, strings);
    EXPECT_EQ(DecodeSelection(item.Effects), (std::vector<int>{1, 2, 9, 120}));
    EXPECT_THROW(SetOwnEffect(item, 0, true, header, strings), std::out_of_range);
    EXPECT_THROW(SetOwnEffect(item, 121, true, header, strings), std::out_of_range);

    // Speeds outside 1 to 10 are clamped: 0 and -1 give 1, and 11 gives 10.
    const struct { int asked, kept; } speeds[] = {{1, 1}, {10, 10}, {0, 1}, {11, 10}, {-1, 1}};
    for (const auto& speed : speeds) {
        SetOwnEffectSpeed(item, speed.asked, header, strings);
        EXPECT_EQ(item.EffectSpeed, speed.kept) << speed.asked;
    }
    // Own effects already there are kept when the item is given its own again.
    UseOwnEffects(item, header, strings);
    EXPECT_EQ(DecodeSelection(item.Effects), (std::vector<int>{1, 2, 9, 120}));

    // Back to the show's: the record is as a manifest without own effects reads.
    UseShowEffects(item);
    EXPECT_EQ(item, ItemRecord());

    // A show speed out of range is not carried into the item.
    header.EffectSpeed = 0;
    UseOwnEffects(item, header, strings);
    EXPECT_EQ(item.EffectSpeed, 1);
}

TEST_F(StudioProjectTest, PaneEditsOfEveryItemOptionSurviveSavingAndReopening) {
    write("show.toml", writeEveryKeyShow());
    StudioProject made = StudioProject::Open(dir_ / "show.toml");
    ASSERT_GE(made.show().masks.size(), 1u);
    ASSERT_GE(made.show().enterSounds.size(), 1u);
    const PayloadHeader header = made.show().header;
    const PayloadStrings strings = made.show().strings;
    // Two items edited at once, each change on its own as the pane makes them.
    const ItemSelection both = {0, 1};
    // Each editItems call applies one pane change to both items, as the pane does, so every kind
    // of item option is saved separately.
    made.editItems(both, [](ItemRecord& r) { r.MaskIndex = 0; });
    made.editItems(both, [](ItemRecord& r) { r.EnterSound = 0; });
    made.editItems(both, [](ItemRecord& r) { r.PictureFlags |= kPictureFlip; });
    // SetOwnEffect is given the header and strings taken before these edits, so the show's
    // selection and speed are the starting point.
    made.editItems(both, [&](ItemRecord& r) { SetOwnEffect(r, 33, true, header, strings); });
    made.editItems(both, [&](ItemRecord& r) { SetOwnEffectSpeed(r, 9, header, strings); });
    made.editItems(both, [](ItemRecord& r) {
        // PrepareCaption gives an item without caption text a caption look, so its style and box
        // settings are kept and survive reopening.
        PrepareCaption(r);
        r.CaptionStyle |= 8;
        r.CaptionBoxColor = 0x123456;
        r.CaptionNoBox = 1;
    });
    made.saveAs(dir_ / "edited.toml");
    StudioProject reopened = StudioProject::Open(dir_ / "edited.toml");
    ExpectSamePlans(made.show(), reopened.show());
    // Both edited items must come back with every option set above after saving and reopening.
    for (size_t i : both) {
        const ItemRecord& r = reopened.show().items[i].record;
        EXPECT_EQ(r.MaskIndex, 0);
        EXPECT_EQ(r.EnterSound, 0);
        EXPECT_NE(r.PictureFlags & kPictureFlip, 0);
        EXPECT_EQ(r.EffectSpeed, 9);
        const std::vector<int> effects = DecodeSelection(r.Effects);
        EXPECT_NE(std::ranges::find(effects, 33), effects.end());
        EXPECT_NE(r.CaptionStyle & 8, 0);
        EXPECT_EQ(r.CaptionBoxColor, 0x123456);
        EXPECT_EQ(r.CaptionNoBox, 1);
    }
    // A caption given a look but no text keeps its look too.
    EXPECT_TRUE(HasCaptionLook(reopened.show().items[1].record));
}

TEST(MemberLabels, ByNameElseFileAndRepeatsToldApart) {
    const std::vector<NamedFile> masks = {
        {"oval", "masks/oval.png"}, {"", "masks/star.png"}, {"", "other/star.png"}, {"caf\xE9", "c.png"}};
    // A name is used when it is set; otherwise the file name is used. The two star.png files from
    // different folders are told apart by their keys.
    EXPECT_EQ(MemberLabels(masks, "masks"),
              (std::vector<std::string>{"oval", "star.png (masks[1])", "star.png (masks[2])", "caf\xC3\xA9"}));
    // An empty list gives no labels.
    EXPECT_TRUE(MemberLabels(std::vector<NamedFile>{}, "masks").empty());
}

TEST(ItemOfMessage, FindsTheItemIndexOnly) {
    // Only a message starting with items[N] gives an index; the rest of the message does not
    // matter.
    EXPECT_EQ(ItemOfMessage("items[12].file: cannot open x"), 12u);
    EXPECT_EQ(ItemOfMessage("items[3].caption.size: 0 is out of range"), 3u);
    // Other lists, empty brackets and an unclosed bracket give no index.
    EXPECT_EQ(ItemOfMessage("masks[1].file: no such file"), std::nullopt);
    EXPECT_EQ(ItemOfMessage("items[].file"), std::nullopt);
    EXPECT_EQ(ItemOfMessage("items[4"), std::nullopt);
}

}  // namespace
}  // namespace kestrel::pack::testing
