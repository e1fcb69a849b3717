/*
 * Installs, launches and reveals a built screen saver. InstallScreenSaver copies the file into
 * InstallFolder() unless it already is that file. It then records the file as SCRNSAVE.EXE, sets
 * ScreenSaveActive under HKCU\Control Panel\Desktop through SetUserDesktopValue, and turns screen
 * saving on with SystemParametersInfoW. Each failing step throws std::runtime_error carrying the
 * system's message. RunScreenSaver starts a file with /s without waiting for it, and ShowInFolder
 * asks Explorer to open the file's folder with the file selected.
 */
#include "studio/screen_saver_install.h"

#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>
#include <string>

#include "win32/platform/ansi_text.h"
#include "win32/platform/error_text.h"

namespace kestrel::studio {
using win32::SystemMessage;
using win32::WideToUtf8;
namespace fs = std::filesystem;

namespace {

void SetUserDesktopValue(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    // The key is created when missing, so a user profile without it still takes the value.
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr);
    if (result == ERROR_SUCCESS) {
        result = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        // The key is closed before the result is checked, so it is released whether or not the
        // write succeeded.
        RegCloseKey(key);
    }
    // result holds whichever call failed, the create or the set.
    if (result != ERROR_SUCCESS)
        throw std::runtime_error("cannot set " + WideToUtf8(name) + " in HKEY_CURRENT_USER\\Control Panel\\Desktop: " +
                                 SystemMessage(static_cast<DWORD>(result)));
}

// The name the system is given: the short form where the file system has
// one, since older readers of SCRNSAVE.EXE split at spaces.
std::wstring RegisteredName(const fs::path& file) {
    std::wstring shortName(MAX_PATH, L'\0');
    // The call returns 0 on failure and the needed size when the buffer is too small; both cases
    // fall back to the long name.
    const DWORD length = GetShortPathNameW(file.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length == 0 || length >= shortName.size()) return file.native();
    // Trims the buffer to the returned length, which excludes the terminator.
    shortName.resize(length);
    return shortName;
}

}  // namespace

fs::path InstallFolder() {
    wchar_t* appData = nullptr;
    // KF_FLAG_CREATE makes the folder if it is missing. The returned buffer is freed on failure
    // too, and freeing a null pointer does nothing.
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &appData)) || !appData) {
        CoTaskMemFree(appData);
        throw std::runtime_error("the user's application data folder (LOCALAPPDATA) cannot be found");
    }
    fs::path folder = fs::path(appData) / L"Kestrel" / L"Screen Savers";
    CoTaskMemFree(appData);
    std::error_code error;
    // create_directories reports no error when the folder already exists.
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + WideToUtf8(folder.native()) + ": " + error.message());
    return folder;
}

fs::path InstallScreenSaver(const fs::path& built) {
    const fs::path installed = InstallFolder() / built.filename();
    std::error_code error;
    // When the installed file does not exist yet, equivalent reports an error and returns false,
    // so the copy goes ahead. Installing the file that is already in the folder skips the copy
    // onto itself.
    if (!fs::equivalent(built, installed, error)) {
        // On success copy_file clears the error left by equivalent, so only a copy failure throws.
        fs::copy_file(built, installed, fs::copy_options::overwrite_existing, error);
        if (error)
            throw std::runtime_error("cannot copy the screen saver to " + WideToUtf8(installed.native()) + ": " +
                                     error.message());
    }
    SetUserDesktopValue(L"SCRNSAVE.EXE", RegisteredName(installed));
    SetUserDesktopValue(L"ScreenSaveActive", L"1");
    // SPIF_UPDATEINIFILE stores the setting in the user profile, and SPIF_SENDCHANGE broadcasts
    // the change to running programs.
    if (!SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
        throw std::runtime_error("the system did not turn the screen saver on: " + SystemMessage(GetLastError()));
    return installed;
}

void RunScreenSaver(const fs::path& screenSaver) {
    // The quoted path is passed as argv[0]. CreateProcessW needs a writable command line, hence
    // commandLine.data().
    std::wstring commandLine = L"\"" + screenSaver.native() + L"\" /s";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The screen saver starts in its own folder.
    if (!CreateProcessW(screenSaver.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        screenSaver.parent_path().c_str(), &startup, &process))
        throw std::runtime_error("cannot start " + WideToUtf8(screenSaver.native()) + ": " +
                                 SystemMessage(GetLastError()));
    // Both handles are closed at once; the process runs on without being watched.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void ShowInFolder(const fs::path& file) {
    const std::wstring parameters = L"/select,\"" + file.native() + L"\"";
    // ShellExecuteW reports success with a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
    if (result <= 32) throw std::runtime_error("cannot open Explorer on " + WideToUtf8(file.parent_path().native()));
}

}  // namespace kestrel::studio
