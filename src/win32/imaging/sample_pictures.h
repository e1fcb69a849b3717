#pragma once
// The two sample pictures of the effects page's preview, drawn in code so
// that the runtime carries no picture files: a day scene (blue sky, sun,
// green hill) and an evening scene (violet-to-orange dusk, pale moon, dark
// water), unlike in colour and shape so that every effect shows between them.

#include "gfx/bitmap32.h"

namespace kestrel::win32 {

// kPreviewWidth × kPreviewHeight, opaque.
Bitmap32 MakeFirstSamplePicture();
Bitmap32 MakeSecondSamplePicture();

}  // namespace kestrel::win32
