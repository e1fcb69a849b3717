/*
 * Checks two Windows helpers against the live desktop. WinTaskbar's hide and showWithoutActivating
 * are tried on the window of class Shell_TrayWnd. WinDesktopWallpaper's setDeskWallpaper is
 * checked against what SystemParametersInfoW reports afterwards. The taskbar test leaves the
 * taskbar visible or hidden as it found it. The wallpaper test writes an 8 by 6 bitmap into a
 * temporary folder and sets it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "gfx/bitmap32.h"
#include "gfx/bmp_writer.h"
#include "support/test_files.h"
#include "win32/platform/win_desktop_wallpaper.h"
#include "win32/platform/win_taskbar.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WinTaskbarTest, ShowingAgainRestoresWhatHidingChanged) {
    // The system's taskbar, or one of ours where the desktop has none.
    HWND own = nullptr;
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    // Without a shell there is no such window, so one of that class is made here. `own` marks it,
    // so that only a window made here is destroyed at the end.
    if (!taskbar) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Shell_TrayWnd";
        RegisterClassExW(&windowClass);
        own = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 100, 30,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
        taskbar = own;
    }
    ASSERT_NE(taskbar, nullptr);
    const bool wasVisible = IsWindowVisible(taskbar);
    HWND show = CreateWindowExW(0, L"STATIC", L"show", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // The foreground is read back after asking for `show`, since SetForegroundWindow may be
    // refused. Each pass then checks that showing the taskbar left the foreground where it was.
    SetForegroundWindow(show);
    HWND foreground = GetForegroundWindow();

    // Both starting states are tried. After hide, showWithoutActivating must restore the
    // visibility the taskbar had before, not simply show it.
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "a visible taskbar" : "a hidden taskbar");
        ShowWindow(taskbar, visible ? SW_SHOWNA : SW_HIDE);
        WinTaskbar bar;
        bar.hide();
        EXPECT_FALSE(IsWindowVisible(taskbar));
        bar.showWithoutActivating();
        EXPECT_EQ(IsWindowVisible(taskbar) != FALSE, visible);
        EXPECT_EQ(GetForegroundWindow(), foreground);
    }

    // Puts the taskbar back as the test found it, whichever pass ran last.
    ShowWindow(taskbar, wasVisible ? SW_SHOWNA : SW_HIDE);
    DestroyWindow(show);
    if (own) DestroyWindow(own);
}

TEST(WinDesktopWallpaperTest, TheSystemTakesTheNamedFile) {
    kestrel::testing::TempDir dir;
    const fs::path file = dir / "Screen Saver Wallpaper.bmp";
    WriteBmpFile(file, Bitmap32(8, 6));
    WinDesktopWallpaper().setDeskWallpaper(file);

    wchar_t current[MAX_PATH] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, current, 0));
    // The system's own record of the wallpaper must name exactly the file written, compared as
    // paths.
    EXPECT_EQ(fs::path(current), file);
}

}  // namespace
}  // namespace kestrel::win32
