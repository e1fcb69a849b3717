#include "win32/host/screen_saver_component.h"

#include <memory>

#include "show/command_line.h"
#include "win32/host/message_loop.h"

namespace kestrel::win32 {

namespace {

// The window properties of the hook: its component while hooked, and the
// form's own procedure, which stays for as long as the hook's procedure may
// still be called.
constexpr wchar_t kHookProperty[] = L"KestrelScreenSaverHook";
constexpr wchar_t kFormProcProperty[] = L"KestrelScreenSaverHook.FormProc";

using PwdChangePasswordProc = DWORD(WINAPI*)(LPCSTR registryKey, HWND parent, DWORD reserved1, DWORD reserved2);
using VerifyScreenSavePwdProc = BOOL(WINAPI*)(HWND parent);

struct LibraryDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// A library from a full path only: a bare name would let the search order
// pick up a file of that name from the current or the program's folder.
LibraryHandle LoadSystemLibrary(const std::wstring& fullPath) {
    if (fullPath.empty()) return nullptr;
    return LibraryHandle(LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

template <class Proc>
Proc Export(const LibraryHandle& library, const char* name) {
    return library ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library.get(), name))) : nullptr;
}

HWND DisplayPropertiesWindow() { return FindWindowW(nullptr, kDisplayPropertiesCaption); }

HWND WindowFromHandleValue(int32_t value) {
    // Window handles carry 32 significant bits and sign-extend.
    return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

// The owner's children shrink with the window into the preview.
struct ScaleChildren {
    HWND parent;
    double ratio;
};

BOOL CALLBACK ScaleChild(HWND child, LPARAM param) {
    const auto& scale = *reinterpret_cast<ScaleChildren*>(param);
    if (GetParent(child) != scale.parent) return TRUE;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, scale.parent, reinterpret_cast<POINT*>(&rect), 2);
    const auto scaled = [&](LONG value) { return static_cast<int>(value * scale.ratio + 0.5); };
    SetWindowPos(child, nullptr, scaled(rect.left), scaled(rect.top), scaled(rect.right - rect.left),
                 scaled(rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

}  // namespace

ScreenSaverComponent::ScreenSaverComponent(ScreenSaverContext context) : context_(std::move(context)) {
    if (context_.configPanel) ShowWindow(context_.configPanel, SW_HIDE);
}

ScreenSaverComponent::~ScreenSaverComponent() {
    unhookWindow();
    if (switchLetter() == "C") {
        if (HWND display = DisplayPropertiesWindow()) EnableWindow(display, TRUE);
    }
    setScreenSaverRunning(false);
    ShowCursor(TRUE);
}

std::string ScreenSaverComponent::switchLetter() const { return kestrel::switchLetter(context_.args); }

void ScreenSaverComponent::hideApplicationWindow() {
    // The application window is ours; looking it up by its caption could
    // find another program's window of the same title.
    if (context_.application) ShowWindow(context_.application, SW_HIDE);
}

void ScreenSaverComponent::setScreenSaverRunning(bool running) {
    BOOL previous = FALSE;
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

std::wstring ScreenSaverComponent::systemLibraryPath(const wchar_t* name) const {
    const std::filesystem::path folder = context_.files.systemFolder();
    if (folder.empty()) return {};
    return (folder / name).wstring();
}

void ScreenSaverComponent::dispatchCommandLine() {
    const std::string letter = switchLetter();
    if (letter == "P")
        activatePreview();
    else if (letter == "S")
        activateMainSaver();
    else if (letter == "A")
        activatePasswordSet();
    else
        activateConfigBox();
}

void ScreenSaverComponent::activatePreview() {
    hideApplicationWindow();
    if (context_.application) SetWindowLongPtrW(context_.application, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    const std::optional<int32_t> handle = PreviewParentHandle(context_.args);
    HWND parent = handle ? WindowFromHandleValue(*handle) : nullptr;
    // A number that names no window is treated like no number: a child of
    // nothing could never be seen or closed.
    if (parent && IsWindow(parent)) {
        HWND form = context_.form;
        const LONG_PTR parentStyle = GetWindowLongPtrW(parent, GWL_STYLE);
        SetWindowLongPtrW(form, GWL_STYLE, parentStyle | WS_CHILD | WS_DISABLED);
        SetWindowLongPtrW(form, GWL_EXSTYLE, GetWindowLongPtrW(parent, GWL_EXSTYLE));
        SetParent(form, parent);
        // The form takes the screen's size first, so that its children
        // shrink with it from their full-screen places.
        const int width = GetSystemMetrics(SM_CXSCREEN);
        SetWindowPos(form, nullptr, 0, 0, width, GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        if (width > 0) {
            ScaleChildren scale{form, static_cast<double>(kPreviewWidth) / width};
            EnumChildWindows(form, ScaleChild, reinterpret_cast<LPARAM>(&scale));
        }
        SetWindowPos(form, nullptr, 0, 0, kPreviewWidth, kPreviewHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    if (onPreviewActive) onPreviewActive();
}

void ScreenSaverComponent::activateMainSaver() {
    hideApplicationWindow();
    setScreenSaverRunning(true);
    ShowCursor(FALSE);
    HWND form = context_.form;
    context_.windowState = FormWindowState::Maximized;
    // Borderless.
    LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                    WS_BORDER | WS_DLGFRAME);
    SetWindowLongPtrW(form, GWL_STYLE, style | WS_POPUP);
    LONG_PTR exStyle = GetWindowLongPtrW(form, GWL_EXSTYLE);
    exStyle &= ~static_cast<LONG_PTR>(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    SetWindowLongPtrW(form, GWL_EXSTYLE, exStyle);
    SetWindowPos(form, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Maximising a borderless window covers its monitor; place it on the
    // primary one first.
    SetWindowPos(form, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    hookWindow();
    if (onMainSaverActive) onMainSaverActive();
}

void ScreenSaverComponent::activateConfigBox() {
    HWND form = context_.form;
    if (HWND panel = context_.configPanel) {
        RECT panelRect{};
        GetWindowRect(panel, &panelRect);
        const int width = panelRect.right - panelRect.left;
        const int height = panelRect.bottom - panelRect.top;
        SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // A dialog border: fixed size, caption and system menu.
        LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
        style &= ~static_cast<LONG_PTR>(WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
        SetWindowLongPtrW(form, GWL_STYLE, style | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME);
        SetWindowLongPtrW(form, GWL_EXSTYLE, GetWindowLongPtrW(form, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        // Centred on the primary monitor's work area.
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        SetWindowPos(form, nullptr, work.left + (work.right - work.left - frameWidth) / 2,
                     work.top + (work.bottom - work.top - frameHeight) / 2, frameWidth, frameHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    context_.windowState = FormWindowState::Normal;
    // Opened from the display settings ("/c"): they wait until the box closes.
    if (switchLetter() == "C") {
        if (HWND display = DisplayPropertiesWindow()) {
            EnableWindow(display, FALSE);
            SetForegroundWindow(display);
        }
    }
    if (onConfigBoxActive) onConfigBoxActive();
}

void ScreenSaverComponent::activatePasswordSet() {
    hideApplicationWindow();
    context_.windowState = FormWindowState::Minimized;
    if (context_.application) SetWindowLongPtrW(context_.application, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    HWND parent = WindowFromHandleValue(PasswordParentHandle(context_.args));
    // Missing on systems that keep no screen-saver password of their own:
    // then there is nothing to change.
    const LibraryHandle library = LoadSystemLibrary(systemLibraryPath(L"MPR.DLL"));
    if (const auto change = Export<PwdChangePasswordProc>(library, "PwdChangePasswordA"))
        change("SCRSAVE", parent, 0, 0);
    RequestQuit(0);
}

bool ScreenSaverComponent::verifyPassword() {
    HWND foreground = GetForegroundWindow();
    ShowCursor(TRUE);
    if (switchLetter() != "S") return true;
    try {
        const std::unique_ptr<StoreKey> key = context_.userStore.openKey("Control Panel\\Desktop");
        if (!key || !key->valueExists("ScreenSaveUsePassword")) return true;
        if (key->readNumber("ScreenSaveUsePassword") == 0) return true;
    } catch (const StoreError&) {
        // Not a number: no password.
        return true;
    }
    const LibraryHandle library = LoadSystemLibrary(systemLibraryPath(L"PASSWORD.CPL"));
    const auto verify = Export<VerifyScreenSavePwdProc>(library, "VerifyScreenSavePwd");
    if (!verify) return true;
    if (verify(foreground) == 0) {
        ShowCursor(FALSE);
        return false;
    }
    return true;
}

// The hook replaces the window's procedure and passes on everything but the
// one command it refuses. (The common controls' subclassing would do the
// same, but its library is not otherwise needed before the first picture.)
void ScreenSaverComponent::hookWindow() {
    if (hooked_ || !context_.form) return;
    if (!SetPropW(context_.form, kHookProperty, this)) return;
    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(context_.form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScreenSaverComponent::HookProc));
    if (previous == 0 && GetLastError() != 0) {
        RemovePropW(context_.form, kHookProperty);
        return;
    }
    previousProc_ = reinterpret_cast<WNDPROC>(previous);
    SetPropW(context_.form, kFormProcProperty, reinterpret_cast<HANDLE>(previous));
    hooked_ = true;
}

void ScreenSaverComponent::unhookWindow() {
    if (!hooked_) return;
    // Put back only over our own procedure: whoever replaced it since keeps
    // calling ours, which then passes everything on to the form's.
    if (GetWindowLongPtrW(context_.form, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ScreenSaverComponent::HookProc)) {
        SetWindowLongPtrW(context_.form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        RemovePropW(context_.form, kFormProcProperty);
    }
    RemovePropW(context_.form, kHookProperty);
    hooked_ = false;
}

LRESULT CALLBACK ScreenSaverComponent::HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* self = static_cast<ScreenSaverComponent*>(GetPropW(window, kHookProperty)))
        return self->hookedWindowProc(window, message, wParam, lParam);
    // Unhooked under another procedure: only a go-between now.
    const auto formProc = reinterpret_cast<WNDPROC>(GetPropW(window, kFormProcProperty));
    if (message == WM_NCDESTROY) RemovePropW(window, kFormProcProperty);
    if (!formProc) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(formProc, window, message, wParam, lParam);
}

LRESULT ScreenSaverComponent::hookedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system asks the foreground window before it starts the screen
    // saver; refusing keeps it from starting another one over this show.
    // Only the exact command: other values with the same high bits pass.
    if (message == WM_SYSCOMMAND && wParam == SC_SCREENSAVE) return 0;
    const WNDPROC previous = previousProc_;
    if (message == WM_NCDESTROY) unhookWindow();
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace kestrel::win32
