#include "item_frame.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "display/background.h"
#include "display/caption.h"
#include "display/compose.h"
#include "display/gif_frames.h"
#include "display/overlays.h"
#include "display/placement.h"
#include "gfx/blend.h"
#include "gfx/color.h"
#include "payload/extract.h"
#include "payload/temp_files.h"

namespace kestrel::tools {

namespace {

std::string Upper(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool IsMovie(const std::string& ext) {
    for (const char* movie : {".SWF", ".FLA", ".ASF", ".WMV", ".AVI", ".MPEG", ".MPG"})
        if (ext == movie) return true;
    return false;
}

// The show deletes a picture's member file once the picture is loaded.
struct RemoveOnExit {
    std::filesystem::path path;
    ~RemoveOnExit() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The item's picture as the show holds it: a transparent bitmap of the
// picture's size with the picture drawn on it; for a GIF the composed first
// frame with its transparent colour keyed out to BackColor1.
Bitmap32 ItemBitmapOf(Picture& picture, bool isGif, Pixel32 backColor1) {
    if (isGif && picture.gif) {
        GifCompositor compositor(*picture.gif);
        std::optional<Pixel32> transparent;
        Bitmap32 bitmap = compositor.frameBitmap(0, transparent);
        if (picture.gif->isTransparent()) {
            const auto own = picture.gif->transparentColor(0);
            MakeGifTransparent(bitmap, own ? *own : transparent.value_or(0), backColor1);
        }
        return bitmap;
    }
    Bitmap32 bitmap(picture.bitmap.width(), picture.bitmap.height());
    DrawBlended(bitmap, 0, 0, picture.bitmap, picture.bitmap.bounds());
    return bitmap;
}

}  // namespace

ItemFrame ComposeItemFrame(const std::filesystem::path& programPath, const Payload& payload, int index, int width,
                           int height, const std::filesystem::path& tempFolder, FrameServices& services) {
    if (index < 0 || static_cast<size_t>(index) >= payload.items.size())
        throw std::runtime_error("there is no item " + std::to_string(index) + " (the show has " +
                                 std::to_string(payload.items.size()) + ", counted from 0)");
    const PayloadHeader& header = payload.header;
    const ItemRecord& item = payload.items[static_cast<size_t>(index)];
    const std::string ext = Upper(item.Ext);
    if (IsMovie(ext))
        throw std::runtime_error("item " + std::to_string(index) + " is a movie (" + item.Ext +
                                 "); only pictures are composed");

    ItemFrame result;
    const MemberFiles files{programPath, payload.fileSize, tempFolder};

    // The background as the show paints it when it starts.
    PayloadHeader backgroundHeader = header;
    SetUpBackgroundColors(backgroundHeader, services.random);
    BackgroundServices background{services.random, services.desktop, services.systemColors};
    BackgroundImages images;
    PaintBackground(
        backgroundHeader, width, height, background,
        [&] { return LoadBackgroundPicture(programPath, payload.fileSize, header, tempFolder, services.loader); },
        images);
    result.frame = std::move(images.BackgroundBitmap);
    const Pixel32 backColor1 = ColorToPixel(backgroundHeader.BackColor1, services.systemColors);

    const std::optional<Bitmap32> logo = LoadLogo(files, header, services.loader, services.systemColors);
    if (header.LogoPackedSize != 0 && !logo) result.warnings.push_back("the logo cannot be read; it is left out");

    const auto name = ItemFileName(item.Ext);
    if (!name) throw std::runtime_error("item " + std::to_string(index) + " has an unusable extension");
    const std::filesystem::path path = tempFolder / *name;
    ExtractMember(programPath, path, item.compressed(), PayloadStart(header, payload.fileSize) + item.Offset,
                  item.PackedSize, item.Size);
    const RemoveOnExit removeItemFile{path};
    Picture picture;
    try {
        picture = services.loader.load(path);
    } catch (const PictureLoadError& e) {
        throw std::runtime_error("item " + std::to_string(index) + ": " + e.what());
    }

    const bool isGif = ext == ".GIF";
    Bitmap32 itemBitmap = ItemBitmapOf(picture, isGif, backColor1);
    ApplyPictureFlags(itemBitmap, item.PictureFlags);

    std::optional<Bitmap32> mask;
    if (item.MaskIndex >= 0) {
        mask.emplace();
        LoadMask(files, header, payload.masks, item.MaskIndex, services.loader, *mask);
        if (mask->isEmpty())
            result.warnings.push_back("mask " + std::to_string(item.MaskIndex) +
                                      " cannot be read; the picture is hidden, as the show hides it");
    }

    const int mode = item.SizeMode != -1 ? item.SizeMode : header.Stretch;
    try {
        result.pictureRect = PictureRect(mode, width, height, itemBitmap.width(), itemBitmap.height(), services.random);
    } catch (const std::domain_error&) {
        throw std::runtime_error("item " + std::to_string(index) + " is an empty picture and cannot be fitted");
    }
    ComposeOnFrame(itemBitmap, result.frame, result.pictureRect, !isGif, mask ? &*mask : nullptr);

    DrawLogo(result.frame, logo ? &*logo : nullptr, header);
    DrawItemCaption(result.frame, item, services.text, services.systemColors);
    return result;
}

}  // namespace kestrel::tools
