/*
 * Lays out and draws text as solid boxes, one per non-blank character, from metrics derived from
 * the font size alone. Measuring and both drawing methods share MetricsOf and SplitLines, so a
 * measured box matches what is drawn. Lines end at CR, LF or CRLF, and drawing is clipped to the
 * target bitmap.
 */
#include "box_text_renderer.h"

#include <algorithm>
#include <vector>

#include "display/arithmetic.h"

namespace kestrel::tools {

namespace {

// Metrics of a font of `points` on a 96 dpi screen: a glyph is three fifths
// as wide as it is high, lines are spaced a fifth more than that.
struct Metrics {
    int height;
    int glyphWidth;
    int lineHeight;
};

Metrics MetricsOf(const CaptionFont& font) {
    // A size of 0 or less counts as 8 points. At 12 points the height is 12 * 96 / 72 = 16 pixels.
    const int height = std::max(4, MulDiv(font.size > 0 ? font.size : 8, 96, 72));
    // At 16 pixels high, a glyph is 16 * 3 / 5 = 9 wide and a line is 16 + 3 = 19 high.
    return {height, std::max(2, height * 3 / 5), height + height / 5};
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // Runs one past the end so the last line is kept. Empty text gives one empty line, and a
        // trailing newline gives an empty last line.
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // A CR followed by LF ends only one line, so "a\r\nb" splits into "a" and "b".
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

void FillClipped(Bitmap32& target, const Rect& r, Pixel32 color) {
    // Parts outside the bitmap are dropped, so boxes may start left of or above it.
    const Rect clip = Intersect(r, target.bounds());
    for (int y = clip.top; y < clip.bottom; ++y)
        std::fill(target.row(y) + clip.left, target.row(y) + clip.right, color);
}

void DrawLine(Bitmap32& target, const Metrics& m, std::string_view line, int x, int y, Pixel32 color) {
    // A capital's box: from a fifth below the line's top to its baseline.
    const int top = y + m.height / 5;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ' || line[i] == '\t') continue;
        const int left = x + static_cast<int>(i) * m.glyphWidth;
        // One pixel is left off each side, so neighbouring boxes stand two pixels apart. At 16
        // pixels, a box spans y + 3 to y + 16.
        FillClipped(target, {left + 1, top, left + m.glyphWidth - 1, y + m.height}, color);
    }
}

}  // namespace

Rect BoxTextRenderer::measureText(const CaptionFont& font, std::string_view text) {
    const Metrics m = MetricsOf(font);
    const auto lines = SplitLines(text);
    size_t longest = 0;
    for (auto line : lines) longest = std::max(longest, line.size());
    // A single line is just the glyph height. Several lines count full line spacing each, so three
    // lines at 12 points measure 57.
    const int height = lines.size() == 1 ? m.height : static_cast<int>(lines.size()) * m.lineHeight;
    return {0, 0, static_cast<int>(longest) * m.glyphWidth, height};
}

void BoxTextRenderer::drawSmoothLine(Bitmap32& target, const CaptionFont& font, std::string_view line, int x, int y,
                                     Pixel32 color) {
    // Draws the same boxes as plain text, without any smoothing.
    DrawLine(target, MetricsOf(font), line, x, y, color);
}

void BoxTextRenderer::drawPlainText(Bitmap32& target, const CaptionFont& font, std::string_view text, const Rect& rect,
                                    Pixel32 color) {
    const Metrics m = MetricsOf(font);
    // Only the rect's top-left corner is used; lines below or beyond it are clipped to the target
    // alone.
    int y = rect.top;
    for (auto line : SplitLines(text)) {
        DrawLine(target, m, line, rect.left, y, color);
        y += m.lineHeight;
    }
}

}  // namespace kestrel::tools
