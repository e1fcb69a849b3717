#pragma once
// Measuring and drawing caption text. The Windows shell does it with GDI; the
// tests use a renderer with fixed metrics. Texts are 8-bit in the system's
// ANSI code page, as the payload stores them; lines are separated by CR LF.

#include <string>
#include <string_view>

#include "gfx/bitmap32.h"

namespace kestrel {

struct CaptionFont {
    std::string name;   // never empty: callers substitute the default font
    int size = 0;       // points
    int styleBits = 0;  // 1 underline, 2 bold, 4 italic, 8 strike-out
};

inline constexpr int kFontUnderline = 1;
inline constexpr int kFontBold = 2;
inline constexpr int kFontItalic = 4;
inline constexpr int kFontStrikeOut = 8;

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // The rectangle the text occupies when drawn from (0, 0): no word wrap,
    // line breaks honoured.
    virtual Rect measureText(const CaptionFont& font, std::string_view text) = 0;
    // One line, antialiased, its top-left corner at (x, y), in an opaque colour.
    virtual void drawSmoothLine(Bitmap32& target, const CaptionFont& font, std::string_view line, int x, int y,
                                Pixel32 color) = 0;
    // The whole text into `rect` with the system's ordinary text drawing
    // (left-aligned, line breaks honoured, no antialiasing).
    virtual void drawPlainText(Bitmap32& target, const CaptionFont& font, std::string_view text, const Rect& rect,
                               Pixel32 color) = 0;
};

}  // namespace kestrel
