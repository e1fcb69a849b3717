/*
 * Manages a memory DC with a 32-bit top-down DIB section selected into it. Its pixels are exposed
 * as a Bitmap32 that wraps them. DrawBitmap copies any Bitmap32 onto a DC one pixel for one pixel.
 */
#include "win32/gdi/gdi_handles.h"

namespace kestrel::win32 {

DibSection::DibSection(int width, int height) {
    // Non-positive sizes leave the object invalid, with no DC.
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row.
    info.bmiHeader.biHeight = -height;  // top-down, as Bitmap32
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the DC is kept and freed by the destructor, and valid() is false.
    if (!bitmap_ || !bits) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return;
    }
    // The previous object is saved so the destructor can restore it before deleting the bitmap.
    previous_ = SelectObject(dc_, bitmap_);
    // The stride is exactly width × 4 bytes, since 32-bit rows need no padding.
    pixels_ = Bitmap32::Wrap(bits, width, height, ptrdiff_t{width} * 4);
}

DibSection::~DibSection() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

Bitmap32& DibSection::pixels() {
    GdiFlush();
    return pixels_;
}

// The header width comes from the stride, so padded rows line up. Only width × height pixels are
// copied, starting at row(0).
void DrawBitmap(HDC dc, const Bitmap32& bitmap, int x, int y) {
    if (bitmap.isEmpty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(bitmap.strideBytes() / 4);
    info.bmiHeader.biHeight = -bitmap.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(bitmap.width()), static_cast<DWORD>(bitmap.height()), 0, 0, 0,
                      static_cast<UINT>(bitmap.height()), bitmap.row(0), &info, DIB_RGB_COLORS);
}

}  // namespace kestrel::win32
