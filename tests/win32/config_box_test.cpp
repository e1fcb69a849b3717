// The configuration box in this process, under Wine: the controls against the
// settings they show, clicks through the real controls, the effect preview on
// the real window, and the registry values written when the box closes. The
// test thread is the box's thread; it serves the box's messages while it
// waits for a condition, with a generous deadline.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gfx/bmp_writer.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/test_files.h"
#include "trans/catalogue.h"
#include "win32/config_box.h"
#include "win32/config_controls.h"
#include "win32/registry_store.h"
#include "win32/sample_pictures.h"
#include "win32/transition_preview.h"

namespace kestrel::win32 {
namespace {

constexpr auto kDeadline = std::chrono::seconds(60);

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

std::wstring Text(HWND window) { return WindowText(window); }

bool Visible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

bool ItemChecked(HWND list, int index) {
    return ((SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK) &
             LVIS_STATEIMAGEMASK) >>
            12) == 2;
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

COLORREF Rgb(Pixel32 pixel) { return RGB(PixelR(pixel), PixelG(pixel), PixelB(pixel)); }

// Each test gets a show name of its own, and its key is removed afterwards.
class ConfigBoxTest : public ::testing::Test {
protected:
    ConfigBoxTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        strings.SaverName = std::string("Kestrel config box ") + info->name();
        header.MelodyCount = 2;
        header.AllowOwnPlaylist = true;
        deleteKey();
    }
    ~ConfigBoxTest() override { deleteKey(); }

    void deleteKey() {
        const std::wstring path =
            L"Software\\Glowmere\\" + std::wstring(strings.SaverName.begin(), strings.SaverName.end());
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    }

    ConfigBoxParams params() { return ConfigBoxParams{payloadPath, header, strings, extras, texts, store, {}, {}}; }

    // A stored value as the registry holds it.
    std::optional<int32_t> storedNumber(std::string_view name) {
        auto key = store.openKey("\\Software\\Glowmere\\" + strings.SaverName);
        if (!key || !key->valueExists(name)) return std::nullopt;
        return key->readNumber(name);
    }
    std::optional<std::string> storedText(std::string_view name) {
        auto key = store.openKey("\\Software\\Glowmere\\" + strings.SaverName);
        if (!key || !key->valueExists(name)) return std::nullopt;
        return key->readText(name);
    }

    // Clicks a control the way the mouse does, then serves the box's messages.
    static void Click(HWND control) {
        SendMessageW(control, BM_CLICK, 0, 0);
        PumpUntil([] { return true; });
    }

    std::filesystem::path payloadPath;  // no file: no banner
    PayloadHeader header;
    PayloadStrings strings;
    SettingsExtras extras;
    TextTable texts;
    RegistryStore store;
};

TEST_F(ConfigBoxTest, ControlsShowTheEffectiveSettingsWithTheirCaptions) {
    header.Seconds = 100;
    header.Stretch = 3;
    header.DisplayOrder = 1;
    header.Loop = false;
    header.EffectSpeed = 7;
    header.ExitKeyboard = false;
    header.Mute = true;
    strings.Effect = "\x03\x01";
    texts.LoadTextTable("Screen Saver\r\nAbout=Info\r\nseconds=Sekunden", kTextTableSection);

    ConfigBox box(params());
    EXPECT_EQ(Text(box.hwnd()), std::wstring(strings.SaverName.begin(), strings.SaverName.end()));
    EXPECT_EQ(Text(box.control("edSeconds")), L"60") << "limited to the spin edit's range";
    EXPECT_TRUE(IsChecked(box.control("rbSizeNone")));
    EXPECT_FALSE(IsChecked(box.control("rbSizeResize")));
    EXPECT_TRUE(IsChecked(box.control("rbPosRandom")));
    EXPECT_TRUE(IsWindowEnabled(box.control("gbPosition")));
    EXPECT_TRUE(IsWindowEnabled(box.control("rbPosCenter")));
    EXPECT_TRUE(IsChecked(box.control("rbRandom")));
    EXPECT_FALSE(IsChecked(box.control("cbLoop")));
    EXPECT_TRUE(IsChecked(box.control("cbMute")));
    EXPECT_FALSE(IsChecked(box.control("cbExitKeyboard")));
    EXPECT_TRUE(IsChecked(box.control("cbExitEscape")));
    EXPECT_TRUE(IsChecked(box.control("rbPlayBuiltIn")));
    EXPECT_EQ(SendMessageW(box.control("tbEffectSpeed"), TBM_GETPOS, 0, 0), 7);

    HWND list = box.control("lbEffects");
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kEffectCount);
    for (int i = 0; i < kEffectCount; ++i) EXPECT_EQ(ItemChecked(list, i), i == 0 || i == 2) << i;
    wchar_t name[64] = {};
    LVITEMW item{};
    item.pszText = name;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, 119, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(name), std::wstring(kEffectCatalogue[119].name.begin(), kEffectCatalogue[119].name.end()));

    EXPECT_EQ(Text(box.control("btnAbout")), L"Info...");
    EXPECT_EQ(Text(box.control("Label13")), L"Sekunden");
    EXPECT_EQ(Text(box.control("rbSizeResize")), L"&Resize to fit screen *");
    EXPECT_EQ(Text(box.control("btnClose")), L"Close");
    EXPECT_EQ(box.tabs().size(), kConfigPageCount);
    EXPECT_FALSE(Visible(box.control("btnWebsite"))) << "no web site";
    EXPECT_FALSE(Visible(box.control("gbDualMonitor")) && GetSystemMetrics(SM_CMONITORS) < 2);
    EXPECT_EQ(box.control("imgBanner"), nullptr);
}

TEST_F(ConfigBoxTest, ClicksFollowTheRulesAndClosingWritesEverySetting) {
    header.Stretch = 3;
    header.DisplayOrder = 1;
    header.EffectSpeed = 7;
    header.ExitKeyboard = false;
    strings.Effect = "\x03\x01";
    ConfigBox box(params());
    box.show();

    Click(box.control("rbSizeResize"));
    EXPECT_FALSE(IsWindowEnabled(box.control("gbPosition")));
    EXPECT_FALSE(IsWindowEnabled(box.control("rbPosRandom")));
    Click(box.control("rbMixed"));
    Click(box.control("btnSelectNone"));
    EXPECT_FALSE(ItemChecked(box.control("lbEffects"), 0));
    // Unchecking every exit box leaves the last one clicked checked.
    for (const char* name : {"cbExitMouseMove", "cbExitMouseButton", "cbExitEscape"}) Click(box.control(name));
    EXPECT_TRUE(IsChecked(box.control("cbExitEscape")));
    EXPECT_FALSE(IsChecked(box.control("cbExitMouseMove")));
    Click(box.control("cbDesktop"));
    SetWindowTextW(box.control("edSeconds"), L"12");

    PostMessageW(box.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(box.run());
    EXPECT_TRUE(box.closed());
    EXPECT_FALSE(IsWindow(box.hwnd()));

    EXPECT_EQ(storedNumber("Seconds"), 12);
    EXPECT_EQ(storedNumber("Stretch"), 0) << "the position counts only for sizes that allow one";
    EXPECT_EQ(storedNumber("DisplayOrder"), 2);
    EXPECT_EQ(storedNumber("DesktopStart"), 1);
    EXPECT_EQ(storedNumber("Loop"), 1);
    EXPECT_EQ(storedText("Effect"), "");
    EXPECT_EQ(storedNumber("EffectSpeed"), 7);
    EXPECT_EQ(storedNumber("ExitMouseMove"), 0);
    EXPECT_EQ(storedNumber("ExitMouseButton"), 0);
    EXPECT_EQ(storedNumber("ExitKeyboard"), 0);
    EXPECT_EQ(storedNumber("ExitESC"), 1);
    EXPECT_EQ(storedNumber("UseCustomPlaylist"), 0);
    EXPECT_EQ(storedNumber("DisableTwoMonitors"), 0);
}

TEST_F(ConfigBoxTest, EscapeAndAQuitMessageCloseAndSave) {
    {
        ConfigBox box(params());
        box.show();
        // Escape is the cancel button, which is Close.
        SendMessageW(box.hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_TRUE(box.closed());
        EXPECT_TRUE(box.saved());
        EXPECT_EQ(storedNumber("Seconds"), 5);
    }
    deleteKey();
    ConfigBox box(params());
    box.show();
    PostQuitMessage(3);
    EXPECT_TRUE(box.run());
    EXPECT_EQ(storedNumber("Seconds"), 5);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit goes on to the caller's loop";
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ConfigBoxTest, PageFlagsSoundPageAndHeightWithoutBanner) {
    header.HideEffectsTab = true;
    header.HideSoundTab = true;
    header.AllowOwnPlaylist = false;
    header.MelodyCount = 0;
    strings.Website = "example.com";
    ConfigBox box(params());
    EXPECT_EQ(box.tabs(), (std::vector<ConfigPage>{ConfigPage::General, ConfigPage::Position, ConfigPage::Behavior}));
    EXPECT_EQ(SendMessageW(box.control("PageControl"), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(Visible(box.control("btnWebsite")));
    EXPECT_FALSE(Visible(box.control("rbPlayMyOwn")));
    EXPECT_FALSE(Visible(box.control("btnPlaylistEditor")));
    EXPECT_TRUE(IsChecked(box.control("rbPlayMyOwn"))) << "no built-in music";
    EXPECT_FALSE(IsWindowEnabled(box.control("rbPlayBuiltIn")));
    RECT client{};
    GetClientRect(box.hwnd(), &client);
    EXPECT_EQ(client.bottom, Scale(kConfigBoxHeight - kBannerStripHeight - kLinkRowHeight, box.dpi()));
    EXPECT_EQ(client.right, Scale(kConfigBoxWidth, box.dpi()));
    RECT group{};
    GetWindowRect(box.control("gbPlaylist"), &group);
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
    payloadPath = dir.path() / "banner.scr";
    testing::WriteFile(payloadPath, file);
    header = PayloadFile(payloadPath).header();
    strings.BannerLink = "http://example.com/";

    const Bitmap32 banner = LoadBannerImage(payloadPath, header);
    ASSERT_EQ(banner.width(), kBannerWidth);
    ASSERT_EQ(banner.height(), kBannerHeight);
    EXPECT_EQ(banner.at(10, 10) & 0xFFFFFFu, MakePixel(200, 30, 40) & 0xFFFFFFu);

    ConfigBox box(params());
    ASSERT_NE(box.control("imgBanner"), nullptr);
    RECT client{};
    GetClientRect(box.hwnd(), &client);
    EXPECT_EQ(client.bottom, Scale(kConfigBoxHeight - kLinkRowHeight, box.dpi()));

    // A header that claims more banner than the file holds gives no picture.
    PayloadHeader damaged = header;
    damaged.BannerPictureSize = 1 << 30;
    EXPECT_TRUE(LoadBannerImage(payloadPath, damaged).isEmpty());
}

TEST_F(ConfigBoxTest, SelectingAnEffectPlaysItOnThePreviewBetweenTheTwoSamples) {
    ConfigBox box(params());
    box.show();
    // The Effects page, so that the preview is on screen.
    SendMessageW(box.control("PageControl"), TCM_SETCURSEL, 2, 0);
    NMHDR change{box.control("PageControl"), kIdTabs, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(box.hwnd(), WM_NOTIFY, kIdTabs, reinterpret_cast<LPARAM>(&change));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(box.control("ImgPreviewTrans")) != FALSE; }));

    // Selecting with the keyboard's way (the selection moves) asks for it.
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(box.control("lbEffects"), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(box.preview().logic().PreviewRequested);
    ASSERT_TRUE(PumpUntil([&] { return box.preview().logic().PreviewUseSecond && !box.preview().running(); }));

    // The first sample is on the preview now; a repaint shows the control's
    // own picture, the second sample.
    HWND preview = box.control("ImgPreviewTrans");
    EXPECT_EQ(PixelAt(preview, 60, 40), Rgb(MakeFirstSamplePicture().at(60, 40)));
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(PixelAt(preview, 60, 40), Rgb(MakeSecondSamplePicture().at(60, 40)));

    // Closing while a preview runs stops it and still saves.
    box.preview().lbEffectsClick();
    ASSERT_TRUE(PumpUntil([&] { return box.preview().running() || !box.preview().logic().PreviewRequested; }));
    box.close();
    EXPECT_TRUE(box.saved());
}

}  // namespace
}  // namespace kestrel::win32
