// PNG through libpng. libpng reports errors by longjmp to png_jmpbuf; as for
// JPEG, all state that outlives the jump is in a heap object made before it.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "codecs/decoders.h"

namespace kestrel {

namespace {

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::span<const uint8_t> file;
    size_t position = 0;
    Bitmap32 picture;
    std::vector<png_bytep> rows;
    std::string failure;
    ~PngState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void OnError(png_structp png, png_const_charp message) {
    static_cast<PngState*>(png_get_error_ptr(png))->failure = message;
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (count > state->file.size() - state->position) png_error(png, "the file ends too early");
    if (count == 0) return;
    std::memcpy(out, state->file.data() + state->position, count);
    state->position += count;
}

bool Decode(PngState& state, const PictureLimits& limits) {
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!state.png) {
        state.failure = "out of memory";
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (!state.info) {
        state.failure = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_set_read_fn(state.png, &state, OnRead);
    // libpng refuses larger headers itself, before allocating anything.
    png_set_user_limits(state.png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_malloc_max(state.png, 64u << 20);
    png_read_info(state.png, state.info);
    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    CheckPictureSize(width, height, limits);

    // Everything to 8-bit BGRA with straight alpha. No gamma handling: the
    // samples are shown as stored.
    png_set_expand(state.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_bgr(state.png);
    png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != size_t{width} * 4) png_error(state.png, "unexpected row layout");

    state.picture = Bitmap32(static_cast<int>(width), static_cast<int>(height));
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = reinterpret_cast<png_bytep>(state.picture.row(static_cast<int>(y)));
    png_read_image(state.png, state.rows.data());
    return true;
}

}  // namespace

Bitmap32 DecodePng(std::span<const uint8_t> file, const PictureLimits& limits) {
    auto state = std::make_unique<PngState>();
    state->file = file;
    if (!Decode(*state, limits)) throw PictureLoadError("damaged PNG: " + state->failure);
    return std::move(state->picture);
}

}  // namespace kestrel
