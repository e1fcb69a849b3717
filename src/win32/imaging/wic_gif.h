#pragma once
// GIF frames through WIC: the frames as stored, with what the metadata
// readers tell of each, for core's GifCompositor.

#include <wincodec.h>

#include <cstdint>
#include <span>
#include <vector>

#include "display/gif_frames.h"
#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel::win32 {

// The Graphic Control Extension in force for each image of a GIF, one per
// image descriptor the file holds whole. Wine's GIF reader does not show
// later frames their own control extension through the metadata readers,
// and it crashes on a file with no image, so the blocks are walked here
// first; the walk reads only block lengths and the control blocks.
struct GifControl {
    GifDisposal disposal = GifDisposal::Unspecified;
    int delayCs = 0;
    int transparentIndex = -1;
};
std::vector<GifControl> ReadGifControlBlocks(std::span<const uint8_t> file);

// `controls` are the file's, from ReadGifControlBlocks. Throws PictureLoadError for a GIF that has no frame to show or
// is larger than the limits allow. Damage after the first frame keeps the frames read before it.
GifFrames ReadGifFrames(IWICImagingFactory* factory, IWICBitmapDecoder* decoder,
                        const std::vector<GifControl>& controls, const PictureLimits& limits);

}  // namespace kestrel::win32
