// HEIF (HEIC with HEVC inside, AVIF with AV1) through libheif. The size is
// read from the container before anything is decoded; libheif applies the
// container's rotation and mirroring while decoding.

#include <libheif/heif.h>

#include <memory>
#include <mutex>
#include <string>

#include "codecs/optional_decoders.h"
#include "platform/picture_loader.h"

namespace kestrel {
namespace {

// These deleters let unique_ptr release libheif objects on every exit path, including the throws
// from Check and CheckPictureSize.
struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// Turns any libheif error into a PictureLoadError, prefixed with the step that failed and followed
// by libheif's own message.
void Check(heif_error error, const char* what) {
    if (error.code != heif_error_Ok)
        throw PictureLoadError(std::string("damaged HEIF: ") + what + ": " + error.message);
}

}  // namespace

Bitmap32 DecodeHeif(std::span<const uint8_t> file, const PictureLimits& limits) {
    // call_once runs heif_init a single time per process, even when several threads decode at the
    // same moment.
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });

    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context) throw PictureLoadError("not enough memory for the picture");
    // Without copying, libheif reads the span's bytes in place; that memory must stay valid while
    // the context lives, which holds because the context is freed when this function returns.
    Check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr),
          "cannot read the container");
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &rawHandle), "no primary picture");
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    // The container's size is checked before decoding, so an oversized picture is refused before
    // libheif allocates pixels for it.
    CheckPictureSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()), limits);

    // Pictures of more than 8 bits a sample (phones' 10-bit HEIC) are
    // decoded as 16-bit little-endian samples and scaled down here: libheif
    // hands back the 8-bit chromas of such pictures wrongly.
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* rawImage = nullptr;
    Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, chroma, nullptr),
          "cannot decode the picture");
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The decoded size is checked as well, since it is what sizes the Bitmap32 allocated below.
    CheckPictureSize(width, height, limits);
    const int bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* samples = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Deep output must report 9 to 16 bits so that the shift in sample stays between 1 and 8.
    if (!samples || (deep && (bits <= 8 || bits > 16)))
        throw PictureLoadError("damaged HEIF: the decoded picture has no pixels");

    const int channels = alpha ? 4 : 3;
    const int sampleBytes = deep ? 2 : 1;
    auto sample = [&](const uint8_t* at) -> uint8_t {
        if (!deep) return *at;
        // Joins the two little-endian bytes and drops the extra low bits: with bits=10, 0x3FF
        // shifts right by 2 to 0xFF, and 0x200 gives 0x80.
        return static_cast<uint8_t>((at[0] | at[1] << 8) >> (bits - 8));
    };
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows start at multiples of stride, which may be larger than width times the pixel size.
        const uint8_t* in = samples + static_cast<ptrdiff_t>(y) * stride;
        Pixel32* out = picture.row(y);
        // Each pixel advances by channels times sampleBytes, for example 8 bytes for deep RGBA and
        // 3 for 8-bit RGB; without alpha, every pixel is opaque (255).
        for (int x = 0; x < width; ++x, in += channels * sampleBytes)
            out[x] = MakePixel(sample(in), sample(in + sampleBytes), sample(in + 2 * sampleBytes),
                               alpha ? sample(in + 3 * sampleBytes) : 255);
    }
    return picture;
}

}  // namespace kestrel
