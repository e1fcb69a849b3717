#pragma once
// One reader per file format, each taking the whole file in memory. Each
// throws PictureLoadError for content it cannot read.

#include <cstdint>
#include <filesystem>
#include <span>

#include "display/gif_frames.h"
#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel {

// 8-bit JPEG of any colour space libjpeg reads (greyscale, YCbCr, RGB, CMYK
// and YCCK, Adobe's inverted CMYK included), turned upright by its EXIF
// orientation.
Bitmap32 DecodeJpeg(std::span<const uint8_t> file, const PictureLimits& limits);

// A JPEG read at the smallest of libjpeg's reduced scales (1/2, 1/4, 1/8)
// that still covers the size `wanted` asks for, or whole; with its own
// upright size.
struct ScaledPicture {
    Bitmap32 bitmap;
    PixelSize fullSize;
};
ScaledPicture DecodeJpegScaled(std::span<const uint8_t> file, const PictureLimits& limits,
                               const WantedPictureSize& wanted);

// The smallest reduction 1/2, 1/4 or 1/8 (its denominator; 1 for none) at
// which a picture of `stored` size, read with libjpeg's rounding up, still
// covers `wanted`.
int JpegScaleDenominator(PixelSize stored, PixelSize wanted);

// PNG of every colour type and bit depth; palette transparency becomes
// alpha, 16-bit samples are scaled to 8 bits, gamma is ignored.
Bitmap32 DecodePng(std::span<const uint8_t> file, const PictureLimits& limits);

// The frames of a GIF as stored, for GifCompositor.
GifFrames DecodeGif(std::span<const uint8_t> file, const PictureLimits& limits);

// The first page of a TIFF, in whatever layout libtiff's RGBA interface
// reads (fax pages included).
Bitmap32 DecodeTiff(std::span<const uint8_t> file, const PictureLimits& limits);

}  // namespace kestrel
