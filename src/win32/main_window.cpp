#include "win32/main_window.h"

#include <exception>
#include <stdexcept>

#include "win32/ansi_text.h"
#include "win32/cursor.h"
#include "win32/payload_failure.h"
#include "win32/preview_picture.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kMainWindowClass[] = L"KestrelMainWindow";
constexpr wchar_t kPanelClass[] = L"KestrelPanel";

// The two system-wide hot keys held while the program runs, so that
// PrintScreen and Ctrl+Alt+PrintScreen do nothing over the show.
constexpr int kHotKeyPrintScreen = 1;
constexpr int kHotKeyCtrlAltPrintScreen = 2;

// The placeholder configuration panel and its buttons.
constexpr int kConfigPanelWidth = 360;
constexpr int kConfigPanelHeight = 140;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;

// A panel passes its buttons' commands on to the window it sits on.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return SendMessageW(GetParent(window), message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance, WNDPROC MainWindowProc) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW mainClass{};
    mainClass.cbSize = sizeof(mainClass);
    mainClass.lpfnWndProc = MainWindowProc;
    mainClass.hInstance = instance;
    mainClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    mainClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    mainClass.lpszClassName = kMainWindowClass;
    WNDCLASSEXW panelClass{};
    panelClass.cbSize = sizeof(panelClass);
    panelClass.lpfnWndProc = PanelProc;
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panelClass.lpszClassName = kPanelClass;
    if (!RegisterClassExW(&mainClass) || !RegisterClassExW(&panelClass))
        throw std::runtime_error("the main window class cannot be registered");
    registered = true;
}

HWND CreateChild(const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width, int height,
                 HWND parent, int id) {
    HWND child = CreateWindowExW(0, windowClass, text, WS_CHILD | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

}  // namespace

MainWindow::MainWindow(MainWindowContext context) : context_(context), title_(kDefaultTitle) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses(instance, WindowProc);
    const std::wstring caption = AnsiToWide(title_);
    // Owned by the hidden application window: no task-bar button of its own.
    window_ = CreateWindowExW(0, kMainWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, context_.application, nullptr, instance, this);
    if (!window_) throw std::runtime_error("the main window cannot be created");

    // show: the configuration box replaces this placeholder panel.
    CfgBox = CreateChild(kPanelClass, L"", WS_CLIPCHILDREN, 0, 0, kConfigPanelWidth, kConfigPanelHeight, window_, 0);
    CreateChild(L"STATIC", L"This screen saver has no settings to change yet.", WS_VISIBLE | SS_LEFT, 16, 20,
                kConfigPanelWidth - 32, 40, CfgBox, 0);
    CreateChild(L"BUTTON", L"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                kConfigPanelWidth - 2 * (kButtonWidth + 12), kConfigPanelHeight - kButtonHeight - 14, kButtonWidth,
                kButtonHeight, CfgBox, IDOK);
    CreateChild(L"BUTTON", L"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kConfigPanelWidth - kButtonWidth - 12,
                kConfigPanelHeight - kButtonHeight - 14, kButtonWidth, kButtonHeight, CfgBox, IDCANCEL);
}

MainWindow::~MainWindow() {
    if (window_) DestroyWindow(window_);
}

void MainWindow::CreateScreenSaver() {
    ScreenSaver = std::make_unique<TScreenSaver>(ScreenSaverContext{
        window_, context_.application, windowState_, {CfgBox}, context_.args, context_.userStore, context_.files});
    // The stored values of the main window's component.
    ScreenSaver->AutoEnable = false;
    ScreenSaver->ConfigurationBoxStyle = TConfigBoxStyle::cbsPanel;
    ScreenSaver->ConfigurationBoxPanel = CfgBox;
    ScreenSaver->OnMainSaverActive = [this](TScreenSaver&) { flags_.MainSaverActive = true; };
    ScreenSaver->OnPreviewActive = [this](TScreenSaver&) {
        flags_.PreviewActive = true;
        flags_.MainSaverActive = true;
    };
    ScreenSaver->OnConfigBoxActive = [this](TScreenSaver&) { ScreenSaverConfigBoxActive(); };
    ScreenSaver->Loaded();
}

void MainWindow::FormCreate() {
    CreateScreenSaver();
    mode_ = DecideRunMode(context_.files.ownPath(), context_.args);
    if (mode_ == RunMode::Presentation) {
        ScreenSaver->ActivateMainSaver();
        flags_.PresentationMode = true;
        // show: the presentation panel goes to the bottom centre here.
        SetCursorShown(false);
    } else {
        ScreenSaver->DispatchCommandLine();
        flags_.PresentationMode = false;
    }
    // No task-bar button in any mode: the application window is a tool window.
    if (context_.application) SetWindowLongPtrW(context_.application, GWL_EXSTYLE, WS_EX_TOOLWINDOW);

    if (flags_.MainSaverActive && flags_.PreviewActive)
        PreviewStart();
    else if (flags_.MainSaverActive)
        ShowStart();
    else
        ConfigStart();

    hotKeysRegistered_ = RegisterHotKey(window_, kHotKeyPrintScreen, 0, VK_SNAPSHOT) != FALSE;
    hotKeysRegistered_ =
        (RegisterHotKey(window_, kHotKeyCtrlAltPrintScreen, MOD_CONTROL | MOD_ALT, VK_SNAPSHOT) != FALSE) ||
        hotKeysRegistered_;
}

bool MainWindow::ReadData(bool configMode) {
    // Every error on the way ends in the one failure path, whatever raised
    // it (a short read, a bad magic, a count that cannot be allocated).
    try {
        PayloadFile file(context_.files.ownPath());
        Payload payload;
        payload.header = file.header();
        payload.fileSize = file.fileSize();
        payload.strings = file.readStrings();
        SetTitle(payload.strings.SaverName);
        // show: the stored settings are merged into the header here.
        if (!configMode) {
            payload.items = file.readItems();
            payload.masks = file.readMasks();
            payload.enterSounds = file.readEnterSounds();
            payload.melodies = file.readMelodies();
        }
        payload_ = std::move(payload);
        return true;
    } catch (const std::exception&) {
        ShowPayloadFailure(title_);
        RequestQuit(kExitPayloadFailure);
        return false;
    }
}

void MainWindow::SetTitle(const std::string& title) {
    title_ = title;
    const std::wstring caption = AnsiToWide(title);
    SetWindowTextW(window_, caption.c_str());
    if (context_.application) SetWindowTextW(context_.application, caption.c_str());
}

void MainWindow::ShowStart() {
    if (!ReadData(false)) return;
    if (flags_.PresentationMode && !payload_->header.PresentationAllowed) RequestQuit(kExitOk);
    // show: core's TSSWindow starts the show here (music, first item, slide
    // timer); its input rule becomes the loop's hook.
    context_.loop.setHook([this](const MSG& message) { return InputHook(message); });
}

void MainWindow::PreviewStart() {
    // show: core's LoadPreviewImage takes this over.
    const std::filesystem::path tempFolder = GetTempFolder(context_.tempHost);
    previewPicture_ = LoadPreviewPicture(context_.files.ownPath(), tempFolder);
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::ScreenSaverConfigBoxActive() {
    // show: the configuration box reads its settings into its controls here.
    ReadData(true);
}

void MainWindow::ConfigStart() {
    // show: the configuration box's own start (effect preview, playlist
    // controls) runs here.
}

bool MainWindow::InputHook(const MSG& message) {
    if (flags_.ShowSuspended) return false;
    // show: core's exit rules replace this: for now Escape ends the show.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        FinishScreenSaver(true);
        return true;
    }
    return false;
}

void MainWindow::FinishScreenSaver(bool exitRequested) {
    if (exitRequested) {
        flags_.ShowSuspended = true;
        if (ScreenSaver && !ScreenSaver->VerifyPassword()) exitRequested = false;
        flags_.ShowSuspended = false;
    }
    if (!exitRequested) return;
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

void MainWindow::FormClose() {
    if (closed_) return;
    closed_ = true;
    ShowWindow(window_, SW_HIDE);
    context_.loop.clearHook();
    SetCursorShown(true);
    // Restores the window procedure, the system keys and the cursor.
    ScreenSaver.reset();
    // show: the show's clean-up, exit link, settings and exit banner follow.
    RequestQuit(kExitOk);
}

void MainWindow::FormDestroy() {
    if (hotKeysRegistered_) {
        UnregisterHotKey(window_, kHotKeyPrintScreen);
        UnregisterHotKey(window_, kHotKeyCtrlAltPrintScreen);
        hotKeysRegistered_ = false;
    }
}

void MainWindow::Show() {
    int command = SW_SHOWNORMAL;
    switch (windowState_) {
        case FormWindowState::Maximized:
            command = SW_SHOWMAXIMIZED;
            break;
        case FormWindowState::Minimized:
            command = SW_SHOWMINNOACTIVE;
            break;
        case FormWindowState::Normal:
            break;
    }
    // Embedded in another window, the preview shows without taking the focus.
    if (flags_.PreviewActive && GetParent(window_)) command = SW_SHOWNA;
    ShowWindow(window_, command);
    if (command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE) SetForegroundWindow(window_);
    UpdateWindow(window_);
}

void MainWindow::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    if (previewPicture_ && !previewPicture_->isEmpty()) {
        // Stretched to the window; the picture's aspect is not kept.
        const Bitmap32& picture = *previewPicture_;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = static_cast<LONG>(picture.strideBytes() / 4);
        info.bmiHeader.biHeight = -picture.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, picture.width(), picture.height(), picture.row(0),
                      &info, DIB_RGB_COLORS, SRCCOPY);
    } else if (!flags_.MainSaverActive) {
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    } else {
        // The show's window is black.
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window_, &paint);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creating = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        creating->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_COMMAND:
            // The placeholder configuration panel's buttons close the box.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                SendMessageW(window_, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        case WM_CLOSE:
            FormClose();
            return 0;
        case WM_DESTROY:
            FormDestroy();
            ScreenSaver.reset();
            // Destroyed from outside (the preview's host window went away):
            // nothing is left to show, so the program ends.
            if (!closed_) {
                closed_ = true;
                RequestQuit(kExitOk);
            }
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
