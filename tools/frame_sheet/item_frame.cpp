/*
 * Builds off-screen the frame a show would display for one picture item of a payload. It paints
 * the start-up background, fits and composes the item's picture onto it, and then draws the item's
 * overlays. The item's member file is extracted into the temporary folder, loaded, and removed
 * again. Randomness, desktop, system colours, loading and text all come from FrameServices. An
 * unreadable logo or mask becomes a warning, while a bad index, movie item, unusable extension,
 * load failure or empty picture throws std::runtime_error.
 */
#include "item_frame.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "display/background.h"
#include "display/compose.h"
#include "display/gif_frames.h"
#include "display/overlays.h"
#include "display/placement.h"
#include "gfx/color.h"
#include "payload/extract.h"
#include "payload/temp_files.h"
#include "show/gif_animation.h"
#include "show/item_loader.h"

namespace kestrel::tools {

namespace {

// The show deletes a picture's member file once the picture is loaded.
struct RemoveOnExit {
    std::filesystem::path path;
    // Errors from the removal are ignored, so a destructor that runs while an exception unwinds
    // never throws.
    ~RemoveOnExit() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The item's picture as the show holds it; for a GIF the first frame as
// the animation draws it.
Bitmap32 ItemBitmapOf(Picture& picture, bool isGif, Pixel32 backColor1) {
    // A GIF whose loader gave no frames falls back to its still bitmap.
    if (isGif && picture.gif) {
        GifCompositor compositor(*picture.gif);
        return GifDisplayFrame(compositor, 0, backColor1);
    }
    return StillItemBitmap(picture.bitmap);
}

}  // namespace

ItemFrame ComposeItemFrame(const std::filesystem::path& programPath, const Payload& payload, int index, int width,
                           int height, const std::filesystem::path& tempFolder, FrameServices& services) {
    // Items are counted from 0, and the message gives the item count to make that plain.
    if (index < 0 || static_cast<size_t>(index) >= payload.items.size())
        throw std::runtime_error("there is no item " + std::to_string(index) + " (the show has " +
                                 std::to_string(payload.items.size()) + ", counted from 0)");
    const PayloadHeader& header = payload.header;
    const ItemRecord& item = payload.items[static_cast<size_t>(index)];
    if (ItemKindOf(item.Ext) != ItemKind::Picture)
        throw std::runtime_error("item " + std::to_string(index) + " is a movie (" + item.Ext +
                                 "); only pictures are composed");

    ItemFrame result;
    // The program, its size and the temporary folder locate the logo and mask members.
    const MemberFiles files{programPath, payload.fileSize, tempFolder};

    // The background as the show paints it when it starts.
    PayloadHeader backgroundHeader = header;
    // A copy is set up, so colours drawn from services.random change only this frame's header, not
    // `payload`.
    SetUpBackgroundColors(backgroundHeader, services.random);
    BackgroundServices background{services.random, services.desktop, services.systemColors};
    BackgroundImages images;
    // The background picture is loaded through this callback, so it happens only if
    // PaintBackground asks for it.
    PaintBackground(
        backgroundHeader, width, height, background,
        [&] { return LoadBackgroundPicture(programPath, payload.fileSize, header, tempFolder, services.loader); },
        images);
    result.frame = std::move(images.BackgroundBitmap);
    // Taken from the set-up copy, so a GIF's first frame uses the same colour the background was
    // painted with.
    const Pixel32 backColor1 = ColorToPixel(backgroundHeader.BackColor1, services.systemColors);

    const std::optional<Bitmap32> logo = LoadLogo(files, header, services.loader, services.systemColors);
    // A logo declared with a packed size but not loaded is left out with a warning, not an error.
    if (header.LogoPackedSize != 0 && !logo) result.warnings.push_back("the logo cannot be read; it is left out");

    const auto name = ItemFileName(item.Ext);
    if (!name) throw std::runtime_error("item " + std::to_string(index) + " has an unusable extension");
    const std::filesystem::path path = tempFolder / *name;
    // The member starts at the payload start plus the item's offset and is unpacked to item.Size
    // bytes.
    ExtractMember(programPath, path, item.compressed(), PayloadStart(header, payload.fileSize) + item.Offset,
                  item.PackedSize, item.Size);
    // Declared only after the extraction, so every later return or throw removes the extracted
    // file.
    const RemoveOnExit removeItemFile{path};
    Picture picture;
    try {
        picture = services.loader.load(path);
    } catch (const PictureLoadError& e) {
        throw std::runtime_error("item " + std::to_string(index) + ": " + e.what());
    }

    const bool isGif = IsGifExtension(item.Ext);
    Bitmap32 itemBitmap = ItemBitmapOf(picture, isGif, backColor1);
    // The item's picture flags are applied before fitting, so PictureRect sees the final width and
    // height.
    ApplyPictureFlags(itemBitmap, item.PictureFlags);

    std::optional<Bitmap32> mask;
    if (item.MaskIndex >= 0) {
        mask.emplace();
        LoadMask(files, header, payload.masks, item.MaskIndex, services.loader, *mask);
        // An unreadable mask stays as an empty bitmap and is still passed on.
        if (mask->isEmpty())
            result.warnings.push_back("mask " + std::to_string(item.MaskIndex) +
                                      " cannot be read; the picture is hidden, as the show hides it");
    }

    const int mode = ItemSizeMode(item, header.Stretch);
    try {
        // The size mode comes from the item and the header's Stretch setting. The random source is
        // passed in as well, so the placement can depend on it.
        result.pictureRect = PictureRect(mode, width, height, itemBitmap.width(), itemBitmap.height(), services.random);
    } catch (const std::domain_error&) {
        throw std::runtime_error("item " + std::to_string(index) + " is an empty picture and cannot be fitted");
    }
    ComposeOnFrame(itemBitmap, result.frame, result.pictureRect, !isGif, mask ? &*mask : nullptr);

    // Overlays go on last, over both the background and the picture.
    DrawItemOverlays(result.frame, item, logo ? &*logo : nullptr, header, services.text, services.systemColors);
    return result;
}

}  // namespace kestrel::tools
