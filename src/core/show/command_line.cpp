/*
 * Reads the screen-saver arguments. The run mode comes from the file's extension or from the
 * switch letter. The window handles come from the second argument, read by ParseInteger as signed
 * decimal or as "$"/"0x" hexadecimal into a 32-bit value.
 */
#include "show/command_line.h"

#include <limits>

namespace kestrel {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A letter or digit at or above the base gives -1 like any other character. For example, 'a'
    // in decimal is 10, which is not below 10.
    return value < base ? value : -1;
}

}  // namespace

std::string switchLetter(std::span<const std::string> args) {
    // Index 1 is the character after the switch character, and only it is kept: "/sX" gives "S".
    if (args.empty() || args[0].size() < 2) return {};
    return std::string(1, AsciiUpper(args[0][1]));
}

bool IsPresentationFile(const std::filesystem::path& ownPath) {
    return AsciiUpper(ownPath.extension().string()) == ".EXE";
}

RunMode DecideRunMode(const std::filesystem::path& ownPath, std::span<const std::string> args) {
    // The extension is checked before the letter, so a presentation ignores even "/p".
    if (IsPresentationFile(ownPath)) return RunMode::Presentation;
    const std::string letter = switchLetter(args);
    if (letter == "P") return RunMode::Preview;
    if (letter == "S") return RunMode::MainSaver;
    if (letter == "A") return RunMode::PasswordSet;
    return RunMode::ConfigBox;
}

std::optional<int32_t> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    // Hexadecimal may spell a negative handle as its 32-bit pattern
    // (0xFFFFFFFF); decimal must stay within the signed range.
    const uint64_t limit = base == 16 ? std::numeric_limits<uint32_t>::max()
                                      : uint64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    uint64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checking after every digit keeps the value at most about 2^32 before the next multiply,
        // so the 64-bit value cannot overflow.
        if (value > limit) return std::nullopt;
    }
    // Negation wraps modulo 2^32. "-2147483648" gives the pattern 0x80000000, "-$1" gives
    // 0xFFFFFFFF (-1), and "$FFFFFFFF" gives -1 as well.
    const auto bits = static_cast<uint32_t>(negative ? 0 - value : value);
    return static_cast<int32_t>(bits);
}

std::optional<int32_t> PreviewParentHandle(std::span<const std::string> args) {
    if (args.size() < 2) return std::nullopt;
    return ParseInteger(args[1]);
}

int32_t PasswordParentHandle(std::span<const std::string> args) {
    if (args.size() < 2) return 0;
    // ParseInteger takes hex digits and the x of "0x" in either case, so the upper-cased text
    // parses to the same value.
    return ParseInteger(AsciiUpper(args[1])).value_or(0);
}

}  // namespace kestrel
