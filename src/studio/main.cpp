// kestrel-studio.exe: makes Kestrel screen savers in a window. The command
// line may name a project (a show manifest) to open.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>

#include "studio/studio_window.h"

namespace {

// COM for the file dialogs and WIC on this thread, for the program's life.
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

std::optional<std::filesystem::path> ProjectOnCommandLine() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::filesystem::path> project;
    if (arguments && count > 1) project = std::filesystem::path(arguments[1]);
    if (arguments) LocalFree(arguments);
    return project;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    kestrel::studio::StudioWindow window;
    try {
        window.create(ProjectOnCommandLine(), show);
    } catch (const std::exception& error) {
        MessageBoxA(nullptr, error.what(), "Kestrel Studio", MB_OK | MB_ICONERROR);
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(window.hwnd(), window.accelerators(), &message)) continue;
        if (IsDialogMessageW(window.hwnd(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
