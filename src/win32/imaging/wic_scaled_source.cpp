/*
 * Picks the source a frame is copied from when a smaller picture is wanted. CoveringSize finds the
 * least even reduction that still covers the wanted size. ScaledSource returns the frame as it is
 * when that reduction would hold no fewer pixels. Otherwise it tries DecoderScaled, which wraps
 * the decoder's own reduced read in a TransformedSource, and then a WIC scaler set to the covering
 * size. Each failure falls back to the next choice; nothing here throws.
 */
#include "win32/imaging/wic_scaled_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kestrel::win32 {

namespace {

// A decoder's own scaled (and turned) reads, as wincodec.h declares it; the
// MinGW headers lack it.
struct WicSourceTransform : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                                 UINT stride, UINT bytes, BYTE* pixels) = 0;
    // Rewrites width and height in place to the nearest size the decoder can produce;
    // DecoderScaled then checks that size against the wanted one.
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};
constexpr IID kIidWicSourceTransform = {0x3B16811B, 0x6A43, 0x4EC9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};

// The decoder's own reduced read as a plain bitmap source, so that the usual
// copy (with its format conversion) reads it.
class TransformedSource final : public IWICBitmapSource {
public:
    // Takes over the transform. Size and format are the ones GetClosestSize and
    // GetClosestPixelFormat returned, and CopyPixels hands them back unchanged on every read.
    TransformedSource(ComPtr<WicSourceTransform> transform, PixelSize size, const WICPixelFormatGUID& format)
        : transform_(std::move(transform)), size_(size), format_(format) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IWICBitmapSource) {
            *out = static_cast<IWICBitmapSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is atomic and starts at 1, so the `new` in DecoderScaled hands its single
    // reference straight to the ComPtr. The private destructor means only Release ends the object.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
        if (!width || !height) return E_INVALIDARG;
        *width = static_cast<UINT>(size_.width), *height = static_cast<UINT>(size_.height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
        if (!format) return E_INVALIDARG;
        *format = format_;
        return S_OK;
    }
    // Reports a fixed 96 dpi on both axes, whatever the file stores.
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
        if (!x || !y) return E_INVALIDARG;
        *x = *y = 96.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bytes, BYTE* pixels) override {
        // Copied to a local because the transform's CopyPixels takes a non-const format pointer.
        // The decoder reduces to size_ on each call, and rect lies within that reduced size.
        WICPixelFormatGUID format = format_;
        return transform_->CopyPixels(rect, static_cast<UINT>(size_.width), static_cast<UINT>(size_.height), &format,
                                      WICBitmapTransformRotate0, stride, bytes, pixels);
    }

private:
    ~TransformedSource() = default;

    std::atomic<ULONG> references_{1};
    ComPtr<WicSourceTransform> transform_;
    PixelSize size_;
    WICPixelFormatGUID format_;
};

// Compares pixel counts in 64 bits, so a 50000×50000 picture does not overflow int.
bool Smaller(PixelSize a, PixelSize b) { return int64_t{a.width} * a.height < int64_t{b.width} * b.height; }

// The decoder's own reduction: the smallest of 1/8, 1/4 and 1/2 it offers
// that covers `wanted`.
ComPtr<IWICBitmapSource> DecoderScaled(IWICBitmapFrameDecode* frame, PixelSize stored, PixelSize wanted) {
    ComPtr<WicSourceTransform> transform;
    // A frame whose decoder has no transform interface returns empty here, which sends
    // ScaledSource on to the scaler.
    if (FAILED(frame->QueryInterface(kIidWicSourceTransform, transform.putVoid()))) return {};
    WICPixelFormatGUID format{};
    // The stored format is replaced by the nearest one the transform can emit, and
    // TransformedSource reports and requests that one.
    if (FAILED(frame->GetPixelFormat(&format)) || FAILED(transform->GetClosestPixelFormat(&format))) return {};
    // Tried from the strongest reduction down, so the first accepted size is the smallest.
    // Rounding is up: a 4000×3001 frame asks for 500×376, 1000×751 and 2000×1501 before
    // GetClosestSize adjusts them.
    for (int denominator : {8, 4, 2}) {
        UINT width = static_cast<UINT>((int64_t{stored.width} + denominator - 1) / denominator);
        UINT height = static_cast<UINT>((int64_t{stored.height} + denominator - 1) / denominator);
        if (FAILED(transform->GetClosestSize(&width, &height))) return {};
        const PixelSize offered{static_cast<int>(width), static_cast<int>(height)};
        // A decoder that answers a denominator with the full size offers no reduction, and Smaller
        // skips it.
        if (!Covers(offered, wanted) || !Smaller(offered, stored)) continue;
        ComPtr<IWICBitmapSource> source;
        *source.put() = new TransformedSource(std::move(transform), offered, format);
        return source;
    }
    return {};
}

}  // namespace

PixelSize CoveringSize(PixelSize stored, PixelSize wanted) {
    // An empty or negative stored size comes back as it is, which also keeps the divisions below
    // from dividing by zero.
    if (stored.width <= 0 || stored.height <= 0) return stored;
    // One scale for both axes: the larger ratio, so both wanted sides fit. The 0.0 floor keeps
    // zero or negative wanted sides from making it negative. For example, stored 2000×1600 and
    // wanted 1000×600 give ratios 0.5 and 0.375, so the scale is 0.5 and the result 1000×800.
    const double scale = std::max(
        {static_cast<double>(wanted.width) / stored.width, static_cast<double>(wanted.height) / stored.height, 0.0});
    if (scale >= 1.0) return stored;
    // Rounds up, raises the side to the wanted one if rounding fell short, and clamps between 1
    // and the full side. A wanted 0×0 therefore gives 1×1.
    auto side = [scale](int full, int least) {
        return std::clamp(std::max(static_cast<int>(std::ceil(full * scale)), least), 1, full);
    };
    return {side(stored.width, wanted.width), side(stored.height, wanted.height)};
}

ComPtr<IWICBitmapSource> ScaledSource(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, PixelSize stored,
                                      PixelSize wanted) {
    ComPtr<IWICBitmapSource> whole;
    // The frame as a plain source, returned whenever no reduction is used.
    frame->QueryInterface(IID_IWICBitmapSource, whole.putVoid());
    const PixelSize covering = CoveringSize(stored, wanted);
    if (!Smaller(covering, stored)) return whole;
    // The decoder's route is tested against wanted, not covering, so its size can differ from
    // covering, for example a halving that is larger.
    if (ComPtr<IWICBitmapSource> scaled = DecoderScaled(frame, stored, wanted)) return scaled;

    ComPtr<IWICBitmapScaler> scaler;
    // Any failure to create or set up the scaler leaves the whole frame to be copied.
    if (FAILED(factory->CreateBitmapScaler(scaler.put())) ||
        FAILED(scaler->Initialize(frame, static_cast<UINT>(covering.width), static_cast<UINT>(covering.height),
                                  WICBitmapInterpolationModeFant)))
        return whole;
    ComPtr<IWICBitmapSource> source;
    scaler->QueryInterface(IID_IWICBitmapSource, source.putVoid());
    return source ? std::move(source) : std::move(whole);
}

}  // namespace kestrel::win32
