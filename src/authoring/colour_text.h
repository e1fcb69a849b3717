#pragma once
// Colours as an author types them in a text box: "#RRGGBB", or the stored
// number itself (0x00BBGGRR; a negative number is a system-colour code), as
// a manifest writes them. A colour shown and read back is the same number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::authoring {

// "#RRGGBB" for a plain colour, else the stored number in decimal.
std::string ColourText(int32_t stored);
// The stored number of "#RRGGBB" or of a decimal number (spaces around are
// ignored); nothing for anything else.
std::optional<int32_t> ParseColourText(std::string_view text);

// The logo's transparent colour: "" stands for none.
std::string TransparentColourText(int32_t stored);
std::optional<int32_t> ParseTransparentColourText(std::string_view text);

}  // namespace kestrel::authoring
