/*
 * Measures and draws caption text into core's 32-bit bitmaps through GDI. Each call builds a font
 * from the caption description at the renderer's DPI. Plain text and smooth lines are drawn white
 * on black into a separate DIB mask, then copied into the target. Plain text uses a coverage
 * threshold to write fully opaque pixels. Smooth lines use a font of twice the size, averaging
 * each 2×2 block of mask pixels into one blended target pixel. Measuring uses the same unscaled
 * font as plain drawing, so its size matches what drawPlainText produces.
 */
#include "win32/platform/gdi_text_renderer.h"

#include <windows.h>

#include <algorithm>

#include "win32/gdi/gdi_handles.h"
#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

namespace {

// Prefix characters are text like any other: "Tom & Jerry" keeps its "&".
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_NOPREFIX | DT_LEFT | DT_TOP;
constexpr UINT kDrawFlags = DT_NOPREFIX | DT_LEFT | DT_TOP;

GdiObject<HFONT> MakeFont(const CaptionFont& font, int dpi, int scale, DWORD quality) {
    std::wstring face = AnsiToWide(font.name);
    // The face name is cut to LF_FACESIZE - 1 characters so that the terminating zero still fits
    // in the font record.
    if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
    // A negative height asks GDI for the character height rather than the cell height. For
    // example, 12 pt at 96 DPI gives MulDiv(12, 96, 72) = 16, so -16, and -32 at scale 2.
    const int height = -MulDiv(font.size, dpi, 72) * scale;
    return GdiObject<HFONT>(CreateFontW(height, 0, 0, 0, (font.styleBits & kFontBold) ? FW_BOLD : FW_NORMAL,
                                        (font.styleBits & kFontItalic) != 0, (font.styleBits & kFontUnderline) != 0,
                                        (font.styleBits & kFontStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

RECT Measure(HDC dc, HFONT font, const std::wstring& text, UINT extraFlags = 0) {
    SelectedObject selected(dc, font);
    // With DT_CALCRECT, DrawText only grows this rectangle and draws nothing. Because it starts at
    // (0, 0), right and bottom come back as the text's width and height.
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kMeasureFlags | extraFlags);
    return r;
}

// Draws white text on black into a fresh DIB of the given size, its origin
// at (0, 0): the green channel is the coverage.
bool DrawMask(DibSection& mask, HFONT font, const std::wstring& text, UINT flags) {
    if (!mask.valid()) return false;
    // The clear also makes every pixel the text misses read as zero coverage. The transparent
    // background mode keeps DrawText from painting cell backgrounds over that.
    mask.pixels().clear(MakePixel(0, 0, 0, 0));
    SelectedObject selected(mask.dc(), font);
    SetBkMode(mask.dc(), TRANSPARENT);
    SetTextColor(mask.dc(), RGB(255, 255, 255));
    RECT r{0, 0, mask.pixels().width(), mask.pixels().height()};
    DrawTextW(mask.dc(), text.c_str(), static_cast<int>(text.size()), &r, flags);
    return true;
}

// color over target by `coverage` (0–255); the result is as opaque as the
// text covers it or the target was.
Pixel32 Cover(Pixel32 target, Pixel32 color, int coverage) {
    // Full coverage gives the colour itself with its alpha forced to opaque.
    if (coverage >= 255) return color | 0xFF000000u;
    auto mix = [coverage](int over, int under) {
        // Adding 127 rounds to the nearest value. For example, coverage 128 of 255 over 0 gives
        // (32640 + 127) / 255 = 128.
        return static_cast<uint8_t>((over * coverage + under * (255 - coverage) + 127) / 255);
    };
    return MakePixel(mix(PixelR(color), PixelR(target)), mix(PixelG(color), PixelG(target)),
                     mix(PixelB(color), PixelB(target)), mix(255, PixelA(target)));
}

}  // namespace

int PrimaryDisplayDpi() {
    // GetDpiForMonitor lives in shcore from Windows 8.1 on; earlier systems
    // have one DPI for every display, which the screen DC tells.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        auto fn =
            reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiX = 0, dpiY = 0;
        // The primary monitor is the one whose top-left corner sits at the origin, so the point
        // (0, 0) selects it.
        const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        const bool ok = fn && SUCCEEDED(fn(primary, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY)) && dpiY > 0;
        // The library is freed before the result is used, since only the number is needed from it.
        FreeLibrary(shcore);
        if (ok) return static_cast<int>(dpiY);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // The screen DC's vertical DPI is used, and 96 when there is no DC or it reports nothing.
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

GdiTextRenderer::GdiTextRenderer() : dpi_(PrimaryDisplayDpi()) {}

Rect GdiTextRenderer::measureText(const CaptionFont& font, std::string_view text) {
    GdiObject<HFONT> hfont = MakeFont(font, dpi_, 1, NONANTIALIASED_QUALITY);
    HDC dc = CreateCompatibleDC(nullptr);
    // An empty rectangle is returned when either the DC or the font could not be made.
    if (!dc || !hfont) {
        if (dc) DeleteDC(dc);
        return {};
    }
    // Without DT_SINGLELINE, line breaks in the text count, so the height covers every line.
    const RECT r = Measure(dc, hfont.get(), AnsiToWide(text));
    DeleteDC(dc);
    return {r.left, r.top, r.right, r.bottom};
}

void GdiTextRenderer::drawPlainText(Bitmap32& target, const CaptionFont& font, std::string_view text, const Rect& rect,
                                    Pixel32 color) {
    // DrawText clips to its rectangle; so does the mask.
    const Rect clip = Intersect(rect, target.bounds());
    if (clip.isEmpty()) return;
    GdiObject<HFONT> hfont = MakeFont(font, dpi_, 1, NONANTIALIASED_QUALITY);
    if (!hfont) return;
    // The mask is as large as the whole rectangle, not just the clip, so the text lays out as if
    // unclipped. A mask that failed to build is caught by DrawMask.
    DibSection mask(rect.width(), rect.height());
    if (!DrawMask(mask, hfont.get(), AnsiToWide(text), kDrawFlags)) return;
    const Bitmap32& coverage = mask.pixels();
    const Pixel32 opaque = color | 0xFF000000u;
    for (int y = clip.top; y < clip.bottom; ++y) {
        // Mask coordinates are target coordinates minus the rectangle's origin. For example, a
        // rect.left of -5 and a clip.left of 0 read mask column 5.
        const Pixel32* m = coverage.row(y - rect.top);
        Pixel32* out = target.row(y);
        for (int x = clip.left; x < clip.right; ++x)
            if (PixelG(m[x - rect.left]) >= 128) out[x] = opaque;
    }
}

void GdiTextRenderer::drawSmoothLine(Bitmap32& target, const CaptionFont& font, std::string_view line, int x, int y,
                                     Pixel32 color) {
    constexpr int kScale = 2;
    GdiObject<HFONT> hfont = MakeFont(font, dpi_, kScale, NONANTIALIASED_QUALITY);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc || !hfont) {
        if (dc) DeleteDC(dc);
        return;
    }
    const std::wstring wide = AnsiToWide(line);
    const RECT big = Measure(dc, hfont.get(), wide, DT_SINGLELINE);
    DeleteDC(dc);
    // Rounding up gives an odd doubled width a whole target pixel. For example, big.right 25 gives
    // width 13.
    const int width = (big.right + kScale - 1) / kScale, height = (big.bottom + kScale - 1) / kScale;
    const Rect clip = Intersect(Rect{x, y, x + width, y + height}, target.bounds());
    if (clip.isEmpty()) return;
    // The mask is exactly twice the target size in each direction, so (mx + 1, my + 1) stays
    // inside it for every clipped pixel.
    DibSection mask(width * kScale, height * kScale);
    if (!DrawMask(mask, hfont.get(), wide, kDrawFlags | DT_SINGLELINE)) return;
    const Bitmap32& coverage = mask.pixels();
    for (int ty = clip.top; ty < clip.bottom; ++ty) {
        const int my = (ty - y) * kScale;
        Pixel32* out = target.row(ty);
        for (int tx = clip.left; tx < clip.right; ++tx) {
            const int mx = (tx - x) * kScale;
            const int sum = PixelG(coverage.at(mx, my)) + PixelG(coverage.at(mx + 1, my)) +
                            PixelG(coverage.at(mx, my + 1)) + PixelG(coverage.at(mx + 1, my + 1));
            // This averages the four subpixels, rounded. For example, two fully covered ones give
            // (510 + 2) / 4 = 128. Target pixels with no coverage are left untouched.
            const int cover = (sum + 2) / 4;
            if (cover > 0) out[tx] = Cover(out[tx], color, cover);
        }
    }
}

}  // namespace kestrel::win32
