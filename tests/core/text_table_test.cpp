/*
 * Tests how TextTable turns a loaded table text into translations. The cases expect load to keep
 * only key=value lines that follow a bare section-name line, up to an empty line or another
 * section line. They expect translate to give the value for an exact key, or the text itself when
 * no key matches. A parameterized suite checks each parsing rule as one named case, each on a
 * fresh table loaded with kTextTableSection. Later tests cover an empty section name, reloading
 * and clear, and CaptionText, which adds a caption's suffix after translating.
 */
#include "show/text_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// Before any load, translate hands back its input unchanged, line breaks included.
TEST(TextTable, WithoutATableEveryTextIsItself) {
    TextTable table;
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.translate("About"), "About");
    EXPECT_EQ(table.translate("Two\r\nLines"), "Two\r\nLines");
}

// One parsing rule: name labels the generated test, table is the text loaded, and expected is what
// translating english must give.
struct TranslateCase {
    const char* name;
    const char* table;
    const char* english;
    const char* expected;
};

class TranslateInSection : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateInSection, GivesTheTextToShow) {
    const TranslateCase& c = GetParam();
    TextTable table;
    table.load(c.table, kTextTableSection);
    EXPECT_EQ(table.translate(c.english), c.expected);
}

// The lambda names each instance after its case, so a failure reports a name such as
// SectionNameIsNotTrimmed instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateInSection,
    ::testing::Values(
        TranslateCase{"PlainSectionLine", "Screen Saver\r\nAbout=Info\r\n", "About", "Info"},
        TranslateCase{"BracketedSectionIsAnotherSection", "[Screen Saver]\r\nAbout=Info", "About", "About"},
        TranslateCase{"SectionNameIsCaseSensitive", "screen saver\r\nAbout=Info", "About", "About"},
        TranslateCase{"SectionNameIsNotTrimmed", "Screen Saver \r\nAbout=Info", "About", "About"},
        TranslateCase{"KeyBeforeTheFirstSectionIgnored", "About=Info\r\nScreen Saver\r\nClose=Zu", "About", "About"},
        TranslateCase{"KeyAfterTheFirstSectionUsed", "About=Info\r\nScreen Saver\r\nClose=Zu", "Close", "Zu"},
        TranslateCase{"EmptyLineEndsTheSection", "Screen Saver\r\nAbout=Info\r\n\r\nClose=Zu", "Close", "Close"},
        TranslateCase{"KeyBeforeTheEmptyLineKept", "Screen Saver\r\nAbout=Info\r\n\r\nClose=Zu", "About", "Info"},
        TranslateCase{"SectionMayComeBack", "Screen Saver\nA=1\nOther\nB=2\nScreen Saver\nC=3", "C", "3"},
        TranslateCase{"OtherSectionIgnored", "Screen Saver\nA=1\nOther\nB=2\nScreen Saver\nC=3", "B", "B"},
        TranslateCase{"LineFeedBreaks", "Screen Saver\nAbout=Info\nClose=Zu", "Close", "Zu"},
        TranslateCase{"CarriageReturnBreaks", "Screen Saver\rAbout=Info\rClose=Zu", "Close", "Zu"},
        TranslateCase{"MarkInValueBreaksTheLine", "Screen Saver\r\nAbout=Erste#13Zweite", "About", "Erste\r\nZweite"},
        TranslateCase{"LineBreakInTextMatchesMarkInKey", "Screen Saver\r\nTwo#13Lines=Zwei", "Two\r\nLines", "Zwei"},
        TranslateCase{"FirstKeyWins", "Screen Saver\r\nAbout=Eins\r\nAbout=Zwei", "About", "Eins"},
        TranslateCase{"MissingKeyGivesTheText", "Screen Saver\r\nAbout=Info", "Close", "Close"},
        TranslateCase{"KeyIsCaseSensitive", "Screen Saver\r\nabout=Info", "About", "About"},
        TranslateCase{"KeyIsNotTrimmed", "Screen Saver\r\nAbout =Info", "About", "About"},
        TranslateCase{"ValueIsNotTrimmed", "Screen Saver\r\nAbout= Info ", "About", " Info "},
        TranslateCase{"EmptyValueGivesEmptyText", "Screen Saver\r\nseconds=", "seconds", ""},
        TranslateCase{"ValueRunsFromTheFirstEquals", "Screen Saver\r\nA=b=c", "A", "b=c"},
        TranslateCase{"EmptyKey", "Screen Saver\r\n=Leer", "", "Leer"}),
    [](const ::testing::TestParamInfo<TranslateCase>& paramInfo) { return std::string(paramInfo.param.name); });

// With an empty section name, key lines before the section line and after the empty line all
// count: three entries from five lines, the section line itself not becoming one.
TEST(TextTable, EmptySectionNameTakesEveryKeyLine) {
    TextTable table;
    table.load("About=Info\nScreen Saver\nClose=Zu\n\nSpeed=Tempo", "");
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.translate("About"), "Info");
    EXPECT_EQ(table.translate("Close"), "Zu");
    EXPECT_EQ(table.translate("Speed"), "Tempo");
}

// The second load replaces the first table instead of merging with it, so Close, present only in
// the first, falls back to its English text.
TEST(TextTable, LoadingReplacesAndFreeingDropsTheTable) {
    TextTable table;
    table.load("Screen Saver\nAbout=Info\nClose=Zu", kTextTableSection);
    table.load("Screen Saver\nAbout=Neu", kTextTableSection);
    EXPECT_EQ(table.translate("About"), "Neu");
    EXPECT_EQ(table.translate("Close"), "Close");

    table.clear();
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.translate("About"), "About");
}

// The suffixes come from the captions, not the table: About becomes Info plus "...", an
// untranslated caption still gets its suffix, and an empty translation gives an empty caption.
TEST(TextTable, CaptionsGetTheirSuffixAfterTranslation) {
    TextTable table;
    table.load("Screen Saver\nAbout=Info\nseconds=\n&Resize to fit screen=&Anpassen", kTextTableSection);
    const ConfigBoxCaptions& captions = kConfigBoxCaptions;
    EXPECT_EQ(CaptionText(table, captions.aboutButton), "Info...");
    EXPECT_EQ(CaptionText(table, captions.secondsLabel), "");
    EXPECT_EQ(CaptionText(table, captions.resizeToFit), "&Anpassen *");
    EXPECT_EQ(CaptionText(table, captions.resizeIfTooBig), "Resize &only if too big to fit screen *");
    EXPECT_EQ(CaptionText(table, captions.websiteButton), "Website...");
    EXPECT_EQ(CaptionText(table, captions.closeButton), "Close");
}

}  // namespace
}  // namespace kestrel
