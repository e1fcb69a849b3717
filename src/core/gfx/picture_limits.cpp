/*
 * Checks products of sizes read from files against a ceiling and judges a picture size against
 * PictureLimits. CheckPictureSize throws PictureSizeProblem's text when there is one.
 */
#include "gfx/picture_limits.h"

#include <algorithm>
#include <limits>

#include "platform/picture_loader.h"

namespace kestrel {

std::optional<int64_t> CheckedProduct(int64_t a, int64_t b, int64_t max) {
    if (a < 0 || b < 0 || max < 0) return std::nullopt;
    // Tests a against max / b before multiplying, so a product that would pass max is never
    // formed. With max = 10 and b = 3, a = 3 passes (9) and a = 4 fails; b = 0 gives 0.
    if (b != 0 && a > max / b) return std::nullopt;
    return a * b;
}

std::optional<int64_t> CheckedProductSum(int64_t a, int64_t b, int64_t c, int64_t max) {
    const std::optional<int64_t> product = CheckedProduct(a, b, max);
    if (!product || c < 0 || c > max - *product) return std::nullopt;
    return *product + c;
}

std::optional<size_t> PixelBytes(int64_t width, int64_t height, int bytesPerPixel) {
    // The smaller of the size_t and int64_t maxima, so the final cast to size_t keeps every value
    // it may receive.
    constexpr int64_t kMax = static_cast<int64_t>(
        std::min<uint64_t>(std::numeric_limits<size_t>::max(), std::numeric_limits<int64_t>::max()));
    const std::optional<int64_t> pixels = CheckedProduct(width, height, kMax);
    if (!pixels) return std::nullopt;
    const std::optional<int64_t> bytes = CheckedProduct(*pixels, bytesPerPixel, kMax);
    if (!bytes) return std::nullopt;
    return static_cast<size_t>(*bytes);
}

std::optional<std::string> PictureSizeProblem(int64_t width, int64_t height, const PictureLimits& limits) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) return "the picture has no pixels (" + size + ")";
    // The pixel count is bounded by maxPixels itself. Under the defaults, 16384 × 16384 =
    // 268435456 is exactly the limit and passes.
    if (width > limits.maxSide || height > limits.maxSide || !CheckedProduct(width, height, limits.maxPixels))
        return "the picture is too large (" + size + "; at most " + std::to_string(limits.maxSide) +
               " pixels either way and " + std::to_string(limits.maxPixels) + " pixels in all)";
    return std::nullopt;
}

void CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits) {
    if (std::optional<std::string> problem = PictureSizeProblem(width, height, limits))
        throw PictureLoadError(*problem);
}

}  // namespace kestrel
