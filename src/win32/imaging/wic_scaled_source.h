#pragma once
// A picture frame read at a reduced scale: the decoder's own (a JPEG's DCT
// scaling, through IWICBitmapSourceTransform) when it offers one that still
// covers the wanted size, else WIC's scaler. The frame's pixels are never all
// held at once then, only the reduced picture.

#include <windows.h>

#include <wincodec.h>

#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {

// The source to copy `frame` (of `stored` size, as stored) from so that it
// covers `wanted` (as stored too) with as few pixels as the decoder or the
// scaler allow; the frame itself when no reduction is smaller.
ComPtr<IWICBitmapSource> ScaledSource(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, PixelSize stored,
                                      PixelSize wanted);

// The size `stored` reduced evenly on both axes just enough to cover
// `wanted`, rounding up; `stored` itself when no reduction is needed.
PixelSize CoveringSize(PixelSize stored, PixelSize wanted);

}  // namespace kestrel::win32
