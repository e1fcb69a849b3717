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
    table.load("Screen Saver\nAbout=Info\nClose=Schließen\nAurora=Nordlicht\n", "Screen Saver");
    const AboutTexts texts = MakeAboutTexts(Strings("Aurora", "", ""), table);
    EXPECT_EQ(texts.caption, "Info");
    EXPECT_EQ(texts.closeCaption, "Schließen");
    EXPECT_EQ(texts.title, "Aurora");
}

TEST(AboutTextsTest, OnlyWebAndMailAddressesMayBeOpened) {
    // What the shell is given for each address from the payload; "" when nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com", "http://example.com"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        // Authors write web addresses without a scheme: they open as web pages.
        {"www.example.com", "http://www.example.com"},
        {"example.com/gallery", "http://example.com/gallery"},
        {"notepad", "http://notepad"},
        {"", ""},
        {"http:/example.com", ""},
        {" http://example.com", ""},
        {"www.example.com /c calc", ""},
        {"file:///C:/Windows/notepad.exe", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"javascript:alert(1)", ""},
        {"\\\\server\\share\\run.bat", ""},
        {"/usr/bin/xterm", ""},
    };
    for (const auto& [address, opened] : cases) {
        EXPECT_EQ(OpenableAddress(address).value_or(""), opened) << address;
        EXPECT_EQ(IsOpenableAddress(address), *opened != 0) << address;
    }
}

}  // namespace
}  // namespace kestrel
