/*
 * Draws an item's caption onto a bitmap. DrawItemCaption skips an empty caption, CaptionStyleOf
 * copies the record's caption fields into a CaptionStyle, and DrawCaptionText measures the whole
 * text, places it, paints the box and draws the text. Smooth text is split by SplitLines and drawn
 * one line at a time; plain text goes to the renderer in one piece.
 */
#include "display/caption.h"

#include <vector>

#include "display/placement.h"
#include "gfx/fill_shapes.h"

namespace kestrel {

// Lines end at CR LF, or at a lone CR or LF, as the system's text drawing
// treats them.
static std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF is one break: skipping the LF keeps it from making an empty
        // line, so "a\r\nb" gives "a","b" while "a\n\nb" gives "a","","b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The text after the last break is always added, so a trailing break yields an empty last line
    // and empty text yields one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

CaptionStyle CaptionStyleOf(const ItemRecord& item) {
    CaptionStyle style;
    style.textColor = item.CaptionColor;
    style.boxColor = item.CaptionBoxColor;
    style.shadow = item.CaptionShadow != 0;
    style.smooth = item.CaptionSmooth != 0;
    style.noBox = item.CaptionNoBox != 0;
    style.position = item.CaptionPos;
    style.marginY = item.CaptionY;
    style.marginX = item.CaptionX;
    style.styleBits = item.CaptionStyle;
    style.size = item.CaptionSize;
    style.fontName = item.CaptionFont;
    return style;
}

Rect DrawCaptionText(Bitmap32& bitmap, std::string_view text, const CaptionStyle& style, TextRenderer& renderer,
                     const SystemColorSource& systemColors) {
    CaptionFont font{style.fontName.empty() ? std::string(kDefaultCaptionFont) : style.fontName, style.size,
                     style.styleBits};
    const Pixel32 black = MakePixel(0, 0, 0);
    const Pixel32 textColor = ColorToPixel(style.textColor, systemColors);

    Rect measured = renderer.measureText(font, text);
    // Smooth lines are spaced by the height of "A" rather than each line's own measured height.
    const int lineHeight = renderer.measureText(font, "A").height();
    Rect r = AlignRect(bitmap.width(), bitmap.height(), measured.width(), measured.height(), style.position,
                       style.marginY, style.marginX);

    if (!style.noBox) {
        // The box grows the text rectangle by 5 on every side (text 100..200 gives a box 95..205)
        // and is painted first so the text lies over it.
        FillRectangle(bitmap, r.left - 5, r.top - 5, r.right + 5, r.bottom + 5,
                      ColorToPixel(style.boxColor, systemColors));
    }

    if (style.smooth) {
        int top = r.top;
        for (std::string_view line : SplitLines(text)) {
            // The shadow goes first, one pixel right and down, so the text in its own colour
            // covers most of it.
            if (style.shadow) renderer.drawSmoothLine(bitmap, font, line, r.left + 1, top + 1, black);
            renderer.drawSmoothLine(bitmap, font, line, r.left, top, textColor);
            top += lineHeight;
        }
    } else {
        if (style.shadow) renderer.drawPlainText(bitmap, font, text, r.offsetBy(1, 1), black);
        renderer.drawPlainText(bitmap, font, text, r, textColor);
    }
    // The returned rectangle is the text's, without the box margin.
    return r;
}

void DrawItemCaption(Bitmap32& bitmap, const ItemRecord& item, TextRenderer& renderer,
                     const SystemColorSource& systemColors) {
    if (item.Caption.empty()) return;
    DrawCaptionText(bitmap, item.Caption, CaptionStyleOf(item), renderer, systemColors);
}

}  // namespace kestrel
