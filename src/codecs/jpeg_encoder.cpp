// JPEG through libjpeg(-turbo). As in the reader, libjpeg's fatal errors
// leave through longjmp to the one setjmp below; everything the jump must
// not lose lives in a heap object made before it.

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "codecs/picture_encoders.h"

namespace kestrel {
namespace {

// The manager is the first member, so the info->err pointer that libjpeg passes to the callback
// can be cast back to EncoderError to reach jump and message.
struct EncoderError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// Formats libjpeg's message into the buffer, then jumps back to Encode's setjmp; libjpeg requires
// that this handler never return.
[[noreturn]] void OnFatalError(j_common_ptr info) {
    auto* error = reinterpret_cast<EncoderError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Held on the heap through make_unique, so its contents stay valid across the longjmp. The
// destructor destroys the compressor only when created is set, and frees the buffer that
// jpeg_mem_dest filled; freeing a null output does nothing.
struct EncoderState {
    jpeg_compress_struct info{};
    EncoderError error;
    bool created = false;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<uint8_t> row;
    ~EncoderState() {
        if (created) jpeg_destroy_compress(&info);
        std::free(output);
    }
};

bool Encode(EncoderState& state, const Bitmap32& picture, int quality) {
    jpeg_compress_struct& info = state.info;
    info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = OnFatalError;
    // A fatal error later in this function lands here and returns false.
    if (setjmp(state.error.jump)) return false;
    jpeg_create_compress(&info);
    state.created = true;
    jpeg_mem_dest(&info, &state.output, &state.outputSize);
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    // Three RGB bytes per pixel; the Bitmap32's alpha is dropped.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    state.row.resize(static_cast<size_t>(picture.width()) * 3);
    // Each scanline is copied from Pixel32 into the RGB row buffer and written to libjpeg one row
    // at a time.
    while (info.next_scanline < info.image_height) {
        const Pixel32* pixels = picture.row(static_cast<int>(info.next_scanline));
        for (int x = 0; x < picture.width(); ++x) {
            state.row[x * 3] = PixelR(pixels[x]);
            state.row[x * 3 + 1] = PixelG(pixels[x]);
            state.row[x * 3 + 2] = PixelB(pixels[x]);
        }
        JSAMPROW rows[1] = {state.row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap32& picture, int quality) {
    if (picture.isEmpty()) throw std::runtime_error("cannot write an empty picture as JPEG");
    auto state = std::make_unique<EncoderState>();
    if (!Encode(*state, picture, quality))
        throw std::runtime_error(std::string("cannot write JPEG: ") + state->error.message);
    // The bytes are copied into a vector before the state's destructor frees libjpeg's buffer.
    return std::vector<uint8_t>(state->output, state->output + state->outputSize);
}

}  // namespace kestrel
