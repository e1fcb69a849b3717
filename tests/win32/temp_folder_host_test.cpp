/*
 * Checks the Windows temp folder host against the real system. It expects the system temp folder
 * and GetTempFolder's result to end in a backslash and exist, and the shell's History folder, when
 * the host reports one, to be absolute and named History. It also checks that directoryExists
 * answers true only for existing folders, with or without a trailing separator.
 */
#include "win32/platform/win_temp_folder_host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;

bool EndsWithBackslash(const fs::path& path) {
    const std::wstring& text = path.native();
    return !text.empty() && text.back() == L'\\';
}

TEST(WinTempFolderHost, SystemTempFolderExistsAndEndsWithASeparator) {
    WinTempFolderHost host;
    const fs::path temp = host.systemTempFolder();
    EXPECT_TRUE(EndsWithBackslash(temp)) << temp;
    EXPECT_TRUE(host.directoryExists(temp)) << temp;
}

TEST(WinTempFolderHost, TempFolderIsAnExistingFolderEndingWithASeparator) {
    WinTempFolderHost host;
    const fs::path folder = GetTempFolder(host);
    EXPECT_TRUE(EndsWithBackslash(folder)) << folder;
    EXPECT_TRUE(host.directoryExists(folder)) << folder;
}

TEST(WinTempFolderHost, HistoryFolderIsAnAbsolutePathWhenKnown) {
    WinTempFolderHost host;
    const std::optional<fs::path> history = host.historyFolder();
    // A machine without a known History folder skips the test rather than failing it.
    if (!history) GTEST_SKIP() << "the shell knows no History folder here";
    EXPECT_TRUE(history->is_absolute()) << *history;
    EXPECT_EQ(history->filename(), L"History") << *history;
}

TEST(WinTempFolderHost, DirectoryExistsOnlyForFolders) {
    WinTempFolderHost host;
    // The accented character puts a non-ASCII name on the path, and the remove_all below clears
    // whatever an interrupted earlier run left there.
    const fs::path base = host.systemTempFolder() / L"kestrel-dir-test-\u00e9";
    fs::remove_all(base);
    // create_directories returns false when the folder already exists, so this assertion relies on
    // the remove_all just above.
    ASSERT_TRUE(fs::create_directories(base / L"sub"));
    std::ofstream(base / L"file.txt") << "x";

    const struct {
        fs::path path;
        bool exists;
    } cases[] = {
        {base, true},
        {base / L"sub", true},
        {base / L"sub" / L"", true},
        {base / L"file.txt", false},
        {base / L"missing", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(host.directoryExists(c.path), c.exists) << c.path;
    fs::remove_all(base);
}

}  // namespace
}  // namespace kestrel::win32
