#include "studio/file_dialogs.h"

#include <commdlg.h>
#include <shobjidl.h>

#include <stdexcept>
#include <string>

#include "payload/media_kinds.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::studio {
namespace {

// Room for many selected files: their names follow the folder, each ended by
// a null character.
constexpr size_t kFileBufferLength = 64 * 1024;

std::optional<std::filesystem::path> AskSaveName(HWND owner, const std::filesystem::path& suggested,
                                                 const wchar_t* filter, const wchar_t* extension,
                                                 const wchar_t* title) {
    std::wstring buffer = suggested.native();
    buffer.resize(kFileBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrDefExt = extension;
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return std::filesystem::path(buffer.c_str());
}

// A dialog filter of one named group of patterns and "All files".
std::wstring Filter(const std::wstring& name, const std::wstring& patterns) {
    // Pairs of name and patterns, each ended by a null character; c_str()
    // adds the null that ends the list.
    std::wstring filter;
    for (const std::wstring& part : {name, patterns, std::wstring(L"All files"), std::wstring(L"*.*")}) {
        filter += part;
        filter.push_back(L'\0');
    }
    return filter;
}

// The Add dialog's filter: every extension of what a show plays, from the
// table the show and kestrel-pack share, so a new format appears here too.
std::wstring FilterOfWhatAShowPlays() {
    std::wstring patterns;
    for (MediaKind kind : {MediaKind::Picture, MediaKind::Video, MediaKind::Flash, MediaKind::Sound})
        for (const std::string& ext : ExtensionsOfKind(kind)) {
            if (!patterns.empty()) patterns += L';';
            patterns += L'*';
            patterns.append(ext.begin(), ext.end());  // extensions are ASCII
        }
    return Filter(L"Pictures, videos, Flash movies and sounds", patterns);
}

}  // namespace

std::optional<std::filesystem::path> AskProjectToOpen(HWND owner) {
    std::wstring buffer(kFileBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Show manifests (*.toml)\0*.toml\0All files\0*.*\0";
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = L"Open project";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::filesystem::path(buffer.c_str());
}

std::optional<std::filesystem::path> AskProjectToSave(HWND owner, const std::filesystem::path& suggested) {
    return AskSaveName(owner, suggested, L"Show manifests (*.toml)\0*.toml\0", L"toml", L"Save project");
}

std::optional<std::filesystem::path> AskScreenSaverToWrite(HWND owner, const std::filesystem::path& suggested) {
    return AskSaveName(owner, suggested, L"Screen savers (*.scr)\0*.scr\0", L"scr", L"Build screen saver");
}

std::vector<std::filesystem::path> AskFilesToAdd(HWND owner) {
    std::wstring buffer(kFileBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    const std::wstring filter = FilterOfWhatAShowPlays();
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = L"Add files";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    std::vector<std::filesystem::path> files;
    if (!GetOpenFileNameW(&dialog)) return files;
    // One file: its full name. Several: the folder, then each name.
    const wchar_t* first = buffer.c_str();
    const wchar_t* next = first + wcslen(first) + 1;
    if (*next == L'\0') {
        files.emplace_back(first);
        return files;
    }
    for (; *next != L'\0'; next += wcslen(next) + 1) files.push_back(std::filesystem::path(first) / next);
    return files;
}

std::optional<std::filesystem::path> AskFileToUse(HWND owner, const std::wstring& title, const std::wstring& filterName,
                                                  const std::vector<std::string>& extensions) {
    std::wstring patterns;
    for (const std::string& ext : extensions) {
        if (!patterns.empty()) patterns += L';';
        patterns += L'*';
        patterns.append(ext.begin(), ext.end());  // extensions are ASCII
    }
    const std::wstring filter = Filter(filterName, patterns);
    std::wstring buffer(kFileBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::filesystem::path(buffer.c_str());
}

std::optional<std::filesystem::path> AskFolderToAdd(HWND owner) {
    // The system's file dialog choosing folders: the author may type or
    // paste a folder's path as well as browse to it.
    win32::ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                dialog.putVoid())))
        throw std::runtime_error("the system's folder dialog is not available");
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    dialog->SetTitle(L"Add folder");
    if (dialog->Show(owner) != S_OK) return std::nullopt;  // cancelled, or the dialog failed and said so
    win32::ComPtr<IShellItem> chosen;
    wchar_t* path = nullptr;
    if (FAILED(dialog->GetResult(chosen.put())) || FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        throw std::runtime_error("the folder dialog gave no folder of the file system");
    std::filesystem::path folder(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace kestrel::studio
