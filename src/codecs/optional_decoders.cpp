/*
 * Lists the extra picture readers compiled into the build and dispatches to them: WebP under
 * KESTREL_HAVE_WEBP and HEIF under KESTREL_HAVE_HEIF. With neither defined the list is empty and
 * every decode throws.
 */
#include "codecs/optional_decoders.h"

#include <algorithm>

#include "base/ascii.h"
#include "platform/picture_loader.h"

namespace kestrel {
namespace {

[[maybe_unused]] bool IsHeif(const std::string& ext) { return ext == ".heic" || ext == ".heif" || ext == ".avif"; }

}  // namespace

std::vector<std::string> OptionalPictureExtensions() {
    std::vector<std::string> found;
#ifdef KESTREL_HAVE_WEBP
    found.push_back(".webp");
#endif
#ifdef KESTREL_HAVE_HEIF
    for (const char* ext : {".heic", ".heif", ".avif"}) found.push_back(ext);
#endif
    return found;
}

Bitmap32 DecodeOptionalPicture(std::string_view extension, std::span<const uint8_t> file, const PictureLimits& limits) {
    // Lowered first, so ".WEBP" and ".webp" reach the same reader.
    const std::string ext = AsciiLowered(extension);
#ifdef KESTREL_HAVE_WEBP
    if (ext == ".webp") return DecodeWebp(file, limits);
#endif
#ifdef KESTREL_HAVE_HEIF
    if (IsHeif(ext)) return DecodeHeif(file, limits);
#endif
    (void)file;
    (void)limits;
    throw PictureLoadError("this build has no reader for " + ext + " pictures");
}

}  // namespace kestrel
