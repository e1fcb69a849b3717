#pragma once
// Blending one picture over another with a master alpha. Per colour channel
//   result = background + (foreground - background) * a / 255,
// rounded to the nearest integer, where a = pixel alpha * master / 255
// (rounded too). The alpha channel follows the same rule with 255 as the
// foreground value, so coverage only grows: a transparent background that
// receives an opaque pixel becomes opaque.

#include <cstdint>

#include "gfx/bitmap32.h"

namespace kestrel {

// round(t / 255) for t in [0, 255 * 255 + 255].
constexpr uint32_t Div255Round(uint32_t t) {
    t += 128;
    return (t + (t >> 8)) >> 8;
}

constexpr uint8_t MasterAlpha(uint8_t pixelAlpha, uint8_t master) {
    return static_cast<uint8_t>(Div255Round(uint32_t(pixelAlpha) * master));
}

// One pixel of `fg` (alpha already scaled by the master alpha) over `bg`.
constexpr Pixel32 BlendPixel(Pixel32 bg, Pixel32 fg) {
    const uint32_t a = PixelA(fg), na = 255 - a;
    auto mix = [&](uint32_t b, uint32_t f) { return static_cast<uint8_t>(Div255Round(b * na + f * a)); };
    return MakePixel(mix(PixelR(bg), PixelR(fg)), mix(PixelG(bg), PixelG(fg)), mix(PixelB(bg), PixelB(fg)),
                     mix(PixelA(bg), 255));
}

// Blends `count` pixels: out[i] = background[i] blended with foreground[i]
// at the master alpha. `out` may be `background` (in place); the rows must
// not otherwise overlap.
void BlendRow(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master);
// The plain per-pixel version the fast one is checked against.
void BlendRowReference(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master);

// The same over a background of one colour: out[i] = `background` blended
// with foreground[i]. `out` may be `foreground`.
void BlendRowOverColor(Pixel32 background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master);
void BlendRowOverColorReference(Pixel32 background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master);

// out := background blended with foreground, all three of one size
// (std::invalid_argument otherwise); `out` may be `background`.
void BlendPictures(const Bitmap32& background, const Bitmap32& foreground, uint8_t master, Bitmap32& out);
// The same inside `rect` only (clipped to the pictures); `out` keeps its
// other pixels.
void BlendPictures(const Bitmap32& background, const Bitmap32& foreground, uint8_t master, Bitmap32& out,
                   const Rect& rect);

// Draws the `sourceRect` part of `source` onto `dest` in blend mode, its
// top-left corner at (x, y); clipped to both pictures.
void DrawBlended(Bitmap32& dest, int x, int y, const Bitmap32& source, const Rect& sourceRect, uint8_t master = 255);

}  // namespace kestrel
