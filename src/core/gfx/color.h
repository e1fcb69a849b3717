#pragma once
// Colour values as the payload and the settings store them: 0x00BBGGRR, or a
// negative system-colour code whose low byte indexes the system colour table
// (0x80000000 | index, e.g. 0x8000000F for the button face).

#include <cstdint>

#include "gfx/bitmap32.h"

namespace kestrel {

class SystemColorSource;

using Color = int32_t;

constexpr Color kColorBlack = 0x000000;
constexpr Color kColorWhite = 0xFFFFFF;

constexpr Color MakeColor(uint8_t r, uint8_t g, uint8_t b) { return Color(b) << 16 | Color(g) << 8 | Color(r); }
constexpr bool IsSystemColor(Color c) { return c < 0; }
constexpr int SystemColorIndex(Color c) { return static_cast<int>(static_cast<uint32_t>(c) & 0xFF); }

// An RGB colour (not a system code) as an opaque pixel. The byte above blue
// carries no colour and is ignored.
constexpr Pixel32 RgbColorToPixel(Color c) {
    auto v = static_cast<uint32_t>(c);
    return MakePixel(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16));
}

// Any colour value as an opaque pixel; system codes go through `systemColors`.
Pixel32 ColorToPixel(Color c, const SystemColorSource& systemColors);
// Resolves a system code to its RGB value; RGB values come back unchanged
// (without the ignored top byte).
Color ResolveColor(Color c, const SystemColorSource& systemColors);

// The colour of a pixel, its alpha dropped.
constexpr Color PixelToColor(Pixel32 p) { return MakeColor(PixelR(p), PixelG(p), PixelB(p)); }

}  // namespace kestrel
