#pragma once
// A text renderer without fonts: every glyph is a filled box of the colour
// asked for, spaces are gaps. Enough to see where a caption goes, how large
// it is and whether its box, shadow and lines come out right.

#include "platform/text_renderer.h"

namespace kestrel::tools {

class BoxTextRenderer : public TextRenderer {
public:
    Rect measureText(const CaptionFont& font, std::string_view text) override;
    void drawSmoothLine(Bitmap32& target, const CaptionFont& font, std::string_view line, int x, int y,
                        Pixel32 color) override;
    void drawPlainText(Bitmap32& target, const CaptionFont& font, std::string_view text, const Rect& rect,
                       Pixel32 color) override;
};

}  // namespace kestrel::tools
