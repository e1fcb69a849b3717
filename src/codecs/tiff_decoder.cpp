// TIFF through libtiff's RGBA interface, which reads every photometric
// layout and compression libtiff knows (fax pages included), read from
// memory. libtiff's messages are collected, never printed.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <tiffio.h>

#include "codecs/decoders.h"

namespace kestrel {

namespace {

struct MemoryFile {
    std::span<const uint8_t> bytes;
    toff_t position = 0;
    std::string lastError;
};

tmsize_t OnRead(thandle_t handle, void* out, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count <= 0 || file->position >= file->bytes.size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(count), file->bytes.size() - file->position);
    std::memcpy(out, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t OnWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = base + offset;  // reads past the end return nothing
    return file->position;
}
int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int OnMap(thandle_t, void**, toff_t*) { return 0; }
void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<MemoryFile*>(user)->lastError = text;
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

[[noreturn]] void Fail(const MemoryFile& file, const char* what) {
    throw PictureLoadError(std::string("damaged TIFF: ") + (file.lastError.empty() ? what : file.lastError));
}

uint8_t Unpremultiply(uint32_t c, uint32_t a) {
    return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
}

}  // namespace

Bitmap32 DecodeTiff(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    MemoryFile file{bytes, 0, {}};
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &file);
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &file, OnRead, OnWrite, OnSeek, OnClose,
                                                             OnSize, OnMap, OnUnmap, options.get()));
    if (!tiff) Fail(file, "not a TIFF file");

    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    CheckPictureSize(width, height, limits);
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), reason)) throw PictureLoadError(std::string("unsupported TIFF: ") + reason);

    // libtiff fills ABGR words (R in the low byte) into one contiguous
    // block, top row first; ours are the same size, so it reads in place
    // and the bytes are swapped afterwards.
    Bitmap32 picture(static_cast<int>(width), static_cast<int>(height));
    auto* raster = reinterpret_cast<uint32_t*>(picture.row(0));
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 0))
        Fail(file, "cannot read the picture");
    for (int y = 0; y < picture.height(); ++y) {
        Pixel32* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t p = row[x];
            uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
            const uint32_t a = TIFFGetA(p);
            // libtiff hands out premultiplied colour whatever the file
            // stores; we keep alpha straight.
            if (a > 0 && a < 255) r = Unpremultiply(r, a), g = Unpremultiply(g, a), b = Unpremultiply(b, a);
            row[x] = MakePixel(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                               static_cast<uint8_t>(a));
        }
    }
    return picture;
}

}  // namespace kestrel
