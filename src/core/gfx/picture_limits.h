#pragma once
// How large a picture the show accepts, for every reader on every platform.
// Files are outside input: a header may claim any size, so the size is
// checked before anything is allocated for it. The defaults take every real
// photograph (a 200-megapixel phone picture is 16320 × 12240) and refuse
// what no screen saver shows.
//
// Sizes read from files are multiplied only through the checked helpers
// below, which say when a product would overflow instead of wrapping.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrel {

struct PictureLimits {
    int maxSide = 16384;                          // pixels, either way
    int64_t maxPixels = int64_t{1} << 28;         // 256 Mi pixels: 1 GiB as BGRA
    int64_t maxGifIndexBytes = int64_t{1} << 28;  // all frames of a GIF together
};

// A picture's width and height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// a × b when both are non-negative and the product stays within `max`;
// nothing otherwise.
std::optional<int64_t> CheckedProduct(int64_t a, int64_t b, int64_t max);
// a × b + c likewise (the size of rows of a stride plus a tail).
std::optional<int64_t> CheckedProductSum(int64_t a, int64_t b, int64_t c, int64_t max);
// The bytes of a width × height picture of bytesPerPixel bytes each, when
// they can be held in memory at all; nothing otherwise.
std::optional<size_t> PixelBytes(int64_t width, int64_t height, int bytesPerPixel);

// What is wrong with a width × height picture under the limits: it has no
// pixels or it is too large. Nothing when it may be read.
std::optional<std::string> PictureSizeProblem(int64_t width, int64_t height, const PictureLimits& limits);

// Throws PictureLoadError with PictureSizeProblem's text when there is one.
void CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits);

}  // namespace kestrel
