/*
 * Converts text between UTF-8 and the Windows-1252 code page by way of code points. NextCodePoint
 * decodes UTF-8 and ByteOf maps each code point to its byte, while CodePointOf and AppendUtf8 go
 * the other way. Utf8ToAnsi refuses any input it cannot map exactly. AnsiApproximation substitutes
 * Transliterate's spellings, or a space, and collapses the spaces. ReadTextTableFile drops a
 * byte-order mark and then applies Utf8ToAnsi and the payload string limit.
 */
#include "ansi_text.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "base/ascii.h"
#include "payload/format.h"

namespace kestrel::authoring {
namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five undefined bytes,
// which map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Only bytes 0x80..0x9F with a non-zero table entry change; every other byte, including the five
// undefined ones, is read as the code point of the same number.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
    return byte;
}

// Reverses CodePointOf. ASCII and 0xA0..0xFF stand for themselves. A code point in 0x80..0x9F does
// so only where the table entry is 0, since a defined byte there means another character. Anything
// else is looked up in the table, and a match at index i gives byte 0x80 + i.
std::optional<unsigned char> ByteOf(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
    if (codePoint >= 0x80 && codePoint < 0xA0 && kHighControls[codePoint - 0x80] == 0)
        return static_cast<unsigned char>(codePoint);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Writes one, two or three bytes, enough for every value CodePointOf returns. For example U+00E9
// gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The letters of U+0100..U+017F without their marks. The few of them that
// Windows-1252 has (Œ œ Š š Ÿ Ž ž) never get here.
constexpr std::string_view kLatinExtendedBase =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// Latin spellings of the Russian alphabet U+0410..U+042F; the small letters
// U+0430..U+044F are spelt the same in small letters.
constexpr std::array<std::string_view, 32> kCyrillic = {
    "A", "B", "V", "G", "D", "E",  "Zh", "Z",  "I",  "Y",    "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "",  "Y", "",  "E", "Yu", "Ya",
};

// Windows-1252 text standing for a character the code page lacks; empty
// when there is none.
std::string Transliterate(char32_t c) {
    // The table is indexed by the offset from U+0100. For example U+0141 is offset 65, the second
    // letter of the fifth row, "L".
    if (c >= 0x100 && c <= 0x17F) return std::string(1, kLatinExtendedBase[c - 0x100]);
    if (c >= 0x410 && c <= 0x42F) return std::string(kCyrillic[c - 0x410]);
    // Small Cyrillic letters reuse the capitals' spellings lowered, so U+0436 at offset 6 gives
    // "Zh" and then "zh". The empty entries return "", which callers treat as having no spelling.
    if (c >= 0x430 && c <= 0x44F) return AsciiLowered(kCyrillic[c - 0x430]);
    // Cyrillic letters outside U+0410..U+044F that still get a spelling: Ё and ё, and the
    // Ukrainian letters.
    switch (c) {
        case 0x401:
            return "Yo";
        case 0x451:
            return "yo";
        case 0x404:
            return "Ye";
        case 0x454:
            return "ye";
        case 0x406:
            return "I";
        case 0x456:
            return "i";
        case 0x407:
            return "Yi";
        case 0x457:
            return "yi";
        case 0x490:
            return "G";
        case 0x491:
            return "g";
        default:
            return "";
    }
}

// The next code point of `utf8` from `i`, moving `i` past it; nothing for a
// byte that does not start a valid sequence (then `i` moves one byte).
std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& i) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // Counts the continuation bytes from the lead byte's high bits. A stray continuation byte
    // (10xxxxxx) or 0xF8 and above gives -1.
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (extra < 0) {
        ++i;
        return std::nullopt;
    }
    // Keeps the lead's payload bits: 0x3F >> 1 = 0x1F for two-byte sequences, 0x0F for three, 0x07
    // for four. For "é" (C3 A9), c = 0x03 and then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut off by the end of the text, or broken by a byte that is not a
        // continuation, fails here before any read past the end. `i` moves only one byte, so the
        // caller resumes at the very next byte.
        if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

}  // namespace

// Stops at the first undecodable byte or unmappable character. Empty input gives an empty string,
// not nothing.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = NextCodePoint(utf8, i);
        if (!c) return std::nullopt;
        auto byte = ByteOf(*c);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

// Unlike Utf8ToAnsi this never fails. Bad bytes are skipped, and control characters are replaced
// even though ByteOf could map them.
std::string AnsiApproximation(std::string_view utf8) {
    std::string out;
    auto append = [&](std::string_view text) {
        for (char c : text) {
            // A space is dropped when nothing is written yet or the output already ends in one, so
            // leading spaces and runs collapse; trailing ones go after the loop. For example
            // "a\t\tb" gives "a b".
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
    };
    for (size_t i = 0; i < utf8.size();) {
        auto c = NextCodePoint(utf8, i);
        if (!c) continue;
        const bool control = *c < 0x20 || (*c >= 0x7F && *c < 0xA0);
        if (auto byte = ByteOf(*c); byte && !control) {
            append(std::string(1, static_cast<char>(*byte)));
            continue;
        }
        // Anything without a byte or a spelling, such as a tab, becomes a space, so the words on
        // either side stay apart.
        std::string spelt = Transliterate(*c);
        append(spelt.empty() ? " " : spelt);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    // Each byte yields exactly one code point, so this cannot fail.
    for (char c : ansi) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> ReadTextTableFile(const std::filesystem::path& file, std::string& problem) {
    // The file is read in binary so that no newline translation changes the bytes before decoding.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // The UTF-8 byte-order mark is removed, because U+FEFF has no Windows-1252 byte and would fail
    // the conversion.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    auto ansi = Utf8ToAnsi(text);
    if (!ansi) {
        problem = "is not UTF-8 text, or holds a character the Windows-1252 code page cannot show";
        return std::nullopt;
    }
    // The limit applies to the converted bytes: "é" counts as one byte, not its two UTF-8 bytes.
    if (ansi->size() > kMaxPayloadStringLength) {
        problem = std::to_string(ansi->size()) + " bytes, the limit is " + std::to_string(kMaxPayloadStringLength);
        return std::nullopt;
    }
    return ansi;
}

}  // namespace kestrel::authoring
