#pragma once
// Where a new caption starts: white text on a black box at the bottom
// centre, 16 pixels up, drawn smoothly in the runtime's default font at 12
// points. A manifest's caption and one typed in the studio start alike.

#include "payload/format.h"

namespace kestrel::authoring {

inline void GiveCaptionDefaults(ItemRecord& r) {
    r.CaptionPos = 5;
    r.CaptionColor = 0xFFFFFF;
    r.CaptionBoxColor = 0x000000;
    r.CaptionSize = 12;
    r.CaptionSmooth = 1;
    r.CaptionY = 16;
}

}  // namespace kestrel::authoring
