#pragma once
// The picture on screen as the desktop wallpaper (the F2 key, when the
// payload allows it). The item's member is extracted again and written as a
// bitmap file into the Windows folder: the whole picture as stored, without
// placement, mask, flags, caption or logo. The current user's wallpaper
// values then name that file, and the system is asked to apply them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "payload/temp_files.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "platform/picture_loader.h"
#include "platform/shell.h"
#include "platform/text_renderer.h"
#include "platform/wallpaper.h"
#include "show/slide_show_state.h"

namespace kestrel {

inline constexpr std::string_view kWallpaperFileName = "Screen Saver Wallpaper.bmp";
inline constexpr std::string_view kDesktopKeyPath = "Control Panel\\Desktop";
inline constexpr std::string_view kWallpaperNotice = "Setting this picture as wallpaper";
// Where the notice is written on the display.
inline constexpr int kWallpaperNoticeX = 100;
inline constexpr int kWallpaperNoticeY = 200;
// The display canvas's own font and brush, which the notice is written with:
// black text on a white box behind it, readable on any picture.
inline const CaptionFont kDisplayCanvasFont{"MS Sans Serif", 8, 0};
inline constexpr Pixel32 kDisplayCanvasBrush = MakePixel(255, 255, 255);
inline constexpr Pixel32 kDisplayCanvasText = MakePixel(0, 0, 0);

// Writes `text` onto `display` at (x, y) as a canvas writes text: the box
// the text takes is filled with the canvas's brush first, then the text is
// drawn over it in the canvas's font.
void DrawCanvasText(Bitmap32& display, TextRenderer& renderer, int x, int y, std::string_view text);

// Wallpaper styles of SetWallpaper; any other value is written as the
// "WallpaperStyle" itself.
enum WallpaperStyle : int {
    kWallpaperTile = 0,
    kWallpaperCentre = 1,
    kWallpaperStretch = 2,
    kWallpaperAtPosition = 3,
};

// Writes the wallpaper values under "Control Panel\Desktop" ("Wallpaper",
// "TileWallpaper", "WallpaperStyle", "WallpaperOriginX", "WallpaperOriginY",
// in that order, all as texts) and asks the system to apply them. Throws
// StoreError when the key cannot be opened or a value cannot be written.
void SetWallpaper(KeyValueStore& store, DesktopWallpaper& desktop, const std::filesystem::path& path, int style, int x,
                  int y);

// What setting the wallpaper asks of the show.
class WallpaperWindow {
public:
    virtual ~WallpaperWindow() = default;
    // Writes `text` at (x, y) onto the primary display's bitmap with its
    // canvas's current font and brush (DrawCanvasText), and repaints the
    // display. It stays until the next item replaces the picture.
    virtual void drawDisplayText(int x, int y, std::string_view text) = 0;
};

// The platform services setting the wallpaper uses.
struct WallpaperServices {
    TempFolderHost& tempFolder;
    Files& files;  // the Windows folder; deleting the extracted member
    PictureLoader& loader;
    KeyValueStore& store;  // the current user's
    DesktopWallpaper& desktop;
    Shell& shell;
};

// It reads the picture item on screen (shownItem), its record, Stretch (the
// global sizing mode), the program file and the title from the show's state.
class Wallpaper {
public:
    Wallpaper(const SlideShowState& state, const WallpaperServices& services, WallpaperWindow& window)
        : state_(state), services_(services), window_(window) {}

    // Makes the picture item on screen the wallpaper (SetCurrentImageAsWallpaper); nothing while no
    // picture item is on screen. Never throws: a failure (the member cannot
    // be extracted or read, the file or the registry cannot be written) is
    // shown in a message box with its text, and the show goes on. The
    // registry is written only once the file is.
    void useShownPictureAsWallpaper();

    // The wallpaper file: in the Windows folder.
    std::filesystem::path wallpaperFile();

private:
    // The same, throwing what fails.
    void setWallpaperFromShownItem();

    const SlideShowState& state_;
    WallpaperServices services_;
    WallpaperWindow& window_;
};

}  // namespace kestrel
