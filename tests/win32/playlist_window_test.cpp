// The playlist editor in-process under Wine, driven through its buttons by
// messages while it runs modally: the list loaded from the registry, the
// translated captions, the button states, and the list stored when it
// closes, however it closes.

#include "win32/ui/playlist_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "show/own_playlist.h"
#include "win32/platform/registry_store.h"
#include "window_script.h"

namespace kestrel::win32 {
namespace {

using testing::WindowScript;
using Lines = std::vector<std::string>;

// Reads a window's caption into a zeroed 1024-character buffer, so a failed call gives an empty
// string and a longer caption is cut short.
std::wstring Text(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// The list box's lines as the user sees them.
std::vector<std::wstring> ListLines(HWND dialog) {
    // Each line is read at its own length. LB_GETTEXTLEN counts characters without the terminating
    // zero, and LB_GETTEXT writes that zero into the string's own terminator slot, so no stray
    // character is left in the line.
    HWND list = GetDlgItem(dialog, kPlaylistListId);
    std::vector<std::wstring> lines;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
        lines.push_back(line);
    }
    return lines;
}

// Gives LB_ERR, which is -1, when no line is selected.
int Selected(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, kPlaylistListId, LB_GETCURSEL, 0, 0)); }

// Sends the same WM_COMMAND a button sends when it is clicked, with the button's handle as lParam.
// SendMessageW returns only after the dialog has handled it, so the checks that follow already see
// the result.
void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The user selects line `index` in the list.
void SelectLine(HWND dialog, int index) {
    // Setting the selection by message raises no LBN_SELCHANGE, so the notification is sent by
    // hand. Without it the dialog would not update its buttons or its current line.
    HWND list = GetDlgItem(dialog, kPlaylistListId);
    SendMessageW(list, LB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kPlaylistListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Which of Remove, Remove All, Up, Down, Play, Stop are enabled.
std::vector<bool> ButtonStates(HWND dialog) {
    // The order pushed here is the order that kAllEnabled and kAllDisabled are compared in.
    std::vector<bool> states;
    for (int id :
         {kPlaylistRemoveId, kPlaylistRemoveAllId, kPlaylistUpId, kPlaylistDownId, kPlaylistPlayId, kPlaylistStopId})
        states.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
    return states;
}

// Six flags, one per button in ButtonStates' order.
const std::vector<bool> kAllEnabled(6, true);
const std::vector<bool> kAllDisabled(6, false);

class PlaylistWindowTest : public ::testing::Test {
protected:
    // A random name per test keeps runs from sharing or inheriting a stored list. listKey is
    // written in the store's path form, with a leading separator.
    void SetUp() override {
        std::random_device seed;
        saverName = "KestrelTest" + std::to_string(seed());
        listKey = "\\Software\\Glowmere\\" + saverName + "\\PlayList";
        // Clears any window watches left by an earlier test.
        WindowScript::reset();
    }
    void TearDown() override {
        // The raw registry calls take the path without the leading separator. Their results are
        // ignored, so a test that never created the key still tears down, and only this test's key
        // is removed, not the parent above it.
        const std::wstring path = L"Software\\Glowmere\\" + std::wstring(saverName.begin(), saverName.end());
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
        WindowScript::reset();
    }

    // An ASSERT failing here ends only this helper, not the test that called it.
    void store(const std::vector<std::pair<std::string, std::string>>& values) {
        auto key = registry.createKey(listKey);
        ASSERT_NE(key, nullptr);
        for (const auto& [name, value] : values) key->writeText(name, value);
    }
    // An absent key and an absent value both give nullopt, which a test can tell apart from a
    // stored empty text.
    std::optional<std::string> stored(const std::string& name) {
        auto key = registry.openKey(listKey);
        if (!key || !key->valueExists(name)) return std::nullopt;
        return key->readText(name);
    }

    // ShowPlaylistEditor runs the dialog modally and returns once it has closed, so the scripted
    // callbacks run inside this call. Afterwards missed() must be empty, so a watched window that
    // never appeared fails the test.
    void run(const TextTable& table = {}, const MelodyChooser& chooser = {}) {
        ShowPlaylistEditor(nullptr, registry, saverName, table, "Test Show", chooser);
        EXPECT_EQ(WindowScript::missed(), L"");
    }

    RegistryStore registry;
    std::string saverName;
    std::string listKey;
};

TEST_F(PlaylistWindowTest, LoadsTheStoredListEditsItAndStoresItWhenClosed) {
    // An empty entry is skipped, and nothing after the gap at 3 is read.
    store({{"item0", "C:\\a.wav"}, {"item1", ""}, {"item2", "C:\\c.mid"}, {"item4", "C:\\e.mp3"}});
    TextTable table;
    // The first line names the section. Only three captions are translated, so Remove All, Sound
    // Preview and Close keep their English text, and the title becomes Meine Liste.
    table.load("Screen Saver\nMy Playlist=Meine Liste\nAdd=Neu\nRemove=Weg\n", "Screen Saver");
    std::vector<std::string> dialogFolders;
    // Records each folder it is asked to start in, and answers with two files as if the user
    // picked them.
    MelodyChooser chooser = [&](HWND, const std::string& folder) -> std::optional<Lines> {
        dialogFolders.push_back(folder);
        return Lines{"D:\\New\\one.wav", "D:\\New\\two.wma"};
    };

    // The watch is keyed by the translated title, so the callback runs only if the title was
    // translated.
    WindowScript::OnWindow(L"Meine Liste", [](HWND dialog) {
        EXPECT_EQ(Text(GetDlgItem(dialog, kPlaylistAddId)), L"Neu");
        EXPECT_EQ(Text(GetDlgItem(dialog, kPlaylistRemoveId)), L"Weg");
        EXPECT_EQ(Text(GetDlgItem(dialog, kPlaylistRemoveAllId)), L"Remove All");
        EXPECT_EQ(Text(GetDlgItem(dialog, kPlaylistPreviewId)), L"Sound Preview");
        EXPECT_EQ(Text(GetDlgItem(dialog, kPlaylistCloseId)), L"Close");
        EXPECT_EQ(ListLines(dialog), (std::vector<std::wstring>{L"C:\\a.wav", L"C:\\c.mid"}));
        EXPECT_EQ(Selected(dialog), 0);
        EXPECT_EQ(ButtonStates(dialog), kAllEnabled);

        Click(dialog, kPlaylistDownId);
        EXPECT_EQ(ListLines(dialog), (std::vector<std::wstring>{L"C:\\c.mid", L"C:\\a.wav"}));
        EXPECT_EQ(Selected(dialog), 1);

        Click(dialog, kPlaylistAddId);
        EXPECT_EQ(ListLines(dialog).size(), 4u);

        // Deleting the last line selects the new last line.
        SelectLine(dialog, 3);
        Click(dialog, kPlaylistRemoveId);
        EXPECT_EQ(ListLines(dialog), (std::vector<std::wstring>{L"C:\\c.mid", L"C:\\a.wav", L"D:\\New\\one.wav"}));
        EXPECT_EQ(Selected(dialog), 2);

        SelectLine(dialog, 2);
        Click(dialog, kPlaylistUpId);
        EXPECT_EQ(Selected(dialog), 1);
        // The window's close box, not the Close button.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    run(table, chooser);

    // The chooser was asked once, with an empty folder.
    EXPECT_EQ(dialogFolders, std::vector<std::string>{""});
    EXPECT_EQ(stored("item0"), "C:\\c.mid");
    EXPECT_EQ(stored("item1"), "D:\\New\\one.wav");
    EXPECT_EQ(stored("item2"), "C:\\a.wav");
    EXPECT_EQ(stored("item3"), std::nullopt);
    EXPECT_EQ(stored("item4"), "C:\\e.mp3");  // beyond the gap, never read
    // Reading back stops at the missing item3, so the stale item4 is not part of the list.
    EXPECT_EQ(LoadCustomPlayList(registry, saverName), (Lines{"C:\\c.mid", "D:\\New\\one.wav", "C:\\a.wav"}));
}

TEST_F(PlaylistWindowTest, RemoveAllDisablesTheButtonsAndStoresAnEmptyList) {
    store({{"item0", "C:\\a.wav"}, {"item1", "C:\\b.wav"}});
    WindowScript::OnWindow(L"My Playlist", [](HWND dialog) {
        // Focus is put on the button about to be disabled, to check where it goes afterwards.
        SetFocus(GetDlgItem(dialog, kPlaylistRemoveAllId));
        Click(dialog, kPlaylistRemoveAllId);
        EXPECT_TRUE(ListLines(dialog).empty());
        EXPECT_EQ(ButtonStates(dialog), kAllDisabled);
        // The keyboard moved on from the button that went grey.
        EXPECT_TRUE(IsWindowEnabled(GetFocus()));
        // Closing through the Close button stores the list as well.
        Click(dialog, kPlaylistCloseId);
    });
    run();
    // The emptied list leaves no item0 behind.
    EXPECT_EQ(stored("item0"), std::nullopt);
    EXPECT_TRUE(LoadCustomPlayList(registry, saverName).empty());
}

TEST_F(PlaylistWindowTest, AnEmptyListStartsWithTheButtonsDisabledAndACancelledAddChangesNothing) {
    WindowScript::OnWindow(L"My Playlist", [](HWND dialog) {
        EXPECT_TRUE(ListLines(dialog).empty());
        EXPECT_EQ(ButtonStates(dialog), kAllDisabled);
        // Add stays enabled, since it is the only way to start a list.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kPlaylistAddId)));
        Click(dialog, kPlaylistAddId);
        EXPECT_TRUE(ListLines(dialog).empty());
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // Escape
    });
    // A chooser that returns nullopt is a cancelled file dialog.
    run({}, [](HWND, const std::string&) -> std::optional<Lines> { return std::nullopt; });
    // A cancelled Add followed by Escape stores nothing.
    EXPECT_EQ(stored("item0"), std::nullopt);
}

TEST_F(PlaylistWindowTest, ALongPathScrollsSideways) {
    // The path is 3 + 40 + 1 + 60 + 9 = 113 characters, wider than the list box.
    const std::string longPath = "C:\\" + std::string(40, 'a') + "\\" + std::string(60, 'b') + "\\song.wav";
    store({{"item0", longPath}});
    WindowScript::OnWindow(L"My Playlist", [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kPlaylistListId);
        RECT client;
        GetClientRect(list, &client);
        // The horizontal extent has to exceed the client width for the list box to scroll
        // sideways.
        EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
        Click(dialog, kPlaylistCloseId);
    });
    run();
    // The long path is stored back unchanged.
    EXPECT_EQ(stored("item0"), longPath);
}

TEST_F(PlaylistWindowTest, PlayingAMissingFileSaysSo) {
    store({{"item0", "C:\\no such folder\\gone.wav"}});
    std::wstring message;
    WindowScript::OnWindow(L"My Playlist", [&](HWND dialog) {
        // This watch is set before Play is clicked, because the message box is modal and opens
        // while Play's handler is still running.
        WindowScript::OnWindow(L"Test Show", [&](HWND box) {
            // The message box's text is its static control (id 0xFFFF).
            message = Text(GetDlgItem(box, 0xFFFF));
            // Posted, so the box closes from its own loop and Play's handler can then return.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        Click(dialog, kPlaylistPlayId);  // returns once the box is closed
        // Play does not drop the missing file from the list.
        EXPECT_EQ(ListLines(dialog).size(), 1u);
        Click(dialog, kPlaylistCloseId);
    });
    run();
    EXPECT_EQ(message, L"Specified file does not exist.");
    EXPECT_EQ(stored("item0"), "C:\\no such folder\\gone.wav");
}

TEST_F(PlaylistWindowTest, PlayAndStopPreviewAFileThatIsThere) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring wave = std::wstring(folder) + L"kestrel-preview-test.wav";
    {
        // A short silent PCM wave: 8 kHz, 8 bits, mono, 800 samples.
        std::ofstream out(std::filesystem::path(wave), std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size 36 + 800 covers the WAVE tag (4), the fmt chunk (8 + 16), the data header
        // (8) and 800 data bytes. The fmt chunk holds format 1 (PCM), one channel, 8000 samples
        // per second, 8000 bytes per second, block align 1 and 8 bits.
        out.write("RIFF", 4), u32(36 + 800), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(8000), u32(8000),
            u16(1), u16(8), out.write("data", 4), u32(800);
        // 0x80 is the midpoint of unsigned 8-bit PCM, so every sample is silence.
        out.write(std::string(800, '\x80').data(), 800);
    }
    char ansi[MAX_PATH * 2] = {};
    // The store keeps text in the ANSI code page, so the wide path is converted first. The buffer
    // is twice MAX_PATH to leave room for multibyte characters.
    WideCharToMultiByte(CP_ACP, 0, wave.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    store({{"item0", ansi}});
    bool messageShown = false;
    WindowScript::OnWindow(L"My Playlist", [&](HWND dialog) {
        // A refused file would show a box inside Play; it is closed and noted.
        WindowScript::OnWindow(L"Test Show", [&](HWND box) {
            messageShown = true;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        Click(dialog, kPlaylistPlayId);
        Click(dialog, kPlaylistStopId);
        Click(dialog, kPlaylistCloseId);
    });
    // Called directly rather than through run(), because run()'s missed() check would fail on the
    // box watch, which is expected never to fire.
    ShowPlaylistEditor(nullptr, registry, saverName, {}, "Test Show");
    WindowScript::reset();  // the box's watch is still waiting: no box came
    EXPECT_FALSE(messageShown);
    // Removes the wave file written above.
    DeleteFileW(wave.c_str());
}

TEST(ParseOpenFileNamesTest, OneFileOrAFolderFollowedByNames) {
    struct Case {
        std::wstring buffer;  // with its embedded zeros; a final zero is added
        std::vector<std::wstring> files;
    };
    // A single full path is taken as it is. A folder followed by names gives each name joined to
    // the folder by one separator, and a folder already ending in one, like C:\, gets no second.
    // An empty buffer gives no files.
    const std::vector<Case> cases = {
        {std::wstring(L"C:\\Music\\one.wav\0", 17), {L"C:\\Music\\one.wav"}},
        {std::wstring(L"C:\\Music\0one.wav\0two.mid\0", 25), {L"C:\\Music\\one.wav", L"C:\\Music\\two.mid"}},
        {std::wstring(L"C:\\\0one.wav\0two.mid\0", 20), {L"C:\\one.wav", L"C:\\two.mid"}},
        {std::wstring(L"\0", 1), {}},
    };
    for (const Case& c : cases) {
        // The added zero ends every buffer with two zeros in a row.
        std::wstring buffer = c.buffer + L'\0';
        EXPECT_EQ(ParseOpenFileNames(buffer.c_str()), c.files);
    }
}

}  // namespace
}  // namespace kestrel::win32
