#include "win32/host/main_window.h"

#include <exception>
#include <stdexcept>

#include "gfx/color.h"
#include "win32/gdi/window_class.h"
#include "win32/host/input_events.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/window_dpi.h"
#include "win32/ui/about_window.h"
#include "win32/ui/config_box.h"
#include "win32/ui/monitor_window.h"
#include "win32/ui/playlist_window.h"
#include "win32/ui/second_monitor_window.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kMainWindowClass[] = L"KestrelMainWindow";
constexpr wchar_t kPanelClass[] = L"KestrelPanel";

// The two system-wide hot keys held while the program runs, so that
// PrintScreen and Ctrl+Alt+PrintScreen do nothing over the show.
constexpr int kHotKeyPrintScreen = 1;
constexpr int kHotKeyCtrlAltPrintScreen = 2;

// The application was minimised: handled from the queue, after the
// minimising has finished.
constexpr UINT kMsgMinimized = WM_APP + 1;

// The host component's configuration panel (empty).
constexpr int kConfigPanelWidth = 360;
constexpr int kConfigPanelHeight = 140;

void RegisterClasses(HINSTANCE instance, WNDPROC MainWindowProc) {
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterWindowClass({.name = kMainWindowClass,
                              .procedure = MainWindowProc,
                              .cursor = arrow,
                              .icon = LoadIconW(instance, MAKEINTRESOURCEW(1))}) ||
        !RegisterWindowClass(
            {.name = kPanelClass, .cursor = arrow, .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}))
        throw std::runtime_error("the main window class cannot be registered");
}

void PaintPicture(HDC dc, const RECT& client, const Bitmap32& picture) {
    // Stretched to the window; the picture's aspect is not kept.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(picture.strideBytes() / 4);
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, picture.width(), picture.height(), picture.row(0), &info,
                  DIB_RGB_COLORS, SRCCOPY);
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

    // The host component's configuration panel: the configuration box itself
    // is a window of its own (ConfigBox), so the panel stays empty.
    try {
        configPanel_ = CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, kConfigPanelWidth,
                                       kConfigPanelHeight, window_, nullptr, instance, nullptr);
        if (!configPanel_) throw std::runtime_error("the main window cannot be created");
        services_ = std::make_unique<Win32ShowPlatform>(
            ShowPlatformSources{window_, context_.files, context_.userStore, context_.tempHost, *this,
                                [this](PresAction action) { onBarAction(action); }, context_.firstPicture});
        show_ = std::make_unique<kestrel::Show>(services_->platform(), flags_);
    } catch (...) {
        // No destructor runs for a window that was never made whole.
        services_.reset();
        DestroyWindow(window_);
        throw;
    }
}

MainWindow::~MainWindow() {
    context_.loop.clearHook();
    // A transition worker waiting for the main thread is let go before the
    // show waits for it to end.
    if (services_) services_->invoker().shutdown();
    if (show_ && !destroyed_) show_->destroyed();
    destroyed_ = true;
    show_.reset();
    configBox_.reset();
    screenSaver_.reset();
    services_.reset();
    if (window_) DestroyWindow(window_);
}

void MainWindow::createScreenSaver() {
    screenSaver_ = std::make_unique<ScreenSaverComponent>(ScreenSaverContext{
        window_, context_.application, windowState_, configPanel_, context_.args, context_.userStore, context_.files});
    screenSaver_->onMainSaverActive = [this] { flags_.mainSaverActive = true; };
    screenSaver_->onPreviewActive = [this] {
        flags_.previewActive = true;
        flags_.mainSaverActive = true;
    };
    screenSaver_->onConfigBoxActive = [this] {
        // The box is there before the payload's read hands it the settings.
        if (!configBox_)
            configBox_ = std::make_unique<ConfigBoxController>(services_->platform().system.screen, configBoxButtons());
        show_->readForConfigBox();
    };
}

void MainWindow::start() {
    createScreenSaver();
    if (context_.mode == RunMode::Presentation) {
        screenSaver_->activateMainSaver();
        flags_.presentationMode = true;
        services_->cursor().setCursorShown(false);
    } else {
        screenSaver_->dispatchCommandLine();
        flags_.presentationMode = false;
    }
    // No task-bar button in any mode: the application window is a tool window.
    if (context_.application) SetWindowLongPtrW(context_.application, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    // The show's picture covers the primary screen.
    services_->display().resizeBitmap(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (flags_.mainSaverActive && !flags_.previewActive) {
        RECT client{};
        GetClientRect(window_, &client);
        services_->fitToForm(client.right, client.bottom);
        ShowWindow(services_->display().window(), SW_SHOWNA);
    }
    show_->start();
}

void MainWindow::showWindow() {
    // The configuration box is a window of its own; the main window stays
    // hidden and closes when the box has.
    if (!flags_.mainSaverActive) {
        runConfigurationBox();
        return;
    }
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
    if (flags_.previewActive && GetParent(window_)) command = SW_SHOWNA;
    ShowWindow(window_, command);
    if (command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE) SetForegroundWindow(window_);
    UpdateWindow(window_);
    show_->shown();
}

ConfigBoxView* MainWindow::configBox() { return configBox_.get(); }

ConfigBoxButtons MainWindow::configBoxButtons() {
    return {[this](HWND owner) { ShowAboutWindow(owner, show_->data().payload.strings, show_->textTable()); },
            [this](HWND owner) {
                ShowPlaylistEditor(owner, context_.userStore, show_->data().payload.strings.SaverName,
                                   show_->textTable(), title_);
            }};
}

void MainWindow::runConfigurationBox() {
    // The configuration start made and showed the box.
    if (configBox_) configBox_->run();
    show_->closeWindow();
}

void MainWindow::onBarAction(PresAction action) {
    Presentation& bar = show_->presentation();
    switch (action) {
        case PresAction::Play:
            bar.play();
            break;
        case PresAction::Pause:
            bar.pause();
            break;
        case PresAction::Back:
            bar.back();
            break;
        case PresAction::Next:
            bar.next();
            break;
        case PresAction::Close:
            bar.close();
            break;
    }
}

void MainWindow::setColor(Color color) {
    const Color resolved = ResolveColor(color, ReadSystemColors());
    color_ = static_cast<COLORREF>(resolved & 0x00FFFFFF);
    InvalidateRect(window_, nullptr, FALSE);
}

int MainWindow::dpi() const { return WindowDpi(window_); }

void MainWindow::setTitle(std::string_view title) {
    title_ = std::string(title);
    const std::wstring caption = AnsiToWide(title_);
    SetWindowTextW(window_, caption.c_str());
    if (context_.application) SetWindowTextW(context_.application, caption.c_str());
}

void MainWindow::hideWindow() {
    if (window_) ShowWindow(window_, SW_HIDE);
}

void MainWindow::closeWindow() {
    // The window itself goes when the loop has ended: a transition's end or
    // a tick still on its way finds it there, hidden.
    hideWindow();
    win32::RequestQuit(kExitOk);
}

void MainWindow::followPrimaryMonitor(const Rect& monitor) {
    // The window's size change fits the display to it (WM_SIZE).
    SetWindowPos(window_, nullptr, monitor.left, monitor.top, monitor.width(), monitor.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    services_->display().resizeBitmap(monitor.width(), monitor.height());
}

void MainWindow::requestQuit() {
    // After the payload's failure message the program ends with a failure
    // code; otherwise (a presentation the payload does not permit) it is an
    // orderly end.
    win32::RequestQuit(services_->shell().payloadFailureShown() ? kExitPayloadFailure : kExitOk);
}

void MainWindow::installInputHook() {
    context_.loop.setHook([this](const MSG& message) {
        show_->onInput(InputEventFromMessage(message));
        // Every message is dispatched after the hook.
        return false;
    });
}

void MainWindow::removeInputHook() { context_.loop.clearHook(); }

void MainWindow::registerHotKeys() {
    hotKeysRegistered_ = RegisterHotKey(window_, kHotKeyPrintScreen, 0, VK_SNAPSHOT) != FALSE;
    hotKeysRegistered_ =
        (RegisterHotKey(window_, kHotKeyCtrlAltPrintScreen, MOD_CONTROL | MOD_ALT, VK_SNAPSHOT) != FALSE) ||
        hotKeysRegistered_;
}

void MainWindow::unregisterHotKeys() {
    if (!hotKeysRegistered_ || !window_) return;
    UnregisterHotKey(window_, kHotKeyPrintScreen);
    UnregisterHotKey(window_, kHotKeyCtrlAltPrintScreen);
    hotKeysRegistered_ = false;
}

void MainWindow::showPreviewPicture(const Bitmap32* picture) {
    if (picture && !picture->isEmpty())
        previewPicture_ = picture->clone();
    else
        previewPicture_.reset();
    InvalidateRect(window_, nullptr, FALSE);
}

bool MainWindow::verifyPassword() { return !screenSaver_ || screenSaver_->verifyPassword(); }

std::unique_ptr<SecondMonitorForm> MainWindow::createSecondForm(const Rect& monitor) {
    return std::make_unique<SecondMonitorWindow>(context_.application, monitor, AnsiToWide(title_));
}

std::unique_ptr<MonitorCover> MainWindow::createMonitorCover(const Rect& monitor, Color color) {
    const Color resolved = ResolveColor(color, ReadSystemColors());
    // Untitled: a cover is not one of the show's windows to look for.
    return std::make_unique<MonitorCoverWindow>(context_.application, monitor,
                                                static_cast<COLORREF>(resolved & 0x00FFFFFF), std::wstring());
}

void MainWindow::paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    if (previewPicture_) {
        PaintPicture(dc, client, *previewPicture_);
    } else if (!flags_.mainSaverActive) {
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    } else {
        HBRUSH brush = CreateSolidBrush(color_);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    EndPaint(window_, &paint);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<MainWindow>(window, message, lParam);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE) self->window_ = window;
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint();
            return 0;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                PostMessageW(window_, kMsgMinimized, 0, 0);
            } else if (services_) {
                services_->fitToForm(LOWORD(lParam), HIWORD(lParam));
            }
            break;
        case kMsgMinimized:
            if (show_) show_->onMinimized();
            return 0;
        case WM_DPICHANGED:
            if (flags_.mainSaverActive && !flags_.previewActive) {
                // Full screen, the window keeps covering the primary
                // monitor, whose pixels a change of its scale leaves as they
                // are (a new size comes as WM_DISPLAYCHANGE): the suggested
                // rectangle, scaled, would leave part of the monitor
                // uncovered or reach past it. The presentation bar takes the
                // new DPI.
                if (services_) services_->bar().setDpi(HIWORD(wParam));
                if (show_ && flags_.presentationMode) show_->presentation().placePanel();
            } else {
                const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
                SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                             suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case WM_DISPLAYCHANGE:
            // A monitor came or went: the show keeps to the monitors there
            // are. Nothing may unwind through the system from here.
            if (show_) {
                try {
                    show_->onDisplayChange();
                } catch (const std::exception&) {
                }
            }
            break;
        case WM_CLOSE:
            if (show_) show_->closeWindow();
            return 0;
        case WM_DESTROY:
            if (show_ && !destroyed_) show_->destroyed();
            destroyed_ = true;
            screenSaver_.reset();
            // Destroyed from outside (the preview's host window went away):
            // nothing is left to show, so the program ends.
            if (show_ && !show_->closed()) {
                try {
                    show_->close();
                } catch (const std::exception&) {
                }
                win32::RequestQuit(kExitOk);
            }
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
    }
    return DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
