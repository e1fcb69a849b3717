/*
 * Turns stored colour values, either RGB or system-colour codes, into plain RGB colours and opaque
 * pixels.
 */
#include "gfx/color.h"

#include "platform/system_colors.h"

namespace kestrel {

Color ResolveColor(Color c, const SystemColorSource& systemColors) {
    // System codes are looked up and RGB values are kept, with the top byte cleared either way.
    if (IsSystemColor(c)) return static_cast<Color>(systemColors.systemColor(SystemColorIndex(c)) & 0x00FFFFFF);
    return c & 0x00FFFFFF;
}

Pixel32 ColorToPixel(Color c, const SystemColorSource& systemColors) {
    return RgbColorToPixel(ResolveColor(c, systemColors));
}

}  // namespace kestrel
