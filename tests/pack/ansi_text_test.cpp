// Manifest text (UTF-8) to payload text (Windows-1252) and back.

#include <gtest/gtest.h>

#include "ansi_text.h"

namespace kestrel::authoring {
namespace {

TEST(AnsiText, ConvertsWhatTheCodePageHasAndRefusesTheRest) {
    struct Case {
        std::string utf8;
        std::optional<std::string> ansi;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xE9"},  // U+00E9, same number
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},  // euro sign sits at 0x80
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
        {"\xC5\xB8", "\x9F"},                // last of the 0x80..0x9F block
        {"\xE2\x9C\x93", std::nullopt},      // check mark: not in the code page
        {"\xF0\x9F\x98\x80", std::nullopt},  // outside the basic plane
        {"\xC3", std::nullopt},              // cut short
        {"\xC3(", std::nullopt},             // bad continuation
        {"\xFF", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
        if (c.ansi) {
            EXPECT_EQ(AnsiToUtf8(*c.ansi), c.utf8);
        }
    }
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(AnsiText, ApproximationKeepsWhatItCanAndSpellsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"Holiday Show", "Holiday Show"},
        {"caf\xC3\xA9", "caf\xE9"},  // in the code page: kept as it is
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz"},                                             // Łódź: ó is in the code page, Ł and ź are not
        {"\xC5\xA0kofja Lo\xC4\x8Dka", "\x8Akofja Locka"},  // Škofja Loka: Š is in it, č is not
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},  // Москва
        {"\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0", "Shchuka"},                 // Щука
        {"\xE6\xB5\xB7 2024 \xE5\xA4\x8F", "2024"},                      // 海 2024 夏: spaces do not pile up
        {"\xE6\xB5\xB7", ""},
        {"bad\xFF"
         "byte",
         "badbyte"},
        {"tab\there", "tab here"},
    };
    for (const auto& [utf8, ansi] : cases) EXPECT_EQ(AnsiApproximation(utf8), ansi) << utf8;
}

}  // namespace
}  // namespace kestrel::authoring
