/*
 * Converts between stored colour numbers (0x00BBGGRR, negatives being system-colour codes) and
 * text in a box. ColourText and ParseColourText are inverses, so a shown colour reads back as the
 * same number. The transparent-colour pair adds one rule: kNoTransparentColor and blank text stand
 * for each other.
 */
#include "colour_text.h"

#include <charconv>
#include <cstdio>

#include "payload/format.h"

namespace kestrel::authoring {
namespace {

constexpr int32_t kLargestPlainColour = 0xFFFFFF;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string ColourText(int32_t stored) {
    // Negative numbers and those above 0xFFFFFF cannot be written as "#RRGGBB", so they are shown
    // in decimal, which ParseColourText reads back.
    if (stored < 0 || stored > kLargestPlainColour) return std::to_string(stored);
    char text[8];
    // The red byte is the lowest one, so stored 0x0000FF gives "#FF0000". The eight-character
    // buffer holds '#', six digits and the terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
    return text;
}

std::optional<int32_t> ParseColourText(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    const char* last = text.data() + text.size();
    if (text.front() == '#') {
        if (text.size() != 7) return std::nullopt;
        uint32_t rgb = 0;
        auto [end, error] = std::from_chars(text.data() + 1, last, rgb, 16);
        if (error != std::errc() || end != last) return std::nullopt;
        // Swaps the text's RGB order into the stored BGR order: "#102030" gives rgb 0x102030 and
        // stored 0x302010.
        const uint32_t red = rgb >> 16, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
        return static_cast<int32_t>(red | (green << 8) | (blue << 16));
    }
    int32_t stored = 0;
    // Any int32 in decimal is taken as it stands, negative system codes included. Out-of-range
    // numbers and trailing characters fail.
    auto [end, error] = std::from_chars(text.data(), last, stored);
    if (error != std::errc() || end != last) return std::nullopt;
    return stored;
}

std::string TransparentColourText(int32_t stored) {
    return stored == kNoTransparentColor ? std::string() : ColourText(stored);
}

std::optional<int32_t> ParseTransparentColourText(std::string_view text) {
    // Only blank text means "none". Everything else must parse as an ordinary colour.
    if (Trimmed(text).empty()) return kNoTransparentColor;
    return ParseColourText(text);
}

}  // namespace kestrel::authoring
