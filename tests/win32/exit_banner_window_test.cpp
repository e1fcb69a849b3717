// The exit banner's window in-process under Wine: borderless at the given
// place, the picture over a white background, and how a click, the close
// mark and the close keys end it.

#include "win32/ui/exit_banner_window.h"

#include <gtest/gtest.h>

#include "window_script.h"

namespace kestrel::win32 {
namespace {

using testing::WindowScript;

// Its size equals the picture's 200 × 100, so the picture's pixels map one to one onto the
// window's client area.
constexpr Rect kBounds{40, 30, 240, 130};  // 200 × 100

// Red on the left half, fully transparent on the right half.
Bitmap32 Picture() {
    Bitmap32 picture(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) picture.at(x, y) = x < 100 ? MakePixel(255, 0, 0) : MakePixel(0, 0, 255, 0);
    return picture;
}

// Packs client coordinates into the low and high words, as mouse messages carry them.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Posted rather than sent, so both messages wait in the queue until the banner's own message loop
// handles them, press before release.
void ClickAt(HWND window, int x, int y) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, At(x, y));
}

class ExitBannerWindowTest : public ::testing::Test {
protected:
    // Resetting before and after keeps a script left over from one test from acting on another
    // test's window.
    void SetUp() override { WindowScript::reset(); }
    void TearDown() override { WindowScript::reset(); }
};

TEST_F(ExitBannerWindowTest, ABorderlessWindowAtItsPlaceShowingThePictureOverWhite) {
    const Bitmap32 picture = Picture();
    // The script runs on the window titled "Exit Banner" while ShowExitBannerWindow is still
    // showing it. GetWindowRect reports the outer rectangle in screen coordinates, so it matches
    // kBounds only if no frame was added.
    WindowScript::OnWindow(L"Exit Banner", [](HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ((Rect{r.left, r.top, r.right, r.bottom}), kBounds);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        // (50, 60) lies in the red left half; (150, 60) lies in the transparent right half, where
        // the white background shows through.
        EXPECT_EQ(GetPixel(dc, 50, 60), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 150, 60), RGB(255, 255, 255));
        ReleaseDC(window, dc);
        // Without this close, ShowExitBannerWindow would not return and the test would hang.
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(ShowExitBannerWindow(picture, kBounds, true), ExitBannerClose::Closed);
    EXPECT_EQ(WindowScript::missed(), L"");
}

TEST_F(ExitBannerWindowTest, HowItWasClosed) {
    // At 96 DPI the mark for a 200-pixel width spans x 170–191 and y 8–29, so its centre is (180,
    // 18).
    const RECT mark = ExitBannerCloseMark(200, 96);
    struct Case {
        const char* name;
        std::function<void(HWND)> close;
        ExitBannerClose expected;
    };
    // (50, 50) is well left of the close mark, so this click lands on the picture and is the only
    // case that reports PictureClicked.
    const Case cases[] = {
        {"a click on the picture", [](HWND w) { ClickAt(w, 50, 50); }, ExitBannerClose::PictureClicked},
        {"a click on the close mark",
         [&](HWND w) { ClickAt(w, (mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2); },
         ExitBannerClose::Closed},
        {"Escape", [](HWND w) { PostMessageW(w, WM_COMMAND, IDCANCEL, 0); }, ExitBannerClose::Closed},
        {"Alt+F4", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, ExitBannerClose::Closed},
    };
    const Bitmap32 picture = Picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowScript::OnWindow(L"Exit Banner", c.close);
        // A fresh script is set before each show, since each case's window is closed by its own
        // action.
        EXPECT_EQ(ShowExitBannerWindow(picture, kBounds, false), c.expected);
        EXPECT_EQ(WindowScript::missed(), L"");
    }
}

TEST(ExitBannerCloseMarkTest, TwentyOnePixelsEightFromTheTopNineFromTheRight) {
    // At 96 DPI: 21 pixels wide, 8 from the top, 9 from the right, so for a width of 342 it spans
    // x 312–333 and y 8–29.
    const RECT at96 = ExitBannerCloseMark(342, 96);
    EXPECT_EQ(at96.left, 342 - 9 - 21);
    EXPECT_EQ(at96.top, 8);
    EXPECT_EQ(at96.right, 342 - 9);
    EXPECT_EQ(at96.bottom, 8 + 21);
    // At 192 DPI the size and the margin double: 42 wide, ending 18 from the right.
    const RECT at192 = ExitBannerCloseMark(342, 192);
    EXPECT_EQ(at192.right - at192.left, 42);
    EXPECT_EQ(at192.right, 342 - 18);
}

}  // namespace
}  // namespace kestrel::win32
