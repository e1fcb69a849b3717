#pragma once
// Captions: a text drawn over the frame with its own font, colours, box,
// shadow and position.

#include <string>
#include <string_view>

#include "gfx/bitmap32.h"
#include "gfx/color.h"
#include "payload/format.h"
#include "platform/system_colors.h"
#include "platform/text_renderer.h"

namespace kestrel {

// The font of a caption whose font name is empty.
inline constexpr std::string_view kDefaultCaptionFont = "Verdana";

struct CaptionStyle {
    Color textColor = 0;
    Color boxColor = 0;
    bool shadow = false;
    bool smooth = false;
    bool noBox = false;
    int position = 0;  // position code, as for the logo
    int marginY = 0;
    int marginX = 0;
    int styleBits = 0;
    int size = 0;
    std::string fontName;
};

// The caption fields of an item record.
CaptionStyle CaptionStyleOf(const ItemRecord& item);

// Draws `text` onto `bitmap` and returns the rectangle the text occupies:
// measured as a whole, placed by the position code, a box 5 pixels larger
// on every side unless `noBox`, then the text. Smooth text is drawn line by
// line, spaced by the height of "A"; plain text in one piece by the system.
// A shadow is the same text in black, one pixel right and down, drawn first.
Rect DrawCaptionText(Bitmap32& bitmap, std::string_view text, const CaptionStyle& style, TextRenderer& renderer,
                     const SystemColorSource& systemColors);

// Draws the item's caption, if it has one.
void DrawItemCaption(Bitmap32& bitmap, const ItemRecord& item, TextRenderer& renderer,
                     const SystemColorSource& systemColors);

}  // namespace kestrel
