// WebP through libwebp: the size from the bitstream's header is checked
// before any pixel is decoded, and the EXIF chunk, when there is one, says
// how to turn the picture upright.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <vector>

#include "codecs/optional_decoders.h"
#include "gfx/exif_orientation.h"
#include "platform/picture_loader.h"

namespace kestrel {
namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The orientation recorded in the file's EXIF chunk, 1 when there is none.
int WebpOrientation(std::span<const uint8_t> file) {
    WebPData data{file.data(), file.size()};
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
    if (!demuxer) return 1;
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demuxer.get(), "EXIF", 1, &chunk)) return 1;
    // The chunk holds the TIFF block itself; the EXIF reader takes it the
    // way a JPEG's APP1 segment carries it, after "Exif\0\0".
    std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    const uint8_t* bytes = chunk.chunk.bytes;
    size_t size = chunk.chunk.size;
    if (size >= 6 && std::memcmp(bytes, "Exif\0\0", 6) == 0) app1.clear();
    app1.insert(app1.end(), bytes, bytes + size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return ExifOrientation(app1);
}

}  // namespace

Bitmap32 DecodeWebp(std::span<const uint8_t> file, const PictureLimits& limits) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(file.data(), file.size(), &features) != VP8_STATUS_OK)
        throw PictureLoadError("damaged WebP: no readable header");
    if (features.has_animation) throw PictureLoadError("animated WebP pictures are not converted");
    CheckPictureSize(features.width, features.height, limits);

    Bitmap32 picture(features.width, features.height);
    // Bitmap32 keeps each pixel as B, G, R, A bytes, which is libwebp's BGRA.
    auto* pixels = reinterpret_cast<uint8_t*>(picture.row(0));
    const size_t size = static_cast<size_t>(picture.strideBytes()) * static_cast<size_t>(picture.height());
    if (!WebPDecodeBGRAInto(file.data(), file.size(), pixels, size, static_cast<int>(picture.strideBytes())))
        throw PictureLoadError("damaged WebP: the picture data cannot be decoded");
    const int orientation = WebpOrientation(file);
    return orientation == 1 ? std::move(picture) : ApplyExifOrientation(picture, orientation);
}

}  // namespace kestrel
