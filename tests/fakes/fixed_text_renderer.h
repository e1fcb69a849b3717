#pragma once
// A text renderer with fixed metrics that records what it is asked to draw:
// every character is 8 pixels wide, the letter "A" 16 pixels high, and a
// block of n lines 18 × n pixels high (the system spaces lines a little more
// than the height of a capital).

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text_renderer.h"

namespace kestrel::testing {

class FixedTextRenderer : public TextRenderer {
public:
    static constexpr int kCharWidth = 8;
    static constexpr int kCapitalHeight = 16;
    static constexpr int kBlockLineHeight = 18;

    struct Drawn {
        std::string text;
        Rect rect;  // for a smooth line, its top-left corner and measured size
        Pixel32 color;
        bool smooth;
        CaptionFont font;
    };
    std::vector<Drawn> drawn;

    Rect measureText(const CaptionFont&, std::string_view text) override {
        if (text == "A") return {0, 0, kCharWidth, kCapitalHeight};
        int lines = 1, longest = 0, current = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++lines;
                current = 0;
                continue;
            }
            longest = std::max(longest, ++current);
        }
        return {0, 0, longest * kCharWidth, lines * kBlockLineHeight};
    }
    void drawSmoothLine(Bitmap32&, const CaptionFont& font, std::string_view line, int x, int y,
                        Pixel32 color) override {
        int width = static_cast<int>(line.size()) * kCharWidth;
        drawn.push_back({std::string(line), {x, y, x + width, y + kCapitalHeight}, color, true, font});
    }
    void drawPlainText(Bitmap32&, const CaptionFont& font, std::string_view text, const Rect& rect,
                       Pixel32 color) override {
        drawn.push_back({std::string(text), rect, color, false, font});
    }
};

}  // namespace kestrel::testing
