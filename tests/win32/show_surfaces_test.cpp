// The show's windows under Wine: the display over a DIB section with its
// update brackets, the presentation bar's place and buttons, and the windows
// over the other monitors (picture forms and blank covers).
#include <windows.h>
// The common controls header needs windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "show/presentation.h"
#include "win32/platform/display_surface_window.h"
#include "win32/ui/monitor_window.h"
#include "win32/ui/presentation_bar.h"
#include "win32/ui/second_monitor_window.h"

namespace kestrel::win32 {
namespace {

// Dispatches this thread's messages for 100 ms, waiting up to 5 ms whenever the queue is empty, so
// posted and paint messages are handled before a pixel is read.
void Pump() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// A plain visible top-level window to put the show's children on.
struct HostWindow {
    // WS_CLIPCHILDREN keeps the static control's own painting off the show's child windows.
    HWND window;
    HostWindow(int width, int height) {
        window = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostWindow() { DestroyWindow(window); }
};

// Reads the screen pixel through the window's DC. The mask drops the top byte, so the value
// compares with RGB().
COLORREF PixelOf(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel & 0xFFFFFF;
}

// Writes memory only, and nothing shows until a repaint.
void FillBitmap(Bitmap32& bitmap, Pixel32 pixel) {
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) bitmap.at(x, y) = pixel;
}

TEST(DisplaySurfaceWindowTest, PaintsFromItsBitmapOnlyWhenAskedAndNeverInsideAnUpdate) {
    HostWindow host(120, 80);
    DisplaySurfaceWindow surface(host.window, RECT{0, 0, 120, 80});
    // The bitmap is made the same size as the window.
    surface.resizeBitmap(120, 80);
    ASSERT_EQ(surface.bitmap().width(), 120);
    EXPECT_EQ(surface.bitmap().at(5, 5), MakePixel(0, 0, 0)) << "a new bitmap is opaque black";
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(surface.window(), SW_SHOWNA);
    surface.repaint();
    Pump();
    EXPECT_EQ(PixelOf(surface.window(), 60, 40), RGB(0, 0, 0));

    // Writing the bitmap shows nothing by itself.
    FillBitmap(surface.bitmap(), MakePixel(255, 0, 0));
    Pump();
    EXPECT_EQ(PixelOf(surface.window(), 60, 40), RGB(0, 0, 0));

    // Inside a bracket not even the system's request paints; nested brackets
    // hold until the outermost ends.
    surface.beginUpdate();
    // Two begins: the first end below leaves one bracket open, so neither the system's paint nor
    // repaint() may draw.
    surface.beginUpdate();
    InvalidateRect(surface.window(), nullptr, FALSE);
    UpdateWindow(surface.window());
    surface.endUpdate();
    surface.repaint();
    Pump();
    EXPECT_EQ(PixelOf(surface.window(), 60, 40), RGB(0, 0, 0));
    surface.endUpdate();
    // After the outermost end, repaint draws the red bitmap.
    surface.repaint();
    Pump();
    EXPECT_EQ(PixelOf(surface.window(), 60, 40), RGB(255, 0, 0));

    // The canvas reads what the window shows.
    Bitmap32 shot(10, 10);
    // The 10 by 10 shot's far corner (9, 9) must be red.
    surface.canvas().snapshot(shot);
    EXPECT_EQ(shot.at(9, 9), MakePixel(255, 0, 0));
}

TEST(DisplaySurfaceWindowTest, RepaintingAnAreaPaintsThatAreaAlone) {
    HostWindow host(120, 80);
    DisplaySurfaceWindow surface(host.window, RECT{0, 0, 120, 80});
    surface.resizeBitmap(100, 80);  // narrower than the window
    ShowWindow(surface.window(), SW_SHOWNA);
    FillBitmap(surface.bitmap(), MakePixel(255, 0, 0));
    surface.repaint();
    Pump();
    ASSERT_EQ(PixelOf(surface.window(), 60, 40), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(surface.window(), 110, 40), RGB(0, 0, 0)) << "beyond the bitmap the window is black";

    FillBitmap(surface.bitmap(), MakePixel(0, 255, 0));
    // Rect's right and bottom are exclusive, so only 10..29 by 10..19 turns green. Column 30 and
    // the middle stay red, though the whole bitmap is now green.
    surface.repaintArea(Rect{10, 10, 30, 20});
    Pump();
    EXPECT_EQ(PixelOf(surface.window(), 10, 10), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(surface.window(), 29, 19), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(surface.window(), 30, 19), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(surface.window(), 60, 40), RGB(255, 0, 0));
}

TEST(PresentationBarTest, ScalesTheBarAroundItsCentreAndKeepsTheGapToTheBottom) {
    // On 1024 x 768 the bar is 193 x 41. Its left edge is (1024 - 193) / 2 = 415.5, kept as 415,
    // and its bottom sits 20 above 768.
    const Rect logical = PresPanelRect(Rect{0, 0, 1024, 768});
    ASSERT_EQ(logical, (Rect{415, 707, 608, 748}));
    struct Case {
        int dpi;
        Rect expected;
    };
    // 193 x 41 and the 20-pixel gap, each times dpi / 96, rounded.
    for (const Case& c : {Case{96, {415, 707, 608, 748}}, Case{120, {391, 692, 632, 743}},
                          Case{144, {366, 676, 656, 738}}, Case{192, {318, 646, 704, 728}}}) {
        // At 120 dpi the width is 193 * 120 / 96 = 241.25, so 241, the height 51 and the gap 25.
        // Around the centre 511.5 that gives 391..632, with bottom 768 - 25 = 743 and top 692.
        const Rect scaled = ScalePresPanelRect(logical, c.dpi);
        EXPECT_EQ(scaled, c.expected) << c.dpi;
        EXPECT_EQ(scaled.width(), MulDiv(193, c.dpi, 96)) << c.dpi;
        EXPECT_EQ(768 - scaled.bottom, MulDiv(20, c.dpi, 96)) << c.dpi;
    }
}

TEST(PresentationBarTest, EachButtonRunsItsActionAndThePanelReportsItsRealPlace) {
    HostWindow host(1024, 768);
    std::vector<PresAction> ran;
    PresentationBarWindow bar(host.window, 96, [&](PresAction action) { ran.push_back(action); });
    PresentationControls controls = bar.controls();
    // The bar's windows are made on first use. This check comes before any use, and visible() on
    // the next line is the first.
    EXPECT_FALSE(bar.created()) << "a show that never uses the bar never makes its windows";
    EXPECT_FALSE(controls.panel.visible()) << "hidden until the mouse moves";
    EXPECT_TRUE(bar.created());
    EXPECT_FALSE(controls.play.enabled()) << "a presentation starts playing";
    controls.panel.setBounds(PresPanelRect(Rect{0, 0, 1024, 768}));
    EXPECT_EQ(controls.panel.bounds(), (Rect{415, 707, 608, 748}));
    // The hints window does not exist until the panel is first shown.
    EXPECT_EQ(bar.hints(), nullptr) << "the hints wait until the bar shows";
    controls.panel.setVisible(true);
    EXPECT_TRUE(controls.panel.visible());
    ASSERT_NE(bar.hints(), nullptr);
    // One hint per button, five in all.
    EXPECT_EQ(SendMessageW(bar.hints(), TTM_GETTOOLCOUNT, 0, 0), 5);
    wchar_t hint[32] = L"";
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bar.panel();
    tool.uId = reinterpret_cast<UINT_PTR>(bar.button(PresAction::Next));
    tool.lpszText = hint;
    // TTM_GETTEXTW takes the buffer length in wParam and finds the tool by its window and id.
    SendMessageW(bar.hints(), TTM_GETTEXTW, sizeof(hint) / sizeof(hint[0]), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(hint, L"Next");

    // Play is enabled so that all five clicks run an action.
    controls.play.setEnabled(true);
    const std::vector<PresAction> all = {PresAction::Play, PresAction::Pause, PresAction::Back, PresAction::Next,
                                         PresAction::Close};
    // BM_CLICK is handled before SendMessageW returns, so the actions are recorded in click order.
    for (PresAction action : all) SendMessageW(bar.button(action), BM_CLICK, 0, 0);
    EXPECT_EQ(ran, all);

    // A disabled action does nothing.
    ran.clear();
    controls.pause.setEnabled(false);
    SendMessageW(bar.button(PresAction::Pause), BM_CLICK, 0, 0);
    EXPECT_TRUE(ran.empty());

    // The buttons lie inside the bar, left to right.
    RECT previous{};
    for (PresAction action : all) {
        RECT rect{};
        GetWindowRect(bar.button(action), &rect);
        // Maps the screen rectangle into panel coordinates. Each button must start at or after the
        // previous one's right edge and fit within 193 x 41.
        MapWindowPoints(HWND_DESKTOP, bar.panel(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_GE(rect.left, previous.right);
        EXPECT_LE(rect.right, 193);
        EXPECT_LE(rect.bottom, 41);
        previous = rect;
    }
}

// The primary monitor's scale changes while the show runs: the bar and its
// buttons take the new DPI, placed again by core.
TEST(PresentationBarTest, TakesANewDpiWhenThePrimaryMonitorsScaleChanges) {
    HostWindow host(1024, 768);
    PresentationBarWindow bar(host.window, 96, [](PresAction) {});
    PresentationControls controls = bar.controls();
    const Rect logical = PresPanelRect(Rect{0, 0, 1024, 768});
    controls.panel.setBounds(logical);
    ASSERT_EQ(controls.panel.bounds(), logical);

    // The new DPI takes effect when core sets the bounds again, here from the same logical
    // rectangle.
    bar.setDpi(192);
    controls.panel.setBounds(logical);
    EXPECT_EQ(controls.panel.bounds(), ScalePresPanelRect(logical, 192));
    RECT close{};
    GetWindowRect(bar.button(PresAction::Close), &close);
    MapWindowPoints(HWND_DESKTOP, bar.panel(), reinterpret_cast<POINT*>(&close), 2);
    // In panel coordinates at 192 dpi, Close must be 64 wide and start at 300.
    EXPECT_EQ(close.right - close.left, 64) << "the buttons are scaled too";
    EXPECT_EQ(close.left, 300);
}

// The bar is mouse only: after a click on a button, Space (or any key) does
// not press it again, and the keyboard focus is back with the show's window.
TEST(PresentationBarTest, AClickedButtonTakesNoKeyboard) {
    HostWindow host(1024, 768);
    std::vector<PresAction> ran;
    PresentationBarWindow bar(host.window, 96, [&](PresAction action) { ran.push_back(action); });
    bar.controls().panel.setVisible(true);
    SetFocus(host.window);
    HWND next = bar.button(PresAction::Next);

    // The click arrives as raw mouse messages, so the button handles it as a real press.
    SendMessageW(next, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(next, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(ran, std::vector<PresAction>{PresAction::Next}) << "the click did not press Next";
    EXPECT_NE(GetFocus(), next) << "the button kept the keyboard focus";

    bar.controls().panel.setVisible(false);
    for (HWND button : {next, bar.button(PresAction::Back)}) {
        // The key lParam holds repeat count 1 and scan code 0x39. The key-up also sets bits 30 and
        // 31, the previous-state and transition flags.
        SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        SendMessageW(button, WM_CHAR, L' ', 0x00390001);
        SendMessageW(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    }
    // Anything the keys posted is handled before ran is checked.
    Pump();
    EXPECT_EQ(ran, std::vector<PresAction>{PresAction::Next}) << "Space pressed a button";
}

TEST(SecondMonitorWindowTest, CoversTheMonitorBorderlessWithADisplayOfItsSize) {
    HostWindow owner(10, 10);
    // The owner takes the foreground, so the later check can see that it keeps it.
    SetForegroundWindow(owner.window);
    const Rect monitor{40, 30, 240, 130};
    SecondMonitorWindow form(owner.window, monitor, L"Second");
    RECT rect{};
    GetWindowRect(form.window(), &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 130);
    // Neither a caption nor a sizing frame is allowed.
    EXPECT_EQ(GetWindowLongPtrW(form.window(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    // 240 - 40 by 130 - 30 gives a display of 200 by 100, the monitor's size.
    EXPECT_EQ(form.display().bitmap().width(), 200);
    EXPECT_EQ(form.display().bitmap().height(), 100);
    EXPECT_FALSE(IsWindowVisible(form.window())) << "hidden until its picture is on its display";

    FillBitmap(form.display().bitmap(), MakePixel(0, 0, 255));
    // The form is shown only once its picture is in the bitmap.
    form.show();
    EXPECT_TRUE(IsWindowVisible(form.window()));
    EXPECT_NE(GetForegroundWindow(), form.window()) << "the show's main window keeps the focus";
    Pump();
    // The cast reaches the display's window so its pixel can be read.
    auto& display = static_cast<DisplaySurfaceWindow&>(form.display());
    EXPECT_EQ(PixelOf(display.window(), 100, 50), RGB(0, 0, 255));
}

TEST(MonitorCoverWindowTest, CoversItsMonitorInTheWindowColour) {
    HostWindow owner(10, 10);
    SetForegroundWindow(owner.window);
    // A monitor left of the primary one, and one on the screen the test
    // can read pixels from.
    for (const Rect& monitor : {Rect{-300, 20, -100, 120}, Rect{40, 30, 240, 130}}) {
        SCOPED_TRACE(monitor.left);
        MonitorCoverWindow cover(owner.window, monitor, RGB(200, 30, 40), L"Cover");
        RECT rect{};
        GetWindowRect(cover.window(), &rect);
        EXPECT_EQ((Rect{rect.left, rect.top, rect.right, rect.bottom}), monitor);
        EXPECT_EQ(GetWindowLongPtrW(cover.window(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
        // Unlike the picture form, a cover is visible as soon as it is constructed.
        EXPECT_TRUE(IsWindowVisible(cover.window()));
        EXPECT_NE(GetForegroundWindow(), cover.window()) << "the show's main window keeps the focus";
        Pump();
        // Pixels are read only for the monitor that lies on the readable screen.
        if (monitor.left >= 0) {
            EXPECT_EQ(PixelOf(cover.window(), 100, 50), RGB(200, 30, 40));
        }
    }
}

}  // namespace
}  // namespace kestrel::win32
