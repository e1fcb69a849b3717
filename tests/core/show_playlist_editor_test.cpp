// The playlist editor's logic: the list operations with their selection and
// button states, the file dialog's results, the sound preview against a fake
// player, and the translated captions.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_media_player.h"
#include "fakes/fake_shell.h"
#include "show/playlist_editor.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeFiles;
using testing::FakeMediaPlayer;
using testing::FakeShell;
using testing::TempDir;
using Lines = std::vector<std::string>;

// The six button flags are all on whenever the list has a line. The value-initialised set has
// every flag off.
constexpr PlaylistButtons kAllEnabled{true, true, true, true, true, true};
constexpr PlaylistButtons kAllDisabled{};

// A window whose file dialog answers from a script, recording where it started.
class ScriptedDialogs : public PlaylistEditorWindow {
public:
    // Each call records the folder the dialog was asked to start in, then takes the front answer.
    // A nullopt answer, or an empty script, stands for a cancelled dialog.
    std::optional<Lines> chooseMelodies(const std::string& initialFolder) override {
        startedIn.push_back(initialFolder);
        if (answers.empty()) return std::nullopt;
        std::optional<Lines> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // The answers are used front to back, one for each Add click.
    std::vector<std::optional<Lines>> answers;
    std::vector<std::string> startedIn;
};

class PlaylistEditorTest : public ::testing::Test {
protected:
    // The editor is built over the fixture's fakes with "My Show" as its caption and no
    // line-to-path conversion; each line is then played as the path it holds. Lines are set only
    // when given, so Editor() shows the editor's starting state.
    PlaylistEditor Editor(Lines lines = {}) {
        PlaylistEditor editor({player, files, shell, "My Show", {}}, dialogs);
        if (!lines.empty()) editor.setLines(std::move(lines));
        return editor;
    }

    // The preview tests write their sound files into this folder, and the fake files are rooted
    // there.
    TempDir dir;
    FakeFiles files{dir.path()};
    FakeShell shell;
    FakeMediaPlayer player;
    ScriptedDialogs dialogs;
};

// The buttons depend only on whether there are lines. Every setLines call moves the selection back
// to 0, or to -1 for an empty list, whatever was selected before.
TEST_F(PlaylistEditorTest, ButtonsFollowTheListAndALoadedListSelectsItsFirstLine) {
    PlaylistEditor empty = Editor();
    EXPECT_EQ(empty.buttons(), kAllDisabled);
    EXPECT_EQ(empty.selected(), -1);

    PlaylistEditor editor = Editor({"a.wav", "b.wav"});
    EXPECT_EQ(editor.buttons(), kAllEnabled);
    EXPECT_EQ(editor.selected(), 0);

    // Loading again (the editor is opened again) starts from the first line.
    editor.select(1);
    editor.setLines({"c.wav", "d.wav", "e.wav"});
    EXPECT_EQ(editor.selected(), 0);
    editor.setLines({});
    EXPECT_EQ(editor.buttons(), kAllDisabled);
    EXPECT_EQ(editor.selected(), -1);
}

TEST_F(PlaylistEditorTest, SelectingOutsideTheListSelectsNothing) {
    PlaylistEditor editor = Editor({"a.wav", "b.wav"});
    for (int index : {-1, 2, 99}) {
        editor.select(1);
        editor.select(index);
        EXPECT_EQ(editor.selected(), -1) << index;
    }
}

TEST_F(PlaylistEditorTest, RemoveKeepsASensibleSelection) {
    struct Case {
        const char* name;
        Lines lines;
        int selected;  // before the click; -1 none
        Lines after;
        int selectedAfter;
        PlaylistButtons buttons;
    };
    const Case cases[] = {
        {"first line: the next one takes its place", {"a", "b", "c"}, 0, {"b", "c"}, 0, kAllEnabled},
        {"middle line: the next one takes its place", {"a", "b", "c"}, 1, {"a", "c"}, 1, kAllEnabled},
        {"last line of three: the new last line", {"a", "b", "c"}, 2, {"a", "b"}, 1, kAllEnabled},
        {"the only line: nothing left to select", {"a"}, 0, {}, -1, kAllDisabled},
        // Nothing selected: nothing removed, and the first line is selected.
        {"no selection", {"a", "b"}, -1, {"a", "b"}, 0, kAllEnabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaylistEditor editor = Editor(c.lines);
        editor.select(c.selected);
        editor.btnMelodyDeleteClick();
        EXPECT_EQ(editor.lines(), c.after);
        EXPECT_EQ(editor.selected(), c.selectedAfter);
        EXPECT_EQ(editor.buttons(), c.buttons);
    }
}

// Remove All ignores the selection and leaves the editor as if it were empty.
TEST_F(PlaylistEditorTest, RemoveAllEmptiesTheListAndDisablesTheButtons) {
    PlaylistEditor editor = Editor({"a", "b", "c"});
    editor.select(2);
    editor.btnMelodyDelAllClick();
    EXPECT_TRUE(editor.lines().empty());
    EXPECT_EQ(editor.selected(), -1);
    EXPECT_EQ(editor.buttons(), kAllDisabled);
}

// Up swaps the line with the one before it and Down with the one after, and the selection follows
// the moved line. At either end, or with nothing selected, nothing moves.
TEST_F(PlaylistEditorTest, UpAndDownMoveTheSelectedLineWithinTheList) {
    struct Case {
        const char* name;
        bool up;
        int selected;
        Lines after;
        int selectedAfter;
    };
    const Case cases[] = {
        {"up from the middle", true, 1, {"b", "a", "c"}, 0},
        {"up from the last", true, 2, {"a", "c", "b"}, 1},
        {"up from the first stays", true, 0, {"a", "b", "c"}, 0},
        {"down from the first", false, 0, {"b", "a", "c"}, 1},
        {"down from the middle", false, 1, {"a", "c", "b"}, 2},
        {"down from the last stays", false, 2, {"a", "b", "c"}, 2},
        {"nothing selected", false, -1, {"a", "b", "c"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaylistEditor editor = Editor({"a", "b", "c"});
        editor.select(c.selected);
        if (c.up)
            editor.btnMelodyUpClick();
        else
            editor.btnMelodyDownClick();
        EXPECT_EQ(editor.lines(), c.after);
        EXPECT_EQ(editor.selected(), c.selectedAfter);
    }
}

// The script answers three files, then a cancel, then one file. Every chosen path is appended in
// the order given. The folder for the next dialog comes from the first chosen file, "C:\Music\",
// not from "D:\three.mp3". The cancel leaves it unchanged, so the third dialog starts there as
// well.
TEST_F(PlaylistEditorTest, AddAppendsEveryChosenFileAndTheNextDialogStartsInTheFirstOnesFolder) {
    dialogs.answers = {Lines{"C:\\Music\\one.wav", "C:\\Music\\two.mid", "D:\\three.mp3"}, std::nullopt,
                       Lines{"C:\\Other\\four.wma"}};
    PlaylistEditor editor = Editor({"old.wav"});
    editor.select(0);

    editor.btnMelodyAddClick();
    EXPECT_EQ(editor.lines(), (Lines{"old.wav", "C:\\Music\\one.wav", "C:\\Music\\two.mid", "D:\\three.mp3"}));
    // The selection stays where it was.
    EXPECT_EQ(editor.selected(), 0);

    // Cancelled: nothing changes, not even the folder.
    editor.btnMelodyAddClick();
    EXPECT_EQ(editor.lines().size(), 4u);

    editor.btnMelodyAddClick();
    EXPECT_EQ(editor.lines().back(), "C:\\Other\\four.wma");
    EXPECT_EQ(dialogs.startedIn, (Lines{"", "C:\\Music\\", "C:\\Music\\"}));
}

TEST_F(PlaylistEditorTest, AddingToAnEmptyListSelectsTheFirstLineAndEnablesTheButtons) {
    dialogs.answers = {Lines{"C:\\a.wav"}};
    PlaylistEditor editor = Editor();
    editor.btnMelodyAddClick();
    EXPECT_EQ(editor.selected(), 0);
    EXPECT_EQ(editor.buttons(), kAllEnabled);
    EXPECT_EQ(editor.initialFolder(), "C:\\");
}

// The folder is everything up to and including the last backslash or slash. A path with neither
// gives an empty folder.
TEST_F(PlaylistEditorTest, FolderOfPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Music\\a.wav", "C:\\Music\\"}, {"C:\\a.wav", "C:\\"}, {"/home/a.wav", "/home/"}, {"a.wav", ""}, {"", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOfPath(path), folder) << path;
}

// The preview plays the selected line without asking for end reports. The player's commands name
// only the file name, and the preview ends with no message shown. Stop closes the player.
TEST_F(PlaylistEditorTest, PlayPreviewsTheSelectedFileWithoutEndReports) {
    const fs::path song = dir / "song.wav";
    testing::WriteFile(song, {1, 2, 3});
    PlaylistEditor editor = Editor({"missing.wav", song.string()});
    editor.select(1);
    editor.btnPlayClick();
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(player.plays[0].file, song);
    EXPECT_FALSE(player.plays[0].notify);
    // The previous preview is closed before the new file is set.
    EXPECT_EQ(player.commands, (Lines{"close", "file song.wav", "open", "play"}));
    EXPECT_TRUE(shell.messages.empty());

    editor.btnStopClick();
    EXPECT_FALSE(player.isOpen());
}

// A line naming a missing file never reaches the player. One error message appears under the
// show's caption, and the line stays in the list.
TEST_F(PlaylistEditorTest, PlayReportsAMissingFileAndKeepsTheLine) {
    PlaylistEditor editor = Editor({(dir / "gone.wav").string()});
    editor.btnPlayClick();
    EXPECT_TRUE(player.commands.empty());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Specified file does not exist.");
    EXPECT_EQ(shell.messages[0].caption, "My Show");
    EXPECT_EQ(shell.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(editor.lines().size(), 1u);
}

// The fake player refuses the empty file. The editor does not throw: it shows an error naming the
// file, and nothing is played.
TEST_F(PlaylistEditorTest, PlayReportsAFileThePlayerRefuses) {
    const fs::path notSound = dir / "notes.wav";
    testing::WriteFile(notSound, {});  // the fake player finds no sound in an empty file
    PlaylistEditor editor = Editor({notSound.string()});
    EXPECT_NO_THROW(editor.btnPlayClick());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(shell.messages[0].text.find("notes.wav"), std::string::npos);
    EXPECT_TRUE(player.plays.empty());
}

// The given conversion maps every line to the same path, and the player receives that path, not
// the line.
TEST_F(PlaylistEditorTest, PlayUsesTheGivenLineToPathConversion) {
    const fs::path song = dir / "converted.wav";
    testing::WriteFile(song, {1});
    PlaylistEditor editor({player, files, shell, "My Show", [&](const std::string&) { return song; }}, dialogs);
    editor.setLines({"anything"});
    editor.btnPlayClick();
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(player.plays[0].file, song);
}

// Without a loaded table the captions are the English texts. Once the table's "Screen Saver"
// section is loaded, translated keys replace them and "#13" becomes CR LF, while the untranslated
// "Remove" keeps its English text.
TEST_F(PlaylistEditorTest, CaptionsGoThroughTheTextTable) {
    TextTable table;
    EXPECT_EQ(MakePlaylistCaptions(table),
              (PlaylistCaptions{"My Playlist", "Add", "Remove", "Remove All", "Sound Preview", "Close"}));
    table.load("Screen Saver\nMy Playlist=Meine Liste\nAdd=Neu\nRemove All=Alle#13weg\n", "Screen Saver");
    const PlaylistCaptions captions = MakePlaylistCaptions(table);
    EXPECT_EQ(captions.window, "Meine Liste");
    EXPECT_EQ(captions.add, "Neu");
    EXPECT_EQ(captions.removeAll, "Alle\r\nweg");
    EXPECT_EQ(captions.remove, "Remove");
}

}  // namespace
}  // namespace kestrel
