// GIF through giflib's record interface rather than DGifSlurp: a frame's
// size is checked before its rows are allocated, and rows are kept in the
// file's order (the compositor undoes interlacing).

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <gif_lib.h>

#include "codecs/decoders.h"
#include "display/gif_reading.h"

namespace kestrel {

namespace {

struct MemoryInput {
    std::span<const uint8_t> file;
    size_t position = 0;
};

int OnRead(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), in->file.size() - in->position);
    if (n == 0) return 0;
    std::memcpy(out, in->file.data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void Fail(int code) {
    const char* text = GifErrorString(code);
    throw GifDamage(std::string("damaged GIF: ") + (text ? text : "unknown error"));
}

GifPalette PaletteOf(const ColorMapObject* map) {
    GifPalette palette;
    if (!map || !map->Colors || map->ColorCount <= 0) return palette;
    palette.reserve(static_cast<size_t>(map->ColorCount));
    for (int i = 0; i < map->ColorCount; ++i)
        palette.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return palette;
}

// The state a Graphic Control Extension sets for the next frame only.
struct Control {
    GifDisposal disposal = GifDisposal::Unspecified;
    int delayCs = 0;
    int transparentIndex = -1;
};

void ReadExtensions(GifFileType* gif, Control& control, GifFrames& out) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif->Error);
    bool netscape = false;
    bool first = true;
    while (block) {
        const int length = block[0];
        const GifByteType* data = block + 1;
        if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4) {
            GraphicsControlBlock gcb;
            DGifExtensionToGCB(static_cast<size_t>(length), data, &gcb);
            control.disposal = gcb.DisposalMode >= 0 && gcb.DisposalMode <= 3
                                   ? static_cast<GifDisposal>(gcb.DisposalMode)
                                   : GifDisposal::Unspecified;
            control.delayCs = gcb.DelayTime;
            control.transparentIndex = gcb.TransparentColor;
        } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
            netscape = length == 11 &&
                       (std::memcmp(data, "NETSCAPE2.0", 11) == 0 || std::memcmp(data, "ANIMEXTS1.0", 11) == 0);
        } else if (netscape && length >= 3 && data[0] == 1) {
            out.loopCount = static_cast<uint16_t>(data[1] | data[2] << 8);
        }
        first = false;
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif->Error);
    }
}

void ReadFrame(GifFileType* gif, Control& control, GifFrames& out, int64_t& indexBytes, const PictureLimits& limits) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);
    const GifImageDesc& desc = gif->Image;
    const int64_t w = desc.Width, h = desc.Height;
    // A frame may lie partly outside the screen (it is clipped), but it may
    // not be larger than any picture we take.
    CheckPictureSize(w, h, limits);
    indexBytes += w * h;
    if (indexBytes > limits.maxGifIndexBytes) throw PictureLoadError("the GIF's frames are too large in all");

    GifRawFrame frame;
    frame.rect = {desc.Left, desc.Top, static_cast<int>(desc.Left + w), static_cast<int>(desc.Top + h)};
    frame.localPalette = PaletteOf(desc.ColorMap);
    frame.interlaced = desc.Interlace;
    frame.transparentIndex = control.transparentIndex;
    frame.disposal = control.disposal;
    frame.delayCs = control.delayCs;
    control = Control{};
    frame.indices.resize(static_cast<size_t>(w * h));
    for (int64_t y = 0; y < h; ++y) {
        if (DGifGetLine(gif, frame.indices.data() + y * w, static_cast<int>(w)) == GIF_ERROR) {
            // A file cut short inside the last frame keeps the rows it has,
            // as browsers show it; a frame with no data at all is dropped.
            const int code = gif->Error;
            if (y > 0) {
                frame.indices.resize(static_cast<size_t>(y * w));
                out.frames.push_back(std::move(frame));
            }
            Fail(code);
        }
    }
    out.frames.push_back(std::move(frame));
}

}  // namespace

GifFrames DecodeGif(std::span<const uint8_t> file, const PictureLimits& limits) {
    MemoryInput input{file};
    int error = 0;
    GifHandle gif(DGifOpen(&input, OnRead, &error));
    if (!gif) Fail(error);

    GifFrames out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    CheckGifScreen(out, limits);
    out.backgroundIndex = gif->SBackGroundColor;
    out.globalPalette = PaletteOf(gif->SColorMap);

    Control control;
    int64_t indexBytes = 0;
    // Damage after the first rows keeps what came before it.
    ReadGifFramesUntilDamage(out, [&] {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) Fail(gif->Error);
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                ReadExtensions(gif.get(), control, out);
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                ReadFrame(gif.get(), control, out, indexBytes, limits);
            }
        }
    });
    SettleGifCanvas(out, limits);
    return out;
}

}  // namespace kestrel
