/*
 * Makes the show's currently displayed picture the desktop wallpaper. Its member is extracted from
 * the program file into the temp folder and its size is checked against the item record. A BMP is
 * then copied to the wallpaper file as it is, while other types are loaded and rewritten as an
 * opaque BMP. Finally the registry values are written and the desktop is told to use the file.
 * Errors reach the user as a message box through useShownPictureAsWallpaper. DrawCanvasText draws
 * a text on a filled box, and is how the notice appears on the display bitmap.
 */
#include "show/wallpaper.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "base/ascii.h"
#include "gfx/bitmap32.h"
#include "gfx/blend.h"
#include "gfx/bmp_writer.h"
#include "gfx/fill_shapes.h"
#include "payload/extract.h"

namespace kestrel {
namespace {

// The four strings are written as the desktop key's TileWallpaper, WallpaperStyle,
// WallpaperOriginX and WallpaperOriginY values.
struct StyleValues {
    std::string tile;
    std::string style;
    std::string originX;
    std::string originY;
};

StyleValues ValuesForStyle(int style, int x, int y) {
    switch (style) {
        case kWallpaperTile:
            return {"1", "0", "0", "0"};
        case kWallpaperCentre:
            return {"0", "0", "0", "0"};
        case kWallpaperStretch:
            return {"0", "2", "0", "0"};
        case kWallpaperAtPosition:
            // For example, x 10 and y 20 give "0", "0", "10", "20".
            return {"0", "0", std::to_string(x), std::to_string(y)};
        default:
            // Any other style number is written unchanged as WallpaperStyle, with no tiling and
            // origin 0, 0.
            return {"0", std::to_string(style), "0", "0"};
    }
}

// The picture drawn onto an opaque bitmap of its size: what a bitmap file
// without alpha shows of it.
Bitmap32 Flattened(const Bitmap32& picture) {
    Bitmap32 flat(picture.width(), picture.height());
    // The picture is blended onto black, so whatever it does not cover fully ends up black or
    // darkened in the file.
    flat.clear(MakePixel(0, 0, 0));
    DrawBlended(flat, 0, 0, picture, picture.bounds());
    return flat;
}

}  // namespace

void DrawCanvasText(Bitmap32& display, TextRenderer& renderer, int x, int y, std::string_view text) {
    const Rect box = renderer.measureText(kDisplayCanvasFont, text).offsetBy(x, y);
    // The measured text box is clipped to the bitmap, so the fill never runs outside it. When the
    // text lies fully off the bitmap, the fill is skipped but the text is still drawn.
    const Rect inside = Intersect(box, display.bounds());
    if (!inside.isEmpty())
        FillRectangle(display, inside.left, inside.top, inside.right, inside.bottom, kDisplayCanvasBrush);
    renderer.drawPlainText(display, kDisplayCanvasFont, text, {x, y, display.width(), display.height()},
                           kDisplayCanvasText);
}

void SetWallpaper(KeyValueStore& store, DesktopWallpaper& desktop, const std::filesystem::path& path, int style, int x,
                  int y) {
    {
        // The key object is destroyed at the end of this block, before setDeskWallpaper runs. A
        // null key ends in a StoreError before any value is written.
        std::unique_ptr<StoreKey> key = store.createKey(kDesktopKeyPath);
        if (!key) throw StoreError("Cannot open the registry key \"" + std::string(kDesktopKeyPath) + "\"");
        StyleValues values = ValuesForStyle(style, x, y);
        key->writeText("Wallpaper", path.string());
        key->writeText("TileWallpaper", values.tile);
        key->writeText("WallpaperStyle", values.style);
        key->writeText("WallpaperOriginX", values.originX);
        key->writeText("WallpaperOriginY", values.originY);
    }
    desktop.setDeskWallpaper(path);
}

std::filesystem::path Wallpaper::wallpaperFile() {
    return services_.files.windowsFolder() / std::string(kWallpaperFileName);
}

void Wallpaper::useShownPictureAsWallpaper() {
    // VideoItem sets shownItem to -1 while a video plays, so during a video this does nothing.
    if (state_.shownItem < 0) return;
    try {
        setWallpaperFromShownItem();
    } catch (const std::exception& error) {
        // The message box uses the show's title. Exceptions not derived from std::exception pass
        // on to the caller.
        services_.shell.messageBox(error.what(), state_.data.title, MessageIcon::Error);
    }
}

void Wallpaper::setWallpaperFromShownItem() {
    // An index past the items, for instance after the item list was cleared, returns silently.
    if (static_cast<size_t>(state_.shownItem) >= state_.data.payload.items.size()) return;
    // The notice is drawn before the slow extraction and nothing here erases it.
    window_.drawDisplayText(kWallpaperNoticeX, kWallpaperNoticeY, kWallpaperNotice);

    const ItemRecord& item = state_.data.payload.items[static_cast<size_t>(state_.shownItem)];
    // An extension that WallpaperItemFileName does not accept gives nullopt, which ends in the
    // error below.
    std::optional<std::string> name = WallpaperItemFileName(item.Ext);
    if (!name) throw std::runtime_error("The picture cannot be made the wallpaper: its file type is not valid");
    std::filesystem::path extracted = GetTempFolder(services_.tempFolder) / *name;
    // A file left from an earlier attempt must not stand in for a member
    // that fails to extract now.
    services_.files.remove(extracted);
    ExtractMember(state_.data.programFile, extracted, item.compressed(),
                  PayloadStart(state_.data.header(), state_.data.payload.fileSize) + item.Offset, item.PackedSize,
                  item.Size);
    struct RemoveExtracted {
        Files& files;
        const std::filesystem::path& file;
        ~RemoveExtracted() { files.remove(file); }
    } removeExtracted{services_.files, extracted};

    // Extraction reports nothing; a member that did not come out whole would
    // replace the user's wallpaper with a broken file.
    std::error_code sizeError;
    auto extractedSize = std::filesystem::file_size(extracted, sizeError);
    // For example, an item of 5000 bytes that comes out as 4096 bytes throws here, before the
    // wallpaper file is touched.
    if (sizeError || extractedSize != static_cast<std::uintmax_t>(item.Size)) {
        throw std::runtime_error("The picture could not be extracted for \"" + wallpaperFile().string() + "\"");
    }

    std::filesystem::path target = wallpaperFile();
    // ".BMP" in any letter case takes the copy branch.
    if (!EqualsIgnoringAsciiCase(item.Ext, ".bmp")) {
        Picture picture = services_.loader.load(extracted);
        WriteBmpFile(target, Flattened(picture.bitmap));
    } else {
        // Copied through streams: the library's copy_file does not replace an
        // existing file with every Windows runtime.
        std::ifstream in(extracted, std::ios::binary);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        // Inserting a buffer that yields no characters sets failbit on out, so an empty member
        // also ends in the error below.
        if (in && out) out << in.rdbuf();
        out.close();  // a write that fails as the file closes is an error too
        if (!in || !out) throw std::runtime_error("Cannot copy the picture to \"" + target.string() + "\"");
    }

    // A Stretch of 1 gives stretch and any other value gives centre. Neither style uses the 0, 0
    // origin.
    int style = state_.data.header().Stretch == 1 ? kWallpaperStretch : kWallpaperCentre;
    SetWallpaper(services_.store, services_.desktop, target, style, 0, 0);
}

}  // namespace kestrel
