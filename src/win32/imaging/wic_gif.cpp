/*
 * Turns a GIF into GifFrames in two passes over the same bytes. ReadGifControlBlocks walks the raw
 * blocks for each image's control extension. ReadGifFrames then asks WIC for the logical screen,
 * palettes, loop count and each frame's indices, pairing the i-th decoded frame with the i-th
 * control block. A running byte total caps all frames' indices together, and WIC failures become
 * GifDamage.
 */
#include "win32/imaging/wic_gif.h"

#include <cstring>
#include <string>

#include "display/gif_reading.h"
#include "win32/imaging/wic_support.h"

namespace kestrel::win32 {

namespace {

// Throws GifDamage("damaged GIF: <DescribeHresult(hr)>") when hr failed: WIC
// could not read the file's data.
void ThrowIfDamaged(HRESULT hr) {
    if (FAILED(hr)) throw GifDamage("damaged GIF: " + DescribeHresult(hr));
}

// Every failure here gives an empty palette rather than an error. A null frame reads the decoder's
// global table instead of a local one.
GifPalette PaletteOf(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame) {
    GifPalette palette;
    ComPtr<IWICPalette> wic;
    if (FAILED(factory->CreatePalette(wic.put()))) return palette;
    const HRESULT hr = frame ? frame->CopyPalette(wic.get()) : decoder->CopyPalette(wic.get());
    UINT count = 0;
    if (FAILED(hr) || FAILED(wic->GetColorCount(&count)) || count == 0) return palette;
    std::vector<WICColor> colors(count);
    if (FAILED(wic->GetColors(count, colors.data(), &count))) return palette;
    palette.reserve(count);
    // WICColor is 0xAARRGGBB; the alpha WIC gives the transparent entry is
    // not part of the stored colour.
    for (UINT i = 0; i < count; ++i)
        palette.push_back({static_cast<uint8_t>(colors[i] >> 16), static_cast<uint8_t>(colors[i] >> 8),
                           static_cast<uint8_t>(colors[i])});
    return palette;
}

// NETSCAPE2.0's sub-block is 1, then the loop count (little-endian). WIC
// hands the data with the sub-block's length byte in front of it.
std::optional<uint16_t> LoopCount(IWICMetadataQueryReader* reader) {
    const auto application = QueryBytes(reader, L"/appext/Application");
    if (!application || application->size() != 11) return std::nullopt;
    const std::string id(application->begin(), application->end());
    if (id != "NETSCAPE2.0" && id != "ANIMEXTS1.0") return std::nullopt;
    const auto data = QueryBytes(reader, L"/appext/Data");
    if (!data) return std::nullopt;
    size_t at = 0;
    // A leading length byte of 3 or more followed by 1 is skipped. Data {3, 1, 5, 0} reads from
    // index 1 and gives 5; {1, 5, 0} is too short to skip, reads from index 0, and also gives 5.
    if (data->size() >= 4 && (*data)[0] >= 3 && (*data)[1] == 1) at = 1;
    if (data->size() < at + 3 || (*data)[at] != 1) return std::nullopt;
    return static_cast<uint16_t>((*data)[at + 1] | (*data)[at + 2] << 8);
}

}  // namespace

std::vector<GifControl> ReadGifControlBlocks(std::span<const uint8_t> file) {
    std::vector<GifControl> controls;
    // The 13 bytes are the signature plus the logical screen descriptor, whose packed flags at
    // offset 10 tell whether a global table follows.
    if (file.size() < 13 || std::memcmp(file.data(), "GIF8", 4) != 0) return controls;
    size_t at = 13;
    auto skipPalette = [&](uint8_t flags) {
        // A colour table has 2^(n+1) entries of 3 bytes each, so flags ending in 7 skip 3 << 8 =
        // 768 bytes.
        if (flags & 0x80) at += size_t{3} << ((flags & 7) + 1);
    };
    // Sub-blocks up to and including the zero terminator; false past the end.
    auto skipSubBlocks = [&]() {
        while (at < file.size()) {
            const size_t length = file[at++];
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    skipPalette(file[10]);
    GifControl pending;
    while (at < file.size()) {
        const uint8_t introducer = file[at++];
        // 0x21 starts an extension. Only a graphic control block (label 0xF9) with a size byte of
        // at least 4 and its 4 data bytes present is read. Every extension's sub-blocks are then
        // skipped.
        if (introducer == 0x21) {
            if (at >= file.size()) break;
            const uint8_t label = file[at++];
            if (label == 0xF9 && at + 5 <= file.size() && file[at] >= 4) {
                const uint8_t packed = file[at + 1];
                const int disposal = (packed >> 2) & 7;
                pending.disposal = disposal <= 3 ? static_cast<GifDisposal>(disposal) : GifDisposal::Unspecified;
                // The delay is in hundredths of a second, little-endian. The transparent index
                // counts only when the packed byte's lowest bit is set.
                pending.delayCs = file[at + 2] | file[at + 3] << 8;
                pending.transparentIndex = (packed & 1) ? file[at + 4] : -1;
            }
            if (!skipSubBlocks()) break;
        } else if (introducer == 0x2C) {
            // 0x2C starts an image descriptor: 9 bytes of position, size and flags, with the flags
            // at byte 8.
            if (at + 9 > file.size()) break;
            const uint8_t flags = file[at + 8];
            at += 9;
            skipPalette(flags);
            ++at;  // LZW minimum code size
            // Each image takes the control block seen since the previous image, and then the
            // pending block resets, so an image without one gets defaults instead of inheriting.
            controls.push_back(pending);
            pending = GifControl{};
            if (!skipSubBlocks()) break;
        } else {
            break;  // the trailer, or damage
        }
    }
    return controls;
}

namespace {

GifRawFrame ReadFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame,
                      const GifControl& control, int64_t& indexBytes, const PictureLimits& limits) {
    ComPtr<IWICMetadataQueryReader> meta;
    if (FAILED(frame->GetMetadataQueryReader(meta.put()))) meta.reset();
    UINT width = 0, height = 0;
    ThrowIfDamaged(frame->GetSize(&width, &height));
    const int64_t w = width, h = height;
    // A frame may lie partly outside the screen (it is clipped), but it may
    // not be larger than any picture we take.
    CheckPictureSize(w, h, limits);
    // The total grows across all frames: three 1000×1000 frames add 3,000,000 one-byte indices,
    // and the total is checked after each frame.
    indexBytes += w * h;
    if (indexBytes > limits.maxGifIndexBytes) throw PictureLoadError("the GIF's frames are too large in all");

    GifRawFrame raw;
    const int left = static_cast<int>(QueryUInt(meta.get(), L"/imgdesc/Left").value_or(0));
    const int top = static_cast<int>(QueryUInt(meta.get(), L"/imgdesc/Top").value_or(0));
    raw.rect = {left, top, left + static_cast<int>(w), top + static_cast<int>(h)};
    if (QueryUInt(meta.get(), L"/imgdesc/LocalColorTableFlag").value_or(0))
        raw.localPalette = PaletteOf(factory, decoder, frame);
    // WIC hands the rows in display order whatever the file's order was.
    raw.interlaced = false;
    raw.transparentIndex = control.transparentIndex;
    raw.disposal = control.disposal;
    raw.delayCs = control.delayCs;

    WICPixelFormatGUID format;
    ThrowIfDamaged(frame->GetPixelFormat(&format));
    if (format != GUID_WICPixelFormat8bppIndexed) throw GifDamage("damaged GIF: a frame is not palette-based");
    raw.indices.resize(static_cast<size_t>(w * h));
    // 8bpp indexed is one byte per pixel, so the stride is the width and the buffer is exactly w*h
    // bytes.
    ThrowIfDamaged(frame->CopyPixels(nullptr, width, static_cast<UINT>(raw.indices.size()), raw.indices.data()));
    return raw;
}

}  // namespace

GifFrames ReadGifFrames(IWICImagingFactory* factory, IWICBitmapDecoder* decoder,
                        const std::vector<GifControl>& controls, const PictureLimits& limits) {
    ComPtr<IWICMetadataQueryReader> meta;
    if (FAILED(decoder->GetMetadataQueryReader(meta.put()))) meta.reset();

    GifFrames out;
    // The logical screen, not the first frame's size.
    out.width = static_cast<int>(QueryUInt(meta.get(), L"/logscrdesc/Width").value_or(0));
    out.height = static_cast<int>(QueryUInt(meta.get(), L"/logscrdesc/Height").value_or(0));
    CheckGifScreen(out, limits);
    out.backgroundIndex = static_cast<int>(QueryUInt(meta.get(), L"/logscrdesc/BackgroundColorIndex").value_or(0));
    // The global table is read when the flag says so, or when the flag cannot be read.
    if (QueryUInt(meta.get(), L"/logscrdesc/GlobalColorTableFlag").value_or(1))
        out.globalPalette = PaletteOf(factory, decoder, nullptr);
    out.loopCount = LoopCount(meta.get());

    UINT count = 0;
    ThrowIfDamaged(decoder->GetFrameCount(&count));
    int64_t indexBytes = 0;
    // Damage after the first frame keeps the frames before it.
    ReadGifFramesUntilDamage(out, [&] {
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IWICBitmapFrameDecode> frame;
            ThrowIfDamaged(decoder->GetFrame(i, frame.put()));
            // Frames beyond those the walk found get default control: no transparency, no delay
            // and unspecified disposal.
            const GifControl control = i < controls.size() ? controls[i] : GifControl{};
            out.frames.push_back(ReadFrame(factory, decoder, frame.get(), control, indexBytes, limits));
        }
    });
    SettleGifCanvas(out, limits);
    return out;
}

}  // namespace kestrel::win32
