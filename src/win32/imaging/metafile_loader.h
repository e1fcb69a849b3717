#pragma once
// Metafiles (EMF, WMF with or without the placeable header) played by GDI at
// their own size. A metafile has no background: what it does not paint comes
// out transparent, so that it sits on the show's background like any picture
// with an alpha channel.

#include <cstdint>
#include <span>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel::win32 {

// The size a metafile is played at: an EMF's frame (hundredths of a
// millimetre) or a placeable WMF's box (units per inch) at 96 pixels per inch.
// A WMF without the placeable header has no size of its own and gets the
// one GDI gives it on conversion.
// Throws PictureLoadError for damaged content or a size beyond the limits.
Bitmap32 LoadMetafile(std::span<const uint8_t> file, const PictureLimits& limits);

}  // namespace kestrel::win32
