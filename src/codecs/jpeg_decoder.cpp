// JPEG through libjpeg(-turbo). libjpeg reports fatal errors through a
// callback that must not return; we leave with longjmp to the one setjmp
// below. Everything that must survive the jump lives in a heap object created
// before setjmp, so no local changed after it is read afterwards.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "codecs/decoders.h"
#include "gfx/exif_orientation.h"

namespace kestrel {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void OnFatalError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Corrupt-data warnings are not fatal: libjpeg fills what it cannot decode,
// and a partly grey picture beats none. They go nowhere.
void OnMessage(j_common_ptr) {}

struct JpegState {
    jpeg_decompress_struct info{};
    JpegError error;
    bool created = false;
    Bitmap32 picture;
    std::vector<uint8_t> row;
    std::string failure;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

int OrientationOf(jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            int orientation = ExifOrientation(std::span<const uint8_t>(m->data, m->data_length));
            if (orientation != 1) return orientation;
        }
    return 1;
}

// One CMYK sample quadruple to BGRA. Adobe's files store the inks inverted
// (0 = full ink), which is what libjpeg hands us for them.
Pixel32 CmykPixel(const uint8_t* s, bool inverted) {
    int c = s[0], m = s[1], y = s[2], k = s[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    auto mul = [](int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return MakePixel(mul(c, k), mul(m, k), mul(y, k));
}

// Orientations 5 to 8 turn the picture by a quarter: its width is stored as
// its height.
bool TurnsQuarter(int orientation) { return orientation >= 5 && orientation <= 8; }

// Runs libjpeg; returns false with state.failure set when it gave up.
bool Decode(JpegState& state, std::span<const uint8_t> file, const PictureLimits& limits,
            const WantedPictureSize& wanted, int& orientation, PixelSize& fullSize) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = OnFatalError;
    state.error.manager.output_message = OnMessage;
    if (setjmp(state.error.jump)) {
        state.failure = state.error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    state.created = true;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    CheckPictureSize(info.image_width, info.image_height, limits);  // throws; nothing is allocated yet

    // The markers before the frame are read with the header.
    orientation = OrientationOf(info);
    const PixelSize stored{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    fullSize = TurnsQuarter(orientation) ? PixelSize{stored.height, stored.width} : stored;
    if (wanted) {
        PixelSize storedWanted = wanted(fullSize);
        if (TurnsQuarter(orientation)) storedWanted = {storedWanted.height, storedWanted.width};
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned>(JpegScaleDenominator(stored, storedWanted));
    }

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
    } else {
        info.out_color_space = JCS_EXT_BGRA;
    }
    jpeg_start_decompress(&info);
    state.picture = Bitmap32(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    state.row.resize(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components));
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[] = {state.row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        Pixel32* out = state.picture.row(y);
        const uint8_t* in = state.row.data();
        const int w = state.picture.width();
        if (info.out_color_space == JCS_EXT_BGRA) {
            std::memcpy(out, in, static_cast<size_t>(w) * 4);
        } else if (info.out_color_space == JCS_GRAYSCALE) {
            for (int x = 0; x < w; ++x) out[x] = MakePixel(in[x], in[x], in[x]);
        } else {
            for (int x = 0; x < w; ++x) out[x] = CmykPixel(in + x * 4, inverted);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

int JpegScaleDenominator(PixelSize stored, PixelSize wanted) {
    // libjpeg rounds a reduced size up.
    auto covers = [&](int denominator) {
        return (int64_t{stored.width} + denominator - 1) / denominator >= wanted.width &&
               (int64_t{stored.height} + denominator - 1) / denominator >= wanted.height;
    };
    for (int denominator : {8, 4, 2})
        if (covers(denominator)) return denominator;
    return 1;
}

ScaledPicture DecodeJpegScaled(std::span<const uint8_t> file, const PictureLimits& limits,
                               const WantedPictureSize& wanted) {
    auto state = std::make_unique<JpegState>();
    int orientation = 1;
    PixelSize fullSize;
    if (!Decode(*state, file, limits, wanted, orientation, fullSize))
        throw PictureLoadError("damaged JPEG: " + state->failure);
    if (orientation == 1) return {std::move(state->picture), fullSize};
    return {ApplyExifOrientation(state->picture, orientation), fullSize};
}

Bitmap32 DecodeJpeg(std::span<const uint8_t> file, const PictureLimits& limits) {
    return DecodeJpegScaled(file, limits, {}).bitmap;
}

}  // namespace kestrel
