// The About window's texts from the payload and the text table, and which
// author addresses may be handed to the shell.

#include <gtest/gtest.h>

#include "show/about_texts.h"

namespace kestrel {
namespace {

PayloadStrings Strings(std::string name, std::string about, std::string website) {
    PayloadStrings s;
    s.SaverName = std::move(name);
    s.AboutText = std::move(about);
    s.Website = std::move(website);
    return s;
}

TEST(AboutTextsTest, PayloadTextsReplaceTheDesignedOnesOnlyWhenNotEmpty) {
    const TextTable untranslated;
    EXPECT_EQ(MakeAboutTexts(Strings("Aurora", "By me\r\n2026", "http://example.com"), untranslated),
              (AboutTexts{"About", "Close", "Aurora", "By me\r\n2026", "http://example.com", true}));
    EXPECT_EQ(MakeAboutTexts(Strings("", "", ""), untranslated),
              (AboutTexts{"About", "Close", "Screen Saver", "Version 1.0", "", false}));
    // Shown as stored: no scheme is added to a bare address.
    EXPECT_EQ(MakeAboutTexts(Strings("A", "", "www.example.com"), untranslated).link, "www.example.com");
}

TEST(AboutTextsTest, CaptionsAreTranslatedButThePayloadTextsAreNot) {
    TextTable table;
    table.LoadTextTable("Screen Saver\nAbout=Info\nClose=Schließen\nAurora=Nordlicht\n", "Screen Saver");
    const AboutTexts texts = MakeAboutTexts(Strings("Aurora", "", ""), table);
    EXPECT_EQ(texts.caption, "Info");
    EXPECT_EQ(texts.closeCaption, "Schließen");
    EXPECT_EQ(texts.title, "Aurora");
}

TEST(AboutTextsTest, OnlyWebAndMailAddressesMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com", true},
        {"https://example.com/a?b=c", true},
        {"HTTP://EXAMPLE.COM", true},
        {"mailto:someone@example.com", true},
        {"", false},
        {"www.example.com", false},
        {"http:/example.com", false},
        {" http://example.com", false},
        {"file:///C:/Windows/notepad.exe", false},
        {"C:\\Windows\\notepad.exe", false},
        {"notepad", false},
        {"javascript:alert(1)", false},
        {"\\\\server\\share\\run.bat", false},
    };
    for (const auto& [address, openable] : cases) EXPECT_EQ(IsOpenableAddress(address), openable) << address;
}

}  // namespace
}  // namespace kestrel
