#include "win32/imaging/metafile_loader.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/picture_loader.h"
#include "win32/gdi/gdi_handles.h"

namespace kestrel::win32 {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr int kScreenDpi = 96;
constexpr int kHundredthsMmPerInch = 2540;

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
int Le16(std::span<const uint8_t> b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

class EnhMetafile {
public:
    explicit EnhMetafile(HENHMETAFILE handle) : handle_(handle) {}
    EnhMetafile(const EnhMetafile&) = delete;
    EnhMetafile& operator=(const EnhMetafile&) = delete;
    ~EnhMetafile() {
        if (handle_) DeleteEnhMetaFile(handle_);
    }
    HENHMETAFILE get() const { return handle_; }

private:
    HENHMETAFILE handle_;
};

struct Played {
    HENHMETAFILE emf = nullptr;
    int width = 0;
    int height = 0;
};

// The size in pixels of the EMF's frame.
void SizeFromFrame(Played& played) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(played.emf, sizeof header, &header) == 0)
        throw PictureLoadError("damaged metafile: no header");
    played.width = MulDiv(std::abs(header.rclFrame.right - header.rclFrame.left), kScreenDpi, kHundredthsMmPerInch);
    played.height = MulDiv(std::abs(header.rclFrame.bottom - header.rclFrame.top), kScreenDpi, kHundredthsMmPerInch);
}

Played Open(std::span<const uint8_t> file) {
    if (file.size() > UINT_MAX) throw PictureLoadError("the metafile is too large");
    Played played;
    if (file.size() >= kPlaceableHeaderSize && Le32(file, 0) == kPlaceableKey) {
        // The placeable header: key, handle, box (left, top, right, bottom)
        // in metafile units, units per inch, reserved, checksum. GDI takes
        // the metafile after it, told its extent in hundredths of a mm.
        const int boxWidth = std::abs(Le16(file, 10) - Le16(file, 6));
        const int boxHeight = std::abs(Le16(file, 12) - Le16(file, 8));
        const int unitsPerInch = file[14] | file[15] << 8;
        if (unitsPerInch == 0) throw PictureLoadError("damaged metafile: zero units per inch");
        played.width = MulDiv(boxWidth, kScreenDpi, unitsPerInch);
        played.height = MulDiv(boxHeight, kScreenDpi, unitsPerInch);
        METAFILEPICT picture{MM_ANISOTROPIC, MulDiv(boxWidth, kHundredthsMmPerInch, unitsPerInch),
                             MulDiv(boxHeight, kHundredthsMmPerInch, unitsPerInch), nullptr};
        const std::span<const uint8_t> body = file.subspan(kPlaceableHeaderSize);
        played.emf = SetWinMetaFileBits(static_cast<UINT>(body.size()), body.data(), nullptr, &picture);
        if (!played.emf) throw PictureLoadError("damaged metafile");
        return played;
    }
    if (file.size() >= sizeof(ENHMETAHEADER) && Le32(file, 0) == EMR_HEADER && Le32(file, 40) == kEmfSignature) {
        played.emf = SetEnhMetaFileBits(static_cast<UINT>(file.size()), file.data());
    } else {
        // A WMF without the placeable header: GDI decides its size. Its own
        // header is checked first (type 1 or 2, 9 words, version 1 or 3), or
        // any bytes would pass for an empty metafile.
        const bool looksLikeWmf = file.size() >= 18 && (Le16(file, 0) == 1 || Le16(file, 0) == 2) &&
                                  Le16(file, 2) == 9 && (Le16(file, 4) == 0x100 || Le16(file, 4) == 0x300);
        if (!looksLikeWmf) throw PictureLoadError("damaged metafile: no metafile header");
        played.emf = SetWinMetaFileBits(static_cast<UINT>(file.size()), file.data(), nullptr, nullptr);
    }
    if (!played.emf) throw PictureLoadError("damaged metafile");
    try {
        SizeFromFrame(played);
    } catch (...) {
        DeleteEnhMetaFile(played.emf);
        throw;
    }
    return played;
}

void PlayOn(DibSection& dib, HENHMETAFILE emf, int width, int height, COLORREF background) {
    if (!dib.valid()) throw PictureLoadError("not enough memory for the picture");
    GdiObject<HBRUSH> brush(CreateSolidBrush(background));
    const RECT all{0, 0, width, height};
    FillRect(dib.dc(), &all, brush.get());
    if (!PlayEnhMetaFile(dib.dc(), emf, &all)) throw PictureLoadError("damaged metafile: GDI cannot play it");
}

}  // namespace

Bitmap32 LoadMetafile(std::span<const uint8_t> file, const PictureLimits& limits) {
    const Played played = Open(file);
    const EnhMetafile owner(played.emf);
    CheckPictureSize(played.width, played.height, limits);

    // Played once over white and once over black: where both agree the
    // metafile painted; where they differ by the full range it painted
    // nothing; in between (smoothed edges, blends) the difference gives how
    // much it covered.
    DibSection overWhite(played.width, played.height);
    DibSection overBlack(played.width, played.height);
    PlayOn(overWhite, played.emf, played.width, played.height, RGB(255, 255, 255));
    PlayOn(overBlack, played.emf, played.width, played.height, RGB(0, 0, 0));
    const Bitmap32& white = overWhite.pixels();
    const Bitmap32& black = overBlack.pixels();
    Bitmap32 out(played.width, played.height);
    for (int y = 0; y < out.height(); ++y) {
        const Pixel32* w = white.row(y);
        const Pixel32* b = black.row(y);
        Pixel32* o = out.row(y);
        for (int x = 0; x < out.width(); ++x) {
            const int spread =
                std::max({PixelR(w[x]) - PixelR(b[x]), PixelG(w[x]) - PixelG(b[x]), PixelB(w[x]) - PixelB(b[x]), 0});
            const int alpha = 255 - spread;
            if (alpha == 0) {
                o[x] = 0;
                continue;
            }
            // Over black the painted colour arrives multiplied by its cover.
            auto straight = [alpha](int c) {
                return static_cast<uint8_t>(std::min(255, (c * 255 + alpha / 2) / alpha));
            };
            o[x] = MakePixel(straight(PixelR(b[x])), straight(PixelG(b[x])), straight(PixelB(b[x])),
                             static_cast<uint8_t>(alpha));
        }
    }
    return out;
}

}  // namespace kestrel::win32
