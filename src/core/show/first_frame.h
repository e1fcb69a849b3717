#pragma once
// The first frame of a full-screen show, composed from its decoded first
// picture before the show itself has started, so that the program can put
// it on screen while it makes its windows and reads the rest of the show.
//
// It is composed exactly as the show's start composes item 0 (background
// fill, the picture with its flags placed by its sizing mode, the logo, the
// caption), so that the show's own frame replaces it without a visible
// change. Shows whose first frame depends on anything else are left alone:
// random colours, styles or positions, the desktop, a background picture, a
// mask, or an animated picture.

#include <optional>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/system_colors.h"
#include "platform/text_renderer.h"
#include "show/first_picture.h"

namespace kestrel {

// Whether the first frame of a show can be composed ahead of it, from what
// was read of it early: its header (the stored settings over the payload's)
// and first item, and its logo's member when it has a logo.
bool FirstFrameComposable(const EarlyPictureFile& file);

// The frame of width × height pixels that the show puts on screen when it
// starts with `file`'s item showing `picture` (placed by its own size, drawn
// from its bitmap however large that was read), with `logoPicture` decoded
// from the logo's member; nothing when it cannot be known ahead (see
// FirstFrameComposable), when the show has a logo and `logoPicture` is null,
// or when there is nothing to compose.
std::optional<Bitmap32> ComposeFirstFrame(const EarlyPictureFile& file, const Picture& picture,
                                          const Bitmap32* logoPicture, int width, int height, TextRenderer& text,
                                          const SystemColorSource& systemColors);

}  // namespace kestrel
