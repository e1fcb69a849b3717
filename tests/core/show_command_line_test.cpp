/*
 * Checks how the saver's command line is read. The switch letter comes from the first argument,
 * and the run mode is chosen first from the program file's extension and only then from that
 * letter. Integers are parsed in decimal or hex forms, and the window handle after /p or /a is
 * read with different fallbacks. Each test runs a table of cases through one function and prints
 * the input when a case fails.
 */
#include "show/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using Args = std::vector<std::string>;

// The letter is the argument's second character, upper-cased, whatever the first character is, so
// "xa" gives "A". A one-character argument, an empty one or no argument at all gives "". Only one
// byte is kept, so "/é" yields the first byte of its UTF-8 form.
TEST(SwitchLetterTest, KeepsOnlyTheLetterAfterTheSwitchCharacter) {
    const struct {
        Args args;
        std::string letter;
    } cases[] = {
        {{"/s"}, "S"}, {{"-S"}, "S"}, {{"/S:0"}, "S"}, {{"/c:1234"}, "C"}, {{"/p", "1234"}, "P"}, {{"xa"}, "A"},
        {{"c"}, ""},   {{""}, ""},    {{}, ""},        {{"/é"}, "\xC3"},   {{"/1"}, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(switchLetter(c.args), c.letter) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

// An .exe extension, compared without regard to case, wins over every argument and gives the
// presentation. Otherwise /s, /p and /a pick their modes even with a ":0" suffix or no number, and
// anything else opens the configuration box, including a letter without a switch character. Only
// the extension of the last path part counts.
TEST(DecideRunModeTest, ChoosesByExtensionThenLetter) {
    const struct {
        const char* file;
        Args args;
        RunMode mode;
    } cases[] = {
        {"C:\\x\\show.scr", {"/s"}, RunMode::MainSaver},
        {"C:\\x\\show.scr", {"-S:0"}, RunMode::MainSaver},
        {"C:\\x\\show.scr", {"/p", "77"}, RunMode::Preview},
        {"C:\\x\\show.scr", {"/p"}, RunMode::Preview},
        {"C:\\x\\show.scr", {"/a", "77"}, RunMode::PasswordSet},
        {"C:\\x\\show.scr", {}, RunMode::ConfigBox},
        {"C:\\x\\show.scr", {"/c"}, RunMode::ConfigBox},
        {"C:\\x\\show.scr", {"/c:1234"}, RunMode::ConfigBox},
        {"C:\\x\\show.scr", {"/x"}, RunMode::ConfigBox},
        {"C:\\x\\show.scr", {"c"}, RunMode::ConfigBox},
        {"C:\\x\\show.scr", {"s"}, RunMode::ConfigBox},
        // An .EXE copy ignores its command line.
        {"C:\\x\\show.exe", {"/s"}, RunMode::Presentation},
        {"C:\\x\\show.EXE", {"/p", "77"}, RunMode::Presentation},
        {"C:\\x\\show.eXe", {}, RunMode::Presentation},
        {"show.exe", {"/c"}, RunMode::Presentation},
        // Only the last extension counts.
        {"C:\\x\\show.exe.scr", {"/s"}, RunMode::MainSaver},
        {"C:\\x.exe\\show", {"/s"}, RunMode::MainSaver},
        {"C:\\x\\showexe", {}, RunMode::ConfigBox},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideRunMode(c.file, c.args), c.mode) << c.file << " " << (c.args.empty() ? "" : c.args[0]);
    }
}

// An optional sign, decimal digits, or hex after "$" or "0x" are accepted. Hex is read as 32 bits,
// so 0XFFFFFFFF wraps to -1 while 0x100000000 is rejected. Blanks on either side, a trailing
// character or a bare prefix reject the whole text.
TEST(ParseIntegerTest, AcceptsWholeIntegersOnly) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"1234", 1234},
        {"-5", -5},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$1F", 31},
        {"0x1f", 31},
        {"0XFFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

// /p gives no handle unless an integer follows it, while /a falls back to 0. Both accept whatever
// ParseInteger accepts, such as hex.
TEST(WindowHandleArgumentTest, PreviewHasNoneWithoutAnIntegerPasswordFallsBackToZero) {
    EXPECT_EQ(PreviewParentHandle(Args{"/p", "655"}), 655);
    EXPECT_EQ(PreviewParentHandle(Args{"/p"}), std::nullopt);
    EXPECT_EQ(PreviewParentHandle(Args{"/p", "window"}), std::nullopt);
    EXPECT_EQ(PreviewParentHandle(Args{"/p", ""}), std::nullopt);

    EXPECT_EQ(PasswordParentHandle(Args{"/a", "655"}), 655);
    EXPECT_EQ(PasswordParentHandle(Args{"/a", "0xab"}), 0xAB);
    EXPECT_EQ(PasswordParentHandle(Args{"/a"}), 0);
    EXPECT_EQ(PasswordParentHandle(Args{"/a", "window"}), 0);
}

}  // namespace
}  // namespace kestrel
