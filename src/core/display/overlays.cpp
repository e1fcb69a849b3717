/*
 * Loads the two overlay layers of an item from the payload and draws the logo. LoadMask extracts a
 * mask member into the temporary folder, reads it as BMP or through the picture loader, and
 * deletes the file on every path via FileRemover. LoadLogo extracts the logo member and hands the
 * decoded picture to LogoFromPicture, which composites it over its transparent colour and then
 * keys that colour out. DrawLogo blends the result at the aligned position, and all load failures
 * are swallowed.
 */
#include "display/overlays.h"

#include <system_error>

#include "display/placement.h"
#include "gfx/blend.h"
#include "gfx/bmp_reader.h"
#include "gfx/color.h"
#include "payload/extract.h"
#include "payload/temp_files.h"

namespace kestrel {

namespace {

// Mask format value read with ReadBmpFile; any other value goes through the picture loader.
constexpr uint8_t kMaskBmp = 0;

// A picture drawn at (0, 0) of a bitmap of its size that already holds
// `under`: transparent parts of the picture show `under`.
Bitmap32 DrawOver(const Bitmap32& picture, Pixel32 under) {
    Bitmap32 bitmap(picture.width(), picture.height());
    // With under 0 the clear is skipped and the bitmap keeps whatever the constructor gave it.
    if (under != 0) bitmap.clear(under);
    DrawBlended(bitmap, 0, 0, picture, picture.bounds());
    return bitmap;
}

// Removes the file when it goes out of scope, whatever happened.
class FileRemover {
public:
    explicit FileRemover(std::filesystem::path path) : path_(std::move(path)) {}
    ~FileRemover() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing, so a missing or locked file
        // is silently left.
        std::filesystem::remove(path_, ignored);
    }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace

void LoadMask(const MemberFiles& files, const PayloadHeader& header, std::span<const MaskRecord> masks, int maskIndex,
              PictureLoader& loader, Bitmap32& bitmap) {
    try {
        // An out-of-range index returns before anything is extracted, so `bitmap` is untouched.
        if (maskIndex < 0 || static_cast<size_t>(maskIndex) >= masks.size()) return;
        const MaskRecord& mask = masks[static_cast<size_t>(maskIndex)];
        const std::filesystem::path path = files.tempFolder / MaskFileName(mask.Format);
        // The file goes even when extraction or reading fails half-way.
        FileRemover remover(path);
        // A mask's Offset is relative to the payload start, not to the file.
        ExtractMember(files.sourcePath, path, mask.compressed(), PayloadStart(header, files.fileSize) + mask.Offset,
                      mask.PackedSize, mask.Size);
        // Decoding into a local means `bitmap` is only replaced after extraction and reading both
        // succeeded.
        Bitmap32 loaded;
        if (mask.Format == kMaskBmp) {
            loaded = ReadBmpFile(path);
        } else {
            loaded = DrawOver(loader.load(path).bitmap, 0);
            loaded.setAllAlpha(255);
        }
        bitmap = std::move(loaded);
    } catch (...) {
        // A mask that cannot be read leaves the item without its shape.
    }
}

Bitmap32 LogoFromPicture(const Bitmap32& picture, const PayloadHeader& header, const SystemColorSource& systemColors) {
    const Pixel32 transparent = ColorToPixel(header.LogoTransparent, systemColors);
    Bitmap32 logo = DrawOver(picture, transparent);
    logo.setAllAlpha(255);
    // The comparison below matches the whole 32-bit value, alpha included, after every alpha was
    // set to 255.
    if (header.LogoTransparent != kNoTransparentColor) {
        for (int y = 0; y < logo.height(); ++y) {
            Pixel32* row = logo.row(y);
            for (int x = 0; x < logo.width(); ++x)
                if (row[x] == transparent) row[x] = 0;
        }
    }
    return logo;
}

std::optional<Bitmap32> LoadLogo(const MemberFiles& files, const PayloadHeader& header, PictureLoader& loader,
                                 const SystemColorSource& systemColors) {
    // A zero packed size means the payload carries no logo, so nothing is extracted.
    if (header.LogoPackedSize == 0) return std::nullopt;
    try {
        const auto name = LogoFileName(header.LogoExt);
        if (!name) return std::nullopt;
        const std::filesystem::path path = files.tempFolder / *name;
        // No FileRemover here, so the extracted logo file is left in the temporary folder.
        ExtractMember(files.sourcePath, path, true, SectionStart(header, files.fileSize, kLogoSection),
                      header.LogoPackedSize, header.LogoSize);
        return LogoFromPicture(loader.load(path).bitmap, header, systemColors);
    } catch (...) {
        return std::nullopt;
    }
}

void DrawLogo(Bitmap32& bitmap, const Bitmap32* logo, const PayloadHeader& header) {
    if (!logo || logo->isEmpty()) return;
    const Rect r = AlignRect(bitmap.width(), bitmap.height(), logo->width(), logo->height(), header.LogoPos,
                             header.LogoY, header.LogoX);
    DrawBlended(bitmap, r.left, r.top, *logo, logo->bounds());
}

}  // namespace kestrel
