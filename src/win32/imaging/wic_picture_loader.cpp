#include "win32/imaging/wic_picture_loader.h"

#include <windows.h>

#include <wincodec.h>

#include <cstring>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

#include "gfx/bmp_reader.h"
#include "gfx/exif_orientation.h"
#include "gfx/picture_header.h"
#include "win32/imaging/metafile_loader.h"
#include "win32/imaging/wic_gif.h"
#include "win32/imaging/wic_scaled_source.h"
#include "win32/imaging/wic_support.h"
#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

namespace {

// The orientation of the first APP1 segment that names one, as libjpeg's
// marker list gives it natively: segments are walked up to the scan.
int JpegOrientation(std::span<const uint8_t> file) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return 1;
    size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF) return 1;
        const uint8_t marker = file[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // scan or end: no more metadata
        const size_t length = size_t{file[at + 2]} << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size()) return 1;
        if (marker == 0xE1) {
            const int orientation = ExifOrientation(file.subspan(at + 4, length - 2));
            if (orientation != 1) return orientation;
        }
        at += 2 + length;
    }
    return 1;
}

GUID ContainerOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Icon:
            return GUID_ContainerFormatIco;
        case PictureFormat::Jpeg:
            return GUID_ContainerFormatJpeg;
        case PictureFormat::Gif:
            return GUID_ContainerFormatGif;
        case PictureFormat::Png:
            return GUID_ContainerFormatPng;
        default:
            return GUID_ContainerFormatTiff;
    }
}

bool ListsExtension(std::wstring list, std::wstring extension) {
    CharLowerW(list.data());
    CharLowerW(extension.data());
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(L',', start), list.size());
        if (list.compare(start, end - start, extension) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The container format of an installed decoder that claims `extension`
// (".webp"), if any.
std::optional<GUID> InstalledDecoderFor(IWICImagingFactory* factory, const std::wstring& extension) {
    if (extension.size() < 2) return std::nullopt;
    ComPtr<IEnumUnknown> components;
    if (FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, components.put())))
        return std::nullopt;
    for (;;) {
        ComPtr<IUnknown> unknown;
        ULONG fetched = 0;
        if (components->Next(1, unknown.put(), &fetched) != S_OK || fetched != 1) return std::nullopt;
        ComPtr<IWICBitmapDecoderInfo> info;
        if (FAILED(unknown->QueryInterface(IID_IWICBitmapDecoderInfo, info.putVoid()))) continue;
        UINT length = 0;
        if (FAILED(info->GetFileExtensions(0, nullptr, &length)) || length == 0) continue;
        std::wstring list(length, L'\0');
        if (FAILED(info->GetFileExtensions(length, list.data(), &length))) continue;
        list.resize(wcsnlen(list.c_str(), list.size()));
        GUID container;
        if (ListsExtension(list, extension) && SUCCEEDED(info->GetContainerFormat(&container))) return container;
    }
}

// The system's own decoder of a container format of the picture table.
std::optional<CLSID> SystemDecoderOf(const GUID& container) {
    if (container == GUID_ContainerFormatJpeg) return CLSID_WICJpegDecoder;
    if (container == GUID_ContainerFormatPng) return CLSID_WICPngDecoder;
    if (container == GUID_ContainerFormatGif) return CLSID_WICGifDecoder;
    if (container == GUID_ContainerFormatIco) return CLSID_WICIcoDecoder;
    if (container == GUID_ContainerFormatTiff) return CLSID_WICTiffDecoder;
    return std::nullopt;
}

// A decoder of the given container format over the file. The format is the
// extension's, not the content's: a PNG named ".gif" fails as a GIF. The
// system's decoders are made directly: asking the factory walks every
// installed decoder's registration first, 3 ms under Wine.
ComPtr<IWICBitmapDecoder> OpenDecoder(IWICImagingFactory* factory, const GUID& container, IWICStream* stream,
                                      const std::string& damaged) {
    ComPtr<IWICBitmapDecoder> decoder;
    const std::optional<CLSID> system = SystemDecoderOf(container);
    if (!system ||
        FAILED(CoCreateInstance(*system, nullptr, CLSCTX_INPROC_SERVER, IID_IWICBitmapDecoder, decoder.putVoid()))) {
        ThrowIfFailed(factory->CreateDecoder(container, nullptr, decoder.put()),
                      "no reader for this picture format is installed");
    }
    ThrowIfFailed(decoder->Initialize(stream, WICDecodeMetadataCacheOnLoad), damaged.c_str());
    return decoder;
}

// The frame a still picture shows: the first, except for icons, whose
// largest image is the one meant to be seen large.
ComPtr<IWICBitmapFrameDecode> StillFrame(IWICBitmapDecoder* decoder, PictureFormat format, const std::string& damaged) {
    UINT count = 0;
    ThrowIfFailed(decoder->GetFrameCount(&count), damaged.c_str());
    if (count == 0) throw PictureLoadError(damaged + ": the file holds no picture");
    UINT best = 0;
    if (format == PictureFormat::Icon) {
        uint64_t bestArea = 0;
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IWICBitmapFrameDecode> frame;
            UINT w = 0, h = 0;
            if (FAILED(decoder->GetFrame(i, frame.put())) || FAILED(frame->GetSize(&w, &h))) continue;
            if (uint64_t{w} * h > bestArea) bestArea = uint64_t{w} * h, best = i;
        }
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    ThrowIfFailed(decoder->GetFrame(best, frame.put()), damaged.c_str());
    return frame;
}

// Orientations 5 to 8 turn the picture by a quarter: its width is stored as
// its height.
PixelSize Upright(PixelSize stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? PixelSize{stored.height, stored.width} : stored;
}

// The still frame, reduced to cover what `wanted` asks for when it asks;
// `orientation` is the EXIF orientation the caller applies afterwards.
Bitmap32 ReadStill(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, PictureFormat format,
                   const PictureLimits& limits, const std::string& damaged, const WantedPictureSize& wanted,
                   int orientation, PixelSize& fullSize) {
    ComPtr<IWICBitmapFrameDecode> frame = StillFrame(decoder, format, damaged);
    UINT width = 0, height = 0;
    ThrowIfFailed(frame->GetSize(&width, &height), damaged.c_str());
    CheckPictureSize(width, height, limits);  // throws; nothing is allocated yet
    const PixelSize stored{static_cast<int>(width), static_cast<int>(height)};
    fullSize = Upright(stored, orientation);
    Bitmap32 bitmap;
    try {
        if (wanted) {
            const PixelSize storedWanted = Upright(wanted(fullSize), orientation);
            ComPtr<IWICBitmapSource> source = ScaledSource(factory, frame.get(), stored, storedWanted);
            CopyAsBgra(factory, source.get(), bitmap);
        } else {
            CopyAsBgra(factory, frame.get(), bitmap);
        }
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(damaged + ": " + e.what());
    }
    return bitmap;
}

Picture Decode(PictureFormat format, std::optional<GUID> container, std::span<const uint8_t> file,
               const PictureLimits& limits, const WantedPictureSize& wanted) {
    // Some system decoders decode every pixel when they open the file (Wine's
    // PNG reader does): a size beyond the limits is refused from the header
    // first.
    CheckPictureHeader(file, limits);
    Picture picture;
    picture.format = format;
    if (format == PictureFormat::Bmp && !container) {
        try {
            picture.bitmap = DecodeBmp(file);
        } catch (const BmpError& e) {
            throw PictureLoadError(std::string("damaged BMP: ") + e.what());
        }
        // A BMP of zero width or height is a picture like any other.
        if (!picture.bitmap.isEmpty()) CheckPictureSize(picture.bitmap.width(), picture.bitmap.height(), limits);
        return picture;
    }
    if (format == PictureFormat::Metafile) {
        picture.bitmap = LoadMetafile(file, limits);
        return picture;
    }

    std::vector<GifControl> gifControls;
    if (format == PictureFormat::Gif) {
        gifControls = ReadGifControlBlocks(file);
        if (gifControls.empty()) throw PictureLoadError("damaged GIF: the file holds no frame");
    }

    ComScope com;
    ComPtr<IWICImagingFactory> factory = CreateWicFactory();
    ComPtr<IWICStream> stream = CreateMemoryStream(factory.get(), file);
    // A picture read by another installed codec has no name of ours.
    const std::string damaged = std::string("damaged ") + (container ? "picture" : PictureFormatName(format));
    ComPtr<IWICBitmapDecoder> decoder =
        OpenDecoder(factory.get(), container ? *container : ContainerOf(format), stream.get(), damaged);
    if (format == PictureFormat::Gif) {
        auto frames = std::make_shared<GifFrames>(ReadGifFrames(factory.get(), decoder.get(), gifControls, limits));
        GifCompositor compositor(*frames);
        picture.bitmap = compositor.compose(0).clone();
        picture.gif = std::move(frames);
        return picture;
    }
    const int orientation = format == PictureFormat::Jpeg ? JpegOrientation(file) : 1;
    picture.bitmap =
        ReadStill(factory.get(), decoder.get(), format, limits, damaged, wanted, orientation, picture.fullSize);
    if (orientation != 1) picture.bitmap = ApplyExifOrientation(picture.bitmap, orientation);
    return picture;
}

// The reader an extension outside the picture table gets: the installed WIC
// codec that claims it, if any.
std::optional<GUID> CodecForExtension(const std::filesystem::path& extension) {
    ComScope com;
    try {
        ComPtr<IWICImagingFactory> factory = CreateWicFactory();
        return InstalledDecoderFor(factory.get(), extension.native());
    } catch (const PictureLoadError&) {
        return std::nullopt;
    }
}

// The reader of a file of this name: a format of the picture table, or an
// installed codec's container reported as BMP's format, the one of plain
// still pictures. Throws PictureLoadError when nothing reads it.
std::pair<PictureFormat, std::optional<GUID>> ReaderFor(const std::filesystem::path& path) {
    if (std::optional<PictureFormat> format = PictureFormatForPath(path)) return {*format, std::nullopt};
    if (std::optional<GUID> container = CodecForExtension(path.extension())) return {PictureFormat::Bmp, container};
    throw PictureLoadError("no picture reader for the extension \"" + WideToUtf8(path.extension().native()) + "\"");
}

// Decodes the bytes `readBytes` gives as a file named `path`; errors name
// the file. The bytes are asked for once a reader is found.
template <class ReadBytes>
Picture DecodeNamed(const std::filesystem::path& path, const PictureLimits& limits, const WantedPictureSize& wanted,
                    ReadBytes readBytes) {
    try {
        const auto [format, container] = ReaderFor(path);
        Picture picture = Decode(format, container, readBytes(), limits, wanted);
        if (picture.fullSize == PixelSize{}) picture.fullSize = {picture.bitmap.width(), picture.bitmap.height()};
        return picture;
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(WideToUtf8(path.filename().native()) + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureLoadError(WideToUtf8(path.filename().native()) + ": not enough memory for the picture");
    }
}

}  // namespace

Picture WicPictureLoader::load(const std::filesystem::path& path) { return loadScaled(path, {}); }

Picture WicPictureLoader::loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) {
    return DecodeNamed(path, limits_, wanted, [&] { return ReadPictureFile(path); });
}

Picture WicPictureLoader::decode(const std::filesystem::path& name, std::span<const uint8_t> file,
                                 const WantedPictureSize& wanted) {
    return DecodeNamed(name, limits_, wanted, [&] { return file; });
}

Picture DecodeOnWorkerThread(const std::filesystem::path& name, std::span<const uint8_t> file,
                             const WantedPictureSize& wanted) {
    const ComScope com(COINIT_MULTITHREADED);
    WicPictureLoader pictures;
    return pictures.decode(name, file, wanted);
}

}  // namespace kestrel::win32
