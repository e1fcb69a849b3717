// Caption placement, box, shadow and the two ways of drawing the text.

#include <gtest/gtest.h>

#include "display/caption.h"
#include "fakes/fixed_text_renderer.h"

namespace kestrel {
namespace {

using testing::FixedTextRenderer;

// A colour distinct from the box, the text and black, so untouched frame pixels can be told apart.
constexpr Pixel32 kBackground = MakePixel(1, 2, 3);
constexpr Pixel32 kBlack = MakePixel(0, 0, 0);

// Position 0 with margins 20 and 30 places the text's top-left at (20, 30).
CaptionStyle Style() {
    CaptionStyle s;
    s.textColor = MakeColor(255, 255, 0);
    s.boxColor = MakeColor(0, 0, 128);
    s.position = 0;
    s.marginX = 20;
    s.marginY = 30;
    s.size = 12;
    return s;
}

class CaptionTest : public ::testing::Test {
protected:
    // Cleared to kBackground before each test by SetUp.
    Bitmap32 frame{800, 600};
    FixedTextRenderer renderer;
    SystemColorTable systemColors;
    void SetUp() override { frame.clear(kBackground); }
};

TEST_F(CaptionTest, PositionCodesPlaceTheMeasuredText) {
    // "Hello" is 40 × 18 with the fixed metrics.
    struct Case {
        int position;
        Rect expected;
    };
    for (auto [position, expected] :
         {Case{0, {20, 30, 60, 48}}, Case{4, {740, 552, 780, 570}}, Case{7, {400, 321, 440, 339}}}) {
        CaptionStyle style = Style();
        style.position = position;
        EXPECT_EQ(DrawCaptionText(frame, "Hello", style, renderer, systemColors), expected) << position;
    }
}

TEST_F(CaptionTest, BoxIsFiveLargerOnEverySide) {
    // The box spans the text rectangle grown by 5; right and bottom are exclusive, so r.right + 4
    // is its last column and r.right + 5 is outside.
    Rect r = DrawCaptionText(frame, "Hello", Style(), renderer, systemColors);
    const Pixel32 box = MakePixel(0, 0, 128);
    EXPECT_EQ(frame.at(r.left - 5, r.top - 5), box);
    EXPECT_EQ(frame.at(r.right + 4, r.bottom + 4), box);
    EXPECT_EQ(frame.at(r.left - 6, r.top), kBackground);
    EXPECT_EQ(frame.at(r.right + 5, r.top), kBackground);
    EXPECT_EQ(frame.at(r.left, r.bottom + 5), kBackground);
}

TEST_F(CaptionTest, NoBoxWithShadowDrawsOnlyTheTextAndItsShadow) {
    CaptionStyle style = Style();
    style.noBox = true;
    style.shadow = true;
    // With no box no frame pixel changes; the text goes through the renderer, which records each
    // call.
    Rect r = DrawCaptionText(frame, "Hi\r\nthere", style, renderer, systemColors);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) ASSERT_EQ(frame.at(x, y), kBackground);
    ASSERT_EQ(renderer.drawn.size(), 2u);
    // The shadow is drawn first, one pixel right and down, in black; the text then goes over it.
    EXPECT_EQ(renderer.drawn[0].rect, r.offsetBy(1, 1));
    EXPECT_EQ(renderer.drawn[0].color, kBlack);
    EXPECT_EQ(renderer.drawn[1].rect, r);
    EXPECT_EQ(renderer.drawn[1].color, MakePixel(255, 255, 0));
    EXPECT_FALSE(renderer.drawn[1].smooth);
    // Without smoothing the whole multi-line string is passed in one call.
    EXPECT_EQ(renderer.drawn[1].text, "Hi\r\nthere");
}

TEST_F(CaptionTest, SmoothTextIsDrawnLineByLineSpacedByTheCapitalHeight) {
    CaptionStyle style = Style();
    style.smooth = true;
    style.shadow = true;
    // Smooth text is split at line breaks and drawn one line per call, each line's shadow before
    // the line itself.
    Rect r = DrawCaptionText(frame, "one\r\ntwo", style, renderer, systemColors);
    ASSERT_EQ(renderer.drawn.size(), 4u);
    struct Expect {
        const char* text;
        int x, y;
        Pixel32 color;
    };
    const Expect expected[] = {{"one", r.left + 1, r.top + 1, kBlack},
                               {"one", r.left, r.top, MakePixel(255, 255, 0)},
                               {"two", r.left + 1, r.top + 17, kBlack},
                               {"two", r.left, r.top + 16, MakePixel(255, 255, 0)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.drawn[i].text, expected[i].text);
        EXPECT_EQ(renderer.drawn[i].rect.left, expected[i].x);
        EXPECT_EQ(renderer.drawn[i].rect.top, expected[i].y);
        EXPECT_EQ(renderer.drawn[i].color, expected[i].color);
        EXPECT_TRUE(renderer.drawn[i].smooth);
    }
}

TEST_F(CaptionTest, FontComesFromTheItemWithVerdanaAsDefault) {
    ItemRecord item;
    item.Caption = "x";
    item.CaptionSize = 14;
    item.CaptionStyle = kFontBold | kFontItalic;
    // An empty font name falls back to Verdana, while the size and style bits are taken from the
    // item.
    DrawItemCaption(frame, item, renderer, systemColors);
    item.CaptionFont = "Georgia";
    DrawItemCaption(frame, item, renderer, systemColors);
    item.Caption.clear();
    // An empty caption must make no renderer call, so only two calls are recorded.
    DrawItemCaption(frame, item, renderer, systemColors);  // no caption: nothing drawn
    ASSERT_EQ(renderer.drawn.size(), 2u);
    EXPECT_EQ(renderer.drawn[0].font.name, "Verdana");
    EXPECT_EQ(renderer.drawn[0].font.size, 14);
    EXPECT_EQ(renderer.drawn[0].font.styleBits, kFontBold | kFontItalic);
    EXPECT_EQ(renderer.drawn[1].font.name, "Georgia");
}

TEST_F(CaptionTest, SystemColoursAreResolved) {
    systemColors.set(15, MakeColor(10, 20, 30));
    CaptionStyle style = Style();
    // 0x8000000F is resolved through entry 15 of the table, so the box is painted (10, 20, 30).
    style.boxColor = static_cast<Color>(0x8000000F);
    Rect r = DrawCaptionText(frame, "Hello", style, renderer, systemColors);
    EXPECT_EQ(frame.at(r.left, r.top), MakePixel(10, 20, 30));
}

}  // namespace
}  // namespace kestrel
