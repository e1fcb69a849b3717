#pragma once
// Readers of the formats phones and the web use and that not every Windows
// reads: WebP (libwebp) and HEIF with HEVC or AV1 inside (.heic, .heif,
// .avif, libheif). Each is in the build only when its library was found;
// kestrel-pack turns these pictures into JPEG or PNG.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"

namespace kestrel {

// The extensions, lower case with their dot, this build reads.
std::vector<std::string> OptionalPictureExtensions();

// The picture of a file with one of OptionalPictureExtensions(), turned
// upright as its orientation says. Throws PictureLoadError for damaged
// content, a picture larger than `limits`, or an extension this build
// does not read.
Bitmap32 DecodeOptionalPicture(std::string_view extension, std::span<const uint8_t> file, const PictureLimits& limits);

#ifdef KESTREL_HAVE_WEBP
// The first frame of a still WebP, lossy or lossless, with its alpha; the
// EXIF chunk's orientation is applied.
Bitmap32 DecodeWebp(std::span<const uint8_t> file, const PictureLimits& limits);
#endif

#ifdef KESTREL_HAVE_HEIF
// The primary picture of a HEIF file (HEIC, AVIF), with alpha when it has
// any. The container's rotation and mirroring, which a camera sets from
// its orientation, are applied.
Bitmap32 DecodeHeif(std::span<const uint8_t> file, const PictureLimits& limits);
#endif

}  // namespace kestrel
