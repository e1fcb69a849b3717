#pragma once
// Putting an item's picture onto the frame: the picture flags (mirror, flip,
// grey), and the composition of the picture, stretched into its rectangle,
// through an optional mask over what the frame already shows.

#include <cstdint>

#include "gfx/bitmap32.h"

namespace kestrel {

// Applies an item's PictureFlags in place, in this order: mirror left-right
// (bit 0), flip top-bottom (bit 1), grey (bit 2). Mirror and flip together
// make a half turn. Other bits are ignored.
void ApplyPictureFlags(Bitmap32& bitmap, int32_t flags);

// Every layer pixel's alpha becomes the blue byte of the mask-layer pixel at
// the same place; where the mask layer has no pixel, 0. Colours stay.
void ApplyMask(Bitmap32& layer, const Bitmap32& maskLayer);

// Every pixel's alpha is 255.
bool IsOpaque(const Bitmap32& bitmap);

// Draws `picture` stretched into `rect` of `frame` (bilinear filtering,
// blended), through `mask` when there is one. `mask` is null for an item
// without a mask; an empty mask (one that failed to load) makes the picture
// wholly transparent.
//
// The picture is first drawn into a transparent layer and the layer is then
// blended over the frame, so a half-transparent pixel is weighted by its
// alpha twice: GIF edges blend softly into the background. With a mask, the
// mask is stretched into the same rectangle of an opaque black layer and its
// blue channel becomes the layer's alpha.
//
// makeOpaque sets every picture pixel's alpha to 255 first (it changes
// `picture`); GIF pictures pass false so their transparent pixels stay
// transparent. Pixels of the frame outside `rect` are never changed. When
// the layers cannot be made (out of memory) the picture is drawn straight
// onto the frame instead.
void ComposeOnFrame(Bitmap32& picture, Bitmap32& frame, const Rect& rect, bool makeOpaque, const Bitmap32* mask);

// ComposeOnFrame for a picture that is already opaque, without a mask: the
// picture is drawn straight onto the frame and stays as it is.
void ComposeOpaqueOnFrame(const Bitmap32& picture, Bitmap32& frame, const Rect& rect);

// The same result the long way: layers the size of the whole frame, as the
// composition is described above. The fast version is checked against it.
void ComposeOnFrameReference(Bitmap32& picture, Bitmap32& frame, const Rect& rect, bool makeOpaque,
                             const Bitmap32* mask);

}  // namespace kestrel
