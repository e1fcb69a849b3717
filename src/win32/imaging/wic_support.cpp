/*
 * Helpers the WIC readers share: creating the factory and memory streams, turning HRESULTs into
 * PictureLoadError messages, typed reads of metadata values, and copying a bitmap source into a
 * 32-bit BGRA Bitmap32. ThrowIfFailed, built on DescribeHresult, is the error path of the factory,
 * stream and copy functions. The metadata reads return no value instead of throwing. CopyAsBgra
 * widens 24-bit BGR itself, a band of rows at a time, and hands every other format to WIC's
 * converter.
 */
#include "win32/imaging/wic_support.h"

#include <algorithm>
#include <vector>

#include "platform/picture_loader.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/error_text.h"

namespace kestrel::win32 {

namespace {

// Clears a PROPVARIANT however its read ended.
struct PropVariant {
    PROPVARIANT value;
    PropVariant() { PropVariantInit(&value); }
    // Copying is deleted so that one PROPVARIANT is never cleared twice.
    PropVariant(const PropVariant&) = delete;
    PropVariant& operator=(const PropVariant&) = delete;
    ~PropVariant() { PropVariantClear(&value); }
};

// A 24-bit source (what the JPEG decoder gives for colour photographs),
// copied a band of rows at a time and widened here: WIC's own converter
// costs several times as much for the same result.
void CopyBgrRows(IWICBitmapSource* source, UINT width, UINT height, Bitmap32& out) {
    // 64 rows per band keeps the scratch buffer at width × 192 bytes, whatever the height.
    constexpr UINT kBandRows = 64;
    const UINT stride = width * 3;
    // Sized for one band, or fewer rows for a short picture. A zero height leaves it empty, and
    // the loop never runs.
    std::vector<uint8_t> band(size_t{stride} * std::min(height, kBandRows));
    for (UINT top = 0; top < height; top += kBandRows) {
        // The last band takes what is left: a 150-row picture reads 64, 64 and 22 rows.
        const UINT rows = std::min(kBandRows, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        // The band is packed at exactly width × 3 bytes per row, and WIC writes the rect into it
        // at that stride.
        ThrowIfFailed(source->CopyPixels(&rect, stride, stride * rows, band.data()), "damaged picture data");
        for (UINT y = 0; y < rows; ++y)
            BgrToPixels(band.data() + size_t{stride} * y, out.row(static_cast<int>(top + y)), static_cast<int>(width));
    }
}

}  // namespace

ComPtr<IWICImagingFactory> CreateWicFactory() {
    ComPtr<IWICImagingFactory> factory;
    ThrowIfFailed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   factory.putVoid()),
                  "the Windows Imaging Component is not available");
    return factory;
}

ComPtr<IWICStream> CreateMemoryStream(IWICImagingFactory* factory, std::span<const uint8_t> bytes) {
    ComPtr<IWICStream> stream;
    ThrowIfFailed(factory->CreateStream(stream.put()), "cannot make a stream");
    // WIC only reads from the buffer, whatever the parameter's type says.
    ThrowIfFailed(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
                  "cannot make a stream");
    return stream;
}

std::string DescribeHresult(HRESULT hr) {
    std::string text = "WIC error " + HresultText(hr);
    wchar_t* message = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address
    // through the argument. That is why the pointer-to-pointer cast and the LocalFree below are
    // needed. Language 0 lets the system choose.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (message) {
        std::wstring wide(message, length);
        LocalFree(message);
        // Trailing line breaks, periods and spaces are trimmed so the text sits neatly inside the
        // parentheses. A text that trims to nothing adds no parentheses at all.
        while (!wide.empty() &&
               (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' || wide.back() == L' '))
            wide.pop_back();
        if (!wide.empty()) text += " (" + WideToUtf8(wide) + ")";
    }
    return text;
}

void ThrowIfFailed(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw PictureLoadError(std::string(what) + ": " + DescribeHresult(hr));
}

std::optional<uint32_t> QueryUInt(IWICMetadataQueryReader* reader, const wchar_t* name) {
    // A null reader counts as a missing value, so callers need no null check of their own.
    if (!reader) return std::nullopt;
    // The wrapper clears the value on every return below, after the returned copy has been taken.
    PropVariant pv;
    if (FAILED(reader->GetMetadataByName(name, &pv.value))) return std::nullopt;
    switch (pv.value.vt) {
        case VT_UI1:
            return pv.value.bVal;
        case VT_UI2:
            return pv.value.uiVal;
        case VT_UI4:
            return pv.value.ulVal;
        // Signed values keep their bit pattern at their own width: a VT_I1 of -1 gives 255 and a
        // VT_I2 of -1 gives 65535, not 4294967295.
        case VT_I1:
            return static_cast<uint8_t>(pv.value.cVal);
        case VT_I2:
            return static_cast<uint16_t>(pv.value.iVal);
        case VT_I4:
            return static_cast<uint32_t>(pv.value.lVal);
        // VARIANT_TRUE is -1, so any non-zero boolVal reads as 1.
        case VT_BOOL:
            return pv.value.boolVal ? 1u : 0u;
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> QueryBytes(IWICMetadataQueryReader* reader, const wchar_t* name) {
    if (!reader) return std::nullopt;
    PropVariant pv;
    if (FAILED(reader->GetMetadataByName(name, &pv.value))) return std::nullopt;
    // Both byte shapes are copied out before the wrapper frees the PROPVARIANT's own storage.
    if (pv.value.vt == (VT_VECTOR | VT_UI1))
        return std::vector<uint8_t>(pv.value.caub.pElems, pv.value.caub.pElems + pv.value.caub.cElems);
    if (pv.value.vt == VT_BLOB)
        return std::vector<uint8_t>(pv.value.blob.pBlobData, pv.value.blob.pBlobData + pv.value.blob.cbSize);
    return std::nullopt;
}

void CopyAsBgra(IWICImagingFactory* factory, IWICBitmapSource* source, Bitmap32& out) {
    UINT width = 0, height = 0;
    // Errors in reading the size or in setting up the converter throw before out is touched.
    ThrowIfFailed(source->GetSize(&width, &height), "cannot read the picture's size");
    WICPixelFormatGUID format{};
    // The fast path needs the format query to succeed and to name exactly 24bpp BGR. A failed
    // query or any other format goes to the converter.
    if (SUCCEEDED(source->GetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR) {
        out = Bitmap32(static_cast<int>(width), static_cast<int>(height));
        CopyBgrRows(source, width, height, out);
        return;
    }
    // WIC's own converter: premultiplied formats come back straight, palettes
    // and grey levels expanded, CMYK turned into RGB.
    ComPtr<IWICFormatConverter> converter;
    ThrowIfFailed(factory->CreateFormatConverter(converter.put()), "cannot convert the picture");
    ThrowIfFailed(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom),
                  "cannot convert the picture to 32-bit colour");
    out = Bitmap32(static_cast<int>(width), static_cast<int>(height));
    const UINT stride = static_cast<UINT>(out.strideBytes());
    // Written straight into the bitmap's rows at the bitmap's own stride. A null rect copies the
    // whole picture into stride × height bytes.
    ThrowIfFailed(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out.row(0))),
                  "damaged picture data");
}

}  // namespace kestrel::win32
