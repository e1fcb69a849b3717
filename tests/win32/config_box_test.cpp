// The configuration box in this process, under Wine: the controls against the
// settings they show, clicks through the real controls, the effect preview on
// the real window, the settings the box gives back when it closes, and the
// main window's configuration mode, which saves them once. The test thread
// is the box's thread; it serves the box's messages while it waits for a
// condition, with a generous deadline.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/memory_registry.h"
#include "gfx/bmp_writer.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/test_files.h"
#include "trans/catalogue.h"
#include "win32/host/main_window.h"
#include "win32/imaging/sample_pictures.h"
#include "win32/platform/win_temp_folder_host.h"
#include "win32/ui/config_box.h"
#include "win32/ui/config_controls.h"
#include "win32/ui/transition_preview.h"

namespace kestrel::win32 {
namespace {

// Drives the configuration box on this thread through its real controls and checks several things:
// the settings it shows, the rules its clicks follow, and the settings it gives back on closing.
// It also covers its banner, pages and size, and the effect preview's pixels. Through the main
// window, it checks a configuration run that saves each setting once. Because the box lives on the
// test thread, waits go through PumpUntil, which serves the thread's messages and checks its
// condition after each round. kDeadline bounds each wait to a minute, after which PumpUntil
// reports failure instead of hanging.
constexpr auto kDeadline = std::chrono::seconds(60);

// Empties the queue before each check so the condition sees the effect of every message handled so
// far; between rounds it waits at most 20 ms, or less if input arrives. Returns true as soon as
// the condition holds, false once the deadline has passed.
bool PumpUntil(const std::function<bool()>& until) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (until()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool ItemChecked(HWND list, int index) {
    // The state image index sits in bits 12 to 15 of the item state; with list view check boxes,
    // index 2 means checked and 1 unchecked.
    return ((SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK) &
             LVIS_STATEIMAGEMASK) >>
            12) == 2;
}

std::wstring WindowTitle(HWND window) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    return title;
}

COLORREF PixelAt(HWND window, int x, int y) {
    // Reads through the window's screen device context, so it sees what was last painted there.
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

// COLORREF holds only red, green and blue, so the alpha is dropped.
COLORREF Rgb(Pixel32 pixel) { return RGB(PixelR(pixel), PixelG(pixel), PixelB(pixel)); }

class ConfigBoxTest : public ::testing::Test {
protected:
    ConfigBoxTest() {
        strings.SaverName = "Kestrel config box";
        // Two melodies and an own playlist allowed, so the sound page and its playlist choices
        // exist unless a test changes these before calling params().
        header.MelodyCount = 2;
        header.AllowOwnPlaylist = true;
    }

    // No button callbacks; a test that needs them builds its ConfigBoxParams itself.
    ConfigBoxParams params() { return ConfigBoxParams{header, strings, extras, texts, banner, screen, {}}; }

    // Clicks a control the way the mouse does, then serves the box's messages.
    static void Click(HWND control) {
        SendMessageW(control, BM_CLICK, 0, 0);
        // A condition already true means one round of the queue, so whatever the click posted is
        // handled before the next check.
        PumpUntil([] { return true; });
    }

    PayloadHeader header;
    PayloadStrings strings;
    SettingsExtras extras;
    TextTable texts;
    Bitmap32 banner;  // none
    testing::FakeScreen screen;
};

TEST_F(ConfigBoxTest, ControlsShowTheEffectiveSettingsWithTheirCaptions) {
    // Values off the defaults, and one outside its control's range, so each control shows that it
    // read the header.
    header.Seconds = 100;
    header.Stretch = 3;
    header.DisplayOrder = 1;
    header.Loop = false;
    header.EffectSpeed = 7;
    header.ExitKeyboard = false;
    header.Mute = true;
    strings.Effect = "\x03\x01";
    texts.load("Screen Saver\r\nAbout=Info\r\nseconds=Sekunden", kTextTableSection);

    ConfigBox box(params());
    EXPECT_EQ(WindowTitle(box.hwnd()), std::wstring(strings.SaverName.begin(), strings.SaverName.end()));
    EXPECT_EQ(box.controls().seconds.edit().text(), L"60") << "limited to the spin edit's range";
    EXPECT_TRUE(box.controls().size.radio(kSizeNone).checked());
    EXPECT_FALSE(box.controls().size.radio(kSizeResize).checked());
    EXPECT_TRUE(box.controls().position.radio(1).checked());
    EXPECT_TRUE(box.controls().positionGroup.enabled());
    EXPECT_TRUE(box.controls().position.radio(0).enabled());
    EXPECT_TRUE(box.controls().order.radio(1).checked());
    EXPECT_FALSE(box.controls().repeatPlaylist.checked());
    EXPECT_TRUE(box.controls().mute.checked());
    EXPECT_FALSE(box.controls().exits[static_cast<size_t>(ExitBox::Keyboard)].checked());
    EXPECT_TRUE(box.controls().exits[static_cast<size_t>(ExitBox::Escape)].checked());
    EXPECT_TRUE(box.controls().builtInPlaylist.checked());
    EXPECT_EQ(SendMessageW(box.controls().speed.hwnd(), TBM_GETPOS, 0, 0), 7);

    HWND list = box.controls().effects.hwnd();
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kEffectCount);
    for (int i = 0; i < kEffectCount; ++i) EXPECT_EQ(ItemChecked(list, i), i == 0 || i == 2) << i;
    wchar_t name[64] = {};
    LVITEMW item{};
    item.pszText = name;
    item.cchTextMax = 64;
    // Item 119 is compared with catalogue entry 119, so the list keeps the catalogue's order well
    // past its start.
    SendMessageW(list, LVM_GETITEMTEXTW, 119, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(name), std::wstring(kEffectCatalogue[119].name.begin(), kEffectCatalogue[119].name.end()));

    EXPECT_EQ(box.controls().about.text(), L"Info...");
    EXPECT_EQ(box.controls().secondsLabel.text(), L"Sekunden");
    EXPECT_EQ(box.controls().size.radio(kSizeResize).text(), L"&Resize to fit screen *");
    EXPECT_EQ(box.controls().close.text(), L"Close");
    // Every page is present when no header flag hides one.
    EXPECT_EQ(box.tabs().size(), kConfigPageCount);
    EXPECT_FALSE(box.controls().website.visible()) << "no web site";
    // The fixture's banner is empty, so no banner window is made.
    EXPECT_EQ(box.bannerWindow(), nullptr);

    // The page controls are numbered in tab order, the preview among them.
    EXPECT_EQ(GetDlgCtrlID(box.controls().durationGroup.hwnd()), 100);
    EXPECT_EQ(GetDlgCtrlID(box.controls().seconds.edit().hwnd()), 102);
    EXPECT_EQ(GetDlgCtrlID(box.preview().hwnd()), 122);
    EXPECT_EQ(GetDlgCtrlID(box.controls().disableDualMonitor.hwnd()), 144);
}

TEST_F(ConfigBoxTest, TheDualMonitorGroupShowsOnlyWithTwoMonitorsOrMore) {
    for (const size_t monitors : {1u, 2u, 3u}) {
        SCOPED_TRACE(monitors);
        // Each pass fakes the given number of 800x600 monitors before building a fresh box.
        screen.monitorList.assign(monitors, Rect::FromSize(800, 600));
        ConfigBox box(params());
        EXPECT_EQ(box.controls().dualMonitorGroup.visible(), monitors >= 2);
        EXPECT_EQ(box.controls().disableDualMonitor.visible(), monitors >= 2);
        EXPECT_EQ(box.controls().dualMonitorGroup.text(), L"Dual Monitor Support") << "its title is never translated";
    }
}

// The box as the show's logic drives it: made from the settings the read
// handed over, and giving the controls' values back into them once closed.
TEST_F(ConfigBoxTest, ClicksFollowTheRulesAndClosingGivesEverySettingBack) {
    ShowData data;
    data.payload.header = header;
    data.payload.header.Stretch = 3;
    data.payload.header.DisplayOrder = 1;
    data.payload.header.EffectSpeed = 7;
    data.payload.header.ExitKeyboard = false;
    data.payload.strings = strings;
    data.payload.strings.Effect = "\x03\x01";
    ConfigBoxController controller(screen, {});
    // The controller's order: captions first, then the settings from the read, then the box is
    // made for configuration.
    controller.renameControls(texts);
    controller.showSettings(data);
    controller.startConfiguration({});
    ConfigBox& box = *controller.box();

    Click(box.controls().size.radio(kSizeResize).hwnd());
    // After Resize, the position buttons are disabled along with their group.
    EXPECT_FALSE(box.controls().positionGroup.enabled());
    EXPECT_FALSE(box.controls().position.radio(1).enabled());
    Click(box.controls().order.radio(2).hwnd());
    Click(box.controls().selectNone.hwnd());
    EXPECT_FALSE(ItemChecked(box.controls().effects.hwnd(), 0));
    // Unchecking every exit box leaves the last one clicked checked.
    for (const ExitBox exit : {ExitBox::MouseMove, ExitBox::MouseButton, ExitBox::Escape})
        Click(box.controls().exits[static_cast<size_t>(exit)].hwnd());
    // ExitKeyboard was already off, so once MouseMove and MouseButton are unchecked the click on
    // Escape, the last box still checked, leaves it checked.
    EXPECT_TRUE(box.controls().exits[static_cast<size_t>(ExitBox::Escape)].checked());
    EXPECT_FALSE(box.controls().exits[static_cast<size_t>(ExitBox::MouseMove)].checked());
    Click(box.controls().startOnDesktop.hwnd());
    // Typed text is set directly; it reaches the settings when the box closes, giving Seconds 12
    // below.
    SetWindowTextW(box.controls().seconds.edit().hwnd(), L"12");

    // Posted rather than sent, so the close arrives through the loop that controller.run() serves.
    PostMessageW(box.hwnd(), WM_CLOSE, 0, 0);
    controller.run();
    EXPECT_TRUE(box.closed());
    EXPECT_FALSE(IsWindow(box.hwnd()));

    // Writes the closed box's values back into the same ShowData the box was filled from.
    controller.collectSettings(data);
    const PayloadHeader& closed = data.payload.header;
    EXPECT_EQ(closed.Seconds, 12);
    EXPECT_EQ(closed.Stretch, 0) << "the position counts only for sizes that allow one";
    EXPECT_EQ(closed.DisplayOrder, 2);
    EXPECT_TRUE(closed.DesktopStart);
    EXPECT_TRUE(closed.Loop);
    // Select None cleared every effect, giving an empty effect string.
    EXPECT_EQ(data.payload.strings.Effect, "");
    EXPECT_EQ(closed.EffectSpeed, 7);
    EXPECT_FALSE(closed.ExitMouseMove);
    EXPECT_FALSE(closed.ExitMouseButton);
    EXPECT_FALSE(closed.ExitKeyboard);
    EXPECT_TRUE(closed.ExitESC);
    EXPECT_FALSE(data.extras.UseCustomPlaylist);
    EXPECT_FALSE(controller.playMyOwnChecked());
    EXPECT_FALSE(closed.DisableTwoMonitors);
}

// Answers the first message box of this thread: keeps its text and presses
// OK. Polled by a thread timer, which the message box's own loop serves.
struct MessageBoxAnswer {
    // Static, because a timer callback carries no pointer to the test; each test resets answered
    // before use.
    static inline std::wstring text;
    static inline bool answered = false;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND found = nullptr;
        // Looks for the first visible window of this thread with the standard dialog class, which
        // a message box uses; the search stops at the first match.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (!IsWindowVisible(window) || std::wstring(name) != L"#32770") return TRUE;
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found) return;
        // The timer is stopped once the box is found, so the box is answered only once.
        KillTimer(nullptr, id);
        wchar_t message[256] = {};
        GetDlgItemTextW(found, 0xFFFF, message, 256);  // the message box's text
        text = message;
        answered = true;
        // Posted, so the message box's own loop handles OK and closes.
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    }
};

// A button's error cannot unwind through the system: it is shown over the
// box and the box stays open.
TEST_F(ConfigBoxTest, AButtonsErrorIsShownAndTheBoxStaysOpen) {
    ConfigBoxButtons buttons;
    buttons.showAbout = [](HWND) { throw std::runtime_error("the About window cannot be made"); };
    ConfigBox box(ConfigBoxParams{header, strings, extras, texts, banner, screen, buttons});
    box.show();
    MessageBoxAnswer::answered = false;
    // A thread timer every 30 ms; the message box's modal loop serves it while Click is still
    // waiting, so answered is set by the time Click returns.
    SetTimer(nullptr, 0, 30, &MessageBoxAnswer::Tick);
    Click(box.controls().about.hwnd());
    ASSERT_TRUE(MessageBoxAnswer::answered);
    EXPECT_EQ(MessageBoxAnswer::text, L"the About window cannot be made");
    // The exception reached the message box without closing the config box.
    EXPECT_FALSE(box.closed());
    EXPECT_TRUE(IsWindow(box.hwnd()));
}

TEST_F(ConfigBoxTest, EscapeAndAQuitMessageCloseIt) {
    {
        ConfigBox box(params());
        box.show();
        // Escape is the cancel button, which is Close.
        SendMessageW(box.hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(box.closed());
        // The settings are taken when the box closes; the 5 comes from the header the fixture left
        // unchanged.
        EXPECT_EQ(box.state().seconds, 5);
    }
    ConfigBox box(params());
    box.show();
    PostQuitMessage(3);
    // run() closes the box on the quit message and leaves a quit with the same code for the
    // caller's loop.
    box.run();
    EXPECT_TRUE(box.closed());
    EXPECT_EQ(box.state().seconds, 5);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit goes on to the caller's loop";
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ConfigBoxTest, PageFlagsSoundPageAndHeightWithoutBanner) {
    // Two pages hidden, no own playlist allowed and no melodies at all.
    header.HideEffectsTab = true;
    header.HideSoundTab = true;
    header.AllowOwnPlaylist = false;
    header.MelodyCount = 0;
    strings.Website = "example.com";
    ConfigBox box(params());
    EXPECT_EQ(box.tabs(), (std::vector<ConfigPage>{ConfigPage::General, ConfigPage::Position, ConfigPage::Behavior}));
    EXPECT_EQ(SendMessageW(box.controls().pages.hwnd(), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(box.controls().website.visible());
    EXPECT_FALSE(box.controls().ownPlaylist.visible());
    EXPECT_FALSE(box.controls().playlistEditor.visible());
    // With no melodies, the own playlist is the only choice, so it is checked though hidden, and
    // the built-in one is disabled.
    EXPECT_TRUE(box.controls().ownPlaylist.checked()) << "no built-in music";
    EXPECT_FALSE(box.controls().builtInPlaylist.enabled());
    RECT client{};
    GetClientRect(box.hwnd(), &client);
    // Sizes are design units scaled by the box's dpi; without a banner, the banner strip's height
    // is left out.
    EXPECT_EQ(client.bottom, Scale(kConfigBoxHeight - kBannerStripHeight - kLinkRowHeight, box.dpi()));
    EXPECT_EQ(client.right, Scale(kConfigBoxWidth, box.dpi()));
    RECT group{};
    GetWindowRect(box.controls().playlistGroup.hwnd(), &group);
    EXPECT_EQ(group.bottom - group.top, Scale(95, box.dpi()));
}

TEST_F(ConfigBoxTest, BannerIsReadFromThePayloadAndMakesTheBoxTaller) {
    testing::TempDir dir;
    Bitmap32 picture(kBannerWidth, kBannerHeight);
    picture.clear(MakePixel(200, 30, 40));
    PayloadContent content;
    content.strings.SaverName = strings.SaverName;
    content.bannerPicture = EncodeBmp(picture);
    const std::vector<uint8_t> payload = BuildPayload(content);
    std::vector<uint8_t> file(1000, 0x90);  // the runtime before its payload
    file.insert(file.end(), payload.begin(), payload.end());
    const std::filesystem::path payloadPath = dir.path() / "banner.scr";
    testing::WriteFile(payloadPath, file);
    // The payload, after its filler, is written like a program file, and the header is read back
    // from that file.
    header = PayloadFile(payloadPath).header();
    strings.BannerLink = "http://example.com/";

    banner = LoadBannerImage(payloadPath, header);
    ASSERT_EQ(banner.width(), kBannerWidth);
    ASSERT_EQ(banner.height(), kBannerHeight);
    // The top byte is masked off on both sides, so only red, green and blue are compared.
    EXPECT_EQ(banner.at(10, 10) & 0xFFFFFFu, MakePixel(200, 30, 40) & 0xFFFFFFu);

    ConfigBox box(params());
    ASSERT_NE(box.bannerWindow(), nullptr);
    RECT client{};
    GetClientRect(box.hwnd(), &client);
    // With a banner, only the link row is left out of the design height.
    EXPECT_EQ(client.bottom, Scale(kConfigBoxHeight - kLinkRowHeight, box.dpi()));

    // A header that claims more banner than the file holds gives no picture.
    PayloadHeader damaged = header;
    // 1 << 30 bytes, a gigabyte, far past the end of the file.
    damaged.BannerPictureSize = 1 << 30;
    EXPECT_TRUE(LoadBannerImage(payloadPath, damaged).isEmpty());
}

TEST_F(ConfigBoxTest, SelectingAnEffectPlaysItOnThePreviewBetweenTheTwoSamples) {
    ConfigBox box(params());
    box.show();
    // The Effects page, so that the preview is on screen.
    SendMessageW(box.controls().pages.hwnd(), TCM_SETCURSEL, 2, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built and sent by hand for the
    // box to switch pages.
    NMHDR change{box.controls().pages.hwnd(), kIdTabs, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(box.hwnd(), WM_NOTIFY, kIdTabs, reinterpret_cast<LPARAM>(&change));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(box.preview().hwnd()) != FALSE; }));

    // Selecting with the keyboard's way (the selection moves) asks for it.
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Item 0 is selected and focused through LVM_SETITEMSTATE, as moving the selection with the
    // keys does.
    SendMessageW(box.controls().effects.hwnd(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(box.preview().logic().previewRequested());
    // Waits until one run has ended with the second sample due next.
    ASSERT_TRUE(PumpUntil([&] { return box.preview().logic().nextBringsSecond() && !box.preview().running(); }));

    // The first sample is on the preview now; a repaint shows the control's
    // own picture, the second sample.
    HWND preview = box.preview().hwnd();
    EXPECT_EQ(PixelAt(preview, 60, 40), Rgb(MakeFirstSamplePicture().at(60, 40)));
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(PixelAt(preview, 60, 40), Rgb(MakeSecondSamplePicture().at(60, 40)));

    // Closing while a preview runs stops it and still takes the controls.
    box.preview().requestPreview();
    // Waits until the new run has started or its request has been taken, so close() meets a
    // preview in progress or just begun.
    ASSERT_TRUE(PumpUntil([&] { return box.preview().running() || !box.preview().logic().previewRequested(); }));
    box.close();
    EXPECT_TRUE(box.closed());
    // Every effect stays unchecked: the fixture's effect string is empty, and selecting item 0 did
    // not check it.
    EXPECT_EQ(box.state().effects, std::vector<bool>(kEffectCount, false));
}

// The program's configuration mode, as kestrel.scr runs it without
// arguments: the payload's read fills the box, a click changes a setting,
// and closing the box saves every setting exactly once, with the click.
TEST(ConfigurationMode, ClosingTheBoxSavesEverySettingOnce) {
    testing::TempDir dir;
    PayloadContent content;
    content.strings.SaverName = "Kestrel single save";
    content.header.Seconds = 7;
    content.header.MelodyCount = 0;
    const std::vector<uint8_t> payload = BuildPayload(content);
    std::vector<uint8_t> file(1000, 0x90);  // the runtime before its payload
    file.insert(file.end(), payload.begin(), payload.end());
    testing::FakeFiles files{dir.path()};
    // The fake file system reports this file, which holds the payload, as the program's own.
    files.own = dir.path() / "single.scr";
    testing::WriteFile(files.own, file);
    testing::MemoryRegistry store;
    // A stored speed of 9, which the box must show and then save back.
    store.set("\\Software\\Glowmere\\Kestrel single save", "EffectSpeed", 9);
    WinTempFolderHost tempHost;
    MessageLoop loop;
    const std::vector<std::string> arguments;

    // No arguments, so DecideRunMode chooses the configuration run.
    MainWindow main(
        MainWindowContext{nullptr, arguments, DecideRunMode(files.ownPath(), arguments), files, store, tempHost, loop});
    main.start();
    // The box is reached through the main window's config box, which must be a
    // ConfigBoxController.
    auto* controller = dynamic_cast<ConfigBoxController*>(main.configBox());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->box(), nullptr) << "the configuration start shows the box";
    ConfigBox& box = *controller->box();
    EXPECT_EQ(SendMessageW(box.controls().speed.hwnd(), TBM_GETPOS, 0, 0), 9) << "the stored value is shown";
    // Sent, so the click is handled before the close is queued.
    SendMessageW(box.controls().mute.hwnd(), BM_CLICK, 0, 0);
    PostMessageW(box.hwnd(), WM_CLOSE, 0, 0);
    // Runs the program's loop; the posted WM_CLOSE closes the box there, and a quit message is
    // expected to be left afterwards.
    main.showWindow();
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program ends";

    const std::string key = "\\Software\\Glowmere\\Kestrel single save";
    std::vector<std::string> written;
    // Each write must go to this saver's key; the names are collected in the order written.
    for (const testing::MemoryRegistry::Write& write : store.writes) {
        EXPECT_EQ(write.key, key);
        written.push_back(write.name);
    }
    std::vector<std::string> settings;
    for (const SettingDescription& setting : kSettingsTable) settings.emplace_back(setting.name);
    // Comparing the whole list shows that no setting was written twice and none skipped.
    EXPECT_EQ(written, settings) << "every setting, once, in table order";
    EXPECT_EQ(store.get(key, "Mute"), testing::MemoryRegistry::Value(int32_t{1}));
    // 7 comes from the payload, 9 from the store and the Mute 1 from the click.
    EXPECT_EQ(store.get(key, "Seconds"), testing::MemoryRegistry::Value(int32_t{7}));
    EXPECT_EQ(store.get(key, "EffectSpeed"), testing::MemoryRegistry::Value(int32_t{9}));
}

}  // namespace
}  // namespace kestrel::win32
