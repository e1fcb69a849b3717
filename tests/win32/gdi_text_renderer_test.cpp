// Caption text with GDI: measures that the caption's layout relies on, and
// drawing that stays inside what was measured.

#include "win32/platform/gdi_text_renderer.h"

#include <gtest/gtest.h>

namespace kestrel::win32 {
namespace {

const CaptionFont kFont{"Arial", 20, 0};
constexpr Pixel32 kRed = MakePixel(255, 0, 0);

// Each case measures through the same renderer at 96 DPI, so one line's height, taken from "A", is
// the unit that the later sizes are compared against.
TEST(GdiTextRenderer, LinesStackAtTheHeightOfA) {
    GdiTextRenderer renderer(96);
    // The measured rectangle always starts at the origin, and callers move it into place with
    // offsetBy.
    const Rect a = renderer.measureText(kFont, "A");
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 0);
    EXPECT_GT(a.width(), 0);
    // 20 points at 96 DPI: a 27-pixel em, the line a little more.
    EXPECT_GE(a.height(), 24);
    EXPECT_LE(a.height(), 36);

    // "\r\n" starts a new line. The height is exactly twice one line, so lines stack with no extra
    // spacing. The width follows the widest line, not the first.
    const Rect two = renderer.measureText(kFont, "Abc\r\nA longer line");
    EXPECT_EQ(two.height(), 2 * a.height());
    EXPECT_GT(two.width(), renderer.measureText(kFont, "Abc").width());
    // No word wrap: one long line stays one line.
    EXPECT_EQ(renderer.measureText(kFont, std::string(300, 'W')).height(), a.height());
    // "&" is text, not a mnemonic prefix.
    EXPECT_GT(renderer.measureText(kFont, "a&b").width(), renderer.measureText(kFont, "ab").width());
}

TEST(GdiTextRenderer, PointSizesFollowTheDisplaysDpi) {
    const int at96 = GdiTextRenderer(96).measureText(kFont, "A").height();
    const int at192 = GdiTextRenderer(192).measureText(kFont, "A").height();
    // 192 DPI is twice 96, so a 20-point font should be about twice as tall in pixels. The 2-pixel
    // tolerance allows for rounding of the font height at each DPI.
    EXPECT_NEAR(at192, 2 * at96, 2);
    EXPECT_GT(PrimaryDisplayDpi(), 0);
}

// The box around every pixel whose alpha is not 0; empty when none is.
Rect Touched(const Bitmap32& bitmap) {
    // The box starts inverted (left at the width, right at 0), so the first touched pixel sets all
    // four edges. For example, a 10x10 bitmap whose only touched pixel is (3,4) gives {3,4,4,5}.
    Rect box{bitmap.width(), bitmap.height(), 0, 0};
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (PixelA(bitmap.at(x, y)) != 0)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    // With no touched pixel the box stays inverted, and it is reported as the default Rect.
    return box.isEmpty() ? Rect{} : box;
}

bool Inside(const Rect& inner, const Rect& outer) {
    // Edges are inclusive, so a rectangle counts as inside itself.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(GdiTextRenderer, PlainTextPaintsOpaqueTextColourInsideTheMeasuredRectangleOnly) {
    GdiTextRenderer renderer(96);
    const char* text = "Plain\r\ntext & more";
    // Underline and strike-out draw strokes beyond the glyphs, and bold and italic widen them;
    // each style must still fit the rectangle measured with that same style.
    for (const int style : {0, kFontBold | kFontItalic, kFontUnderline | kFontStrikeOut}) {
        SCOPED_TRACE(style);
        const CaptionFont font{"Arial", 14, style};
        // Drawing away from the origin checks that the renderer places text by the given
        // rectangle.
        const Rect rect = renderer.measureText(font, text).offsetBy(7, 5);
        // The 20-pixel margin leaves room where any spill past the rectangle would show.
        Bitmap32 target(rect.right + 20, rect.bottom + 20);
        renderer.drawPlainText(target, font, text, rect, kRed);
        const Rect touched = Touched(target);
        ASSERT_FALSE(touched.isEmpty());
        EXPECT_TRUE(Inside(touched, rect));
        // Both lines are drawn.
        EXPECT_GT(touched.height(), rect.height() / 2);
        // Every touched pixel must be exactly kRed, with alpha included: plain text has no
        // antialiased or partly transparent edge.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                if (PixelA(target.at(x, y)) == 0) continue;
                ASSERT_EQ(target.at(x, y), kRed) << x << ", " << y;
            }
    }
}

TEST(GdiTextRenderer, TextReachingPastTheTargetIsClipped) {
    GdiTextRenderer renderer(96);
    Bitmap32 target(10, 10);
    // The rectangle starts 5 pixels above and left of a 10x10 target, so most of the text lies
    // outside it.
    const Rect rect = renderer.measureText(kFont, "Clipped").offsetBy(-5, -5);
    renderer.drawPlainText(target, kFont, "Clipped", rect, kRed);
    renderer.drawSmoothLine(target, kFont, "Clipped", -5, 3, kRed);
    // This line starts wholly outside the target; the case passes as long as some pixel is drawn
    // and no call fails.
    renderer.drawSmoothLine(target, kFont, "Clipped", 50, 50, kRed);
    EXPECT_FALSE(Touched(target).isEmpty());
}

TEST(GdiTextRenderer, SmoothLinesAreAntialiasedInsideTheLinesRectangle) {
    GdiTextRenderer renderer(96);
    const Rect line = renderer.measureText(kFont, "Smooth Wy").offsetBy(4, 3);
    Bitmap32 target(line.right + 10, line.bottom + 10);
    // An opaque black background makes each pixel's grey level show how much white text covers it.
    target.clear(MakePixel(0, 0, 0));
    renderer.drawSmoothLine(target, kFont, "Smooth Wy", line.left, line.top, MakePixel(255, 255, 255));
    int full = 0, partial = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const Pixel32 p = target.at(x, y);
            // Every pixel, drawn or not, keeps full alpha, so smooth drawing blends colour into
            // the target without touching its alpha.
            ASSERT_EQ(PixelA(p), 255);
            const int v = PixelG(p);
            ASSERT_TRUE(PixelR(p) == v && PixelB(p) == v) << std::hex << p;  // grey, never coloured fringes
            if (v == 0) continue;
            // One pixel of slack: the supersampled glyphs round up.
            const Rect slack{line.left, line.top, line.right + 1, line.bottom + 1};
            EXPECT_TRUE(slack.contains(x, y)) << x << ", " << y;
            (v == 255 ? full : partial)++;
        }
    EXPECT_GT(full, 0);
    // Both counts above zero show the glyphs have solid interiors and blended edges.
    EXPECT_GT(partial, 0);
}

}  // namespace
}  // namespace kestrel::win32
