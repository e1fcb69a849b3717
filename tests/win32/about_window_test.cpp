// The About window in-process under Wine: its texts from the payload and the
// text table, the link shown or hidden, what a click on the link opens, the
// scroll bar of a long text, and closing.

#include "win32/ui/about_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel::win32 {
namespace {

// Opens the About window with CreateAboutWindow in this process and checks what it shows and does.
// It shows the payload's name, text and web site. Captions are replaced through a text table, or
// left as designed when the payload's texts are empty. The link is hidden without an address, and
// a click passes only web and mail addresses to the opener callback. A long text gets a vertical
// scroll bar, Close or Escape closes the window, and the title uses a bold, larger font. Text
// reads a window's text, cut to 1023 characters.
std::wstring Text(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// Builds payload strings holding just the three texts the About window reads.
PayloadStrings Strings(std::string name, std::string about, std::string website) {
    PayloadStrings s;
    s.SaverName = std::move(name);
    s.AboutText = std::move(about);
    s.Website = std::move(website);
    return s;
}

// A modeless About window for one test, destroyed at its end.
class AboutWindowTest : public ::testing::Test {
protected:
    HWND Open(const PayloadStrings& strings, const TextTable& table = {}) {
        // The opener is replaced by a callback that records each address, so no browser starts and
        // the test can see whether a click passed the address on.
        window = CreateAboutWindow(nullptr, strings, table,
                                   [this](HWND, const std::string& address) { opened.push_back(address); });
        return window;
    }
    void TearDown() override {
        // Some tests destroy the window themselves, so it is destroyed here only if it still
        // exists.
        if (window && IsWindow(window)) DestroyWindow(window);
    }
    HWND item(int id) const { return GetDlgItem(window, id); }
    void clickLink() {
        // The notification a link control sends on a click, built by hand and sent to the window
        // so its own handler runs without a mouse.
        NMHDR click{item(kAboutLinkId), static_cast<UINT_PTR>(kAboutLinkId), static_cast<UINT>(NM_CLICK)};
        SendMessageW(window, WM_NOTIFY, kAboutLinkId, reinterpret_cast<LPARAM>(&click));
    }

    HWND window = nullptr;
    std::vector<std::string> opened;
};

TEST_F(AboutWindowTest, ShowsThePayloadTextsAndTranslatedCaptions) {
    TextTable table;
    table.load("Screen Saver\nAbout=Info\nClose=Fertig\n", "Screen Saver");
    ASSERT_NE(Open(Strings("Aurora & Co", "Made by me", "http://example.com/aurora"), table), nullptr);
    // The table changes the caption and the Close button; the title's text keeps its ampersand as
    // the payload holds it.
    EXPECT_EQ(Text(window), L"Info");
    EXPECT_EQ(Text(item(kAboutCloseId)), L"Fertig");
    EXPECT_EQ(Text(item(kAboutTitleId)), L"Aurora & Co");
    EXPECT_EQ(Text(item(kAboutTextId)), L"Made by me");
    EXPECT_TRUE(IsWindowVisible(item(kAboutLinkId)));
    EXPECT_NE(Text(item(kAboutLinkId)).find(L"http://example.com/aurora"), std::wstring::npos);
    // The Close button has the keyboard, and Enter presses it.
    EXPECT_EQ(GetFocus(), item(kAboutCloseId));
    // DM_GETDEFID gives the default button's id in its low word.
    EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), kAboutCloseId);
    // The program's icon (the test program has none: the picture may stay
    // empty, but the control is there).
    EXPECT_NE(item(kAboutIconId), nullptr);
}

TEST_F(AboutWindowTest, EmptyPayloadTextsKeepTheDesignedOnesAndHideTheLink) {
    // With all three texts empty, the window keeps the texts it was designed with.
    ASSERT_NE(Open(Strings("", "", "")), nullptr);
    EXPECT_EQ(Text(window), L"About");
    EXPECT_EQ(Text(item(kAboutCloseId)), L"Close");
    EXPECT_EQ(Text(item(kAboutTitleId)), L"Screen Saver");
    EXPECT_EQ(Text(item(kAboutTextId)), L"Version 1.0");
    EXPECT_FALSE(IsWindowVisible(item(kAboutLinkId)));
    clickLink();
    EXPECT_TRUE(opened.empty());
}

TEST_F(AboutWindowTest, TheLinkOpensOnlyWebAndMailAddresses) {
    ASSERT_NE(Open(Strings("A", "", "https://example.com/a")), nullptr);
    clickLink();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
    // The fixture holds one window, so the first is destroyed before the second is opened into the
    // same member.
    DestroyWindow(window);

    opened.clear();
    ASSERT_NE(Open(Strings("A", "", "C:\\Windows\\system32\\calc.exe")), nullptr);
    // A path that is neither a web nor a mail address is still shown, but a click on it is not
    // passed on.
    EXPECT_TRUE(IsWindowVisible(item(kAboutLinkId)));  // shown as stored
    clickLink();
    EXPECT_TRUE(opened.empty());
}

TEST_F(AboutWindowTest, ALongTextScrollsAndAShortOneHasNoScrollBar) {
    ASSERT_NE(Open(Strings("A", "One short line.", "")), nullptr);
    EXPECT_EQ(GetWindowLongW(item(kAboutTextId), GWL_STYLE) & WS_VSCROLL, 0);
    DestroyWindow(window);

    std::string longText;
    // Forty copies of a 55-character sentence, 2200 characters in all, far more than the box shows
    // at once.
    for (int i = 0; i < 40; ++i) longText += "A line of the author's text that wraps inside the box. ";
    ASSERT_NE(Open(Strings("A", longText, "")), nullptr);
    EXPECT_NE(GetWindowLongW(item(kAboutTextId), GWL_STYLE) & WS_VSCROLL, 0);
    // Word-wrapped: many lines, none wider than the box.
    EXPECT_GT(SendMessageW(item(kAboutTextId), EM_GETLINECOUNT, 0, 0), 5);
    // No horizontal scroll bar, because the lines wrap instead.
    EXPECT_EQ(GetWindowLongW(item(kAboutTextId), GWL_STYLE) & WS_HSCROLL, 0);
}

TEST_F(AboutWindowTest, CloseAndEscapeCloseTheWindow) {
    for (int command : {kAboutCloseId, IDCANCEL}) {
        ASSERT_NE(Open(Strings("A", "", "")), nullptr);
        // Both the Close button's id and IDCANCEL, the command Escape sends in a dialog, must
        // destroy the window.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindow(window)) << command;
    }
}

TEST_F(AboutWindowTest, UsesTheShellDialogFontAndABoldLargerTitle) {
    ASSERT_NE(Open(Strings("A", "", "")), nullptr);
    LOGFONTW dialogFont{}, titleFont{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof dialogFont, &dialogFont);
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(item(kAboutTitleId), WM_GETFONT, 0, 0)), sizeof titleFont,
               &titleFont);
    EXPECT_EQ(titleFont.lfWeight, FW_BOLD);
    // lfHeight may be negative, meaning a character height, so the sizes are compared by absolute
    // value.
    EXPECT_GT(std::abs(titleFont.lfHeight), std::abs(dialogFont.lfHeight));
    EXPECT_EQ(std::wstring(titleFont.lfFaceName), std::wstring(dialogFont.lfFaceName));
}

}  // namespace
}  // namespace kestrel::win32
