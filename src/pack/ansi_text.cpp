/*
 * Converts text between UTF-8 and a single-byte encoding. In that encoding bytes below 0x80 and
 * from 0xA0 up stand for the code point of the same number, and bytes 0x80..0x9F are looked up in
 * kHighControls. CodePointOf and ByteOf are inverses over every byte. Utf8ToAnsi decodes each
 * UTF-8 sequence and maps it through ByteOf, and fails as a whole at the first character with no
 * byte. AnsiToUtf8 cannot fail.
 */
#include "ansi_text.h"

#include <array>
#include <cstdint>

namespace kestrel::pack {
namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five undefined bytes,
// which map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char byte) {
    // A byte whose slot holds 0, such as 0x81, comes back unchanged, so ByteOf can map it back to
    // itself.
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> ByteOf(char32_t codePoint) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own bytes.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
    // A code point in 0x80..0x9F whose slot holds a character, U+0080 for one, has no byte of its
    // own: it falls through to the search, finds no match and gives nullopt.
    if (codePoint >= 0x80 && codePoint < 0xA0 && kHighControls[codePoint - 0x80] == 0)
        return static_cast<unsigned char>(codePoint);
    // Code point 0 returns above, so the zero slots can never match here.
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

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

}  // namespace

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // extra is the number of continuation bytes the lead byte announces; a stray continuation
        // byte or a lead of 0xF8 and up gives -1.
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0) return std::nullopt;
        // Keeps only the lead byte's payload bits (0x1F, 0x0F or 0x07). For "é", C3 A9: 0xC3 &
        // 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which ByteOf maps to byte 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the input fails the whole conversion.
            if (i + k >= utf8.size()) return std::nullopt;
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        auto byte = ByteOf(c);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    for (char c : ansi) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace kestrel::pack
