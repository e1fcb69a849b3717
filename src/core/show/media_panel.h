#pragma once
// The panel that Flash movies and videos play in is sized and placed by the
// item's sizing mode from the content's own size, as pictures are.

#include "display/placement.h"
#include "gfx/rect.h"
#include "platform/control.h"
#include "platform/random_source.h"

namespace kestrel {

// Places `panel` on a screen of `screenSize` for content whose natural
// rectangle is `content`, in sizing mode `mode`.
inline void PlaceMediaPanel(Control& panel, int mode, const Rect& content, const Rect& screenSize,
                            RandomSource& random) {
    PanelBounds b = MediaPanelBounds(mode, content, screenSize.width(), screenSize.height(), random);
    panel.setBounds({b.left, b.top, b.left + b.width, b.top + b.height});
}

// The panel's client rectangle: what fills it, from (0, 0).
inline Rect PanelClientRect(const Control& panel) {
    Rect bounds = panel.bounds();
    return Rect::FromSize(bounds.width(), bounds.height());
}

}  // namespace kestrel
