#pragma once
// SlideShowState: what the running show knows, in one place. The show
// (show/show.h) owns it; its units (the item loader, the slide timer, the
// Flash and video items, the GIF animation, the wallpaper) read and change
// it here instead of holding references to one another's fields. Main thread
// only: the transition worker and the decoders ahead share none of it.
//
// (Named so because platform/shell.h's ShowState is how an opened window
// shows.)

#include <optional>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "payload/temp_files.h"
#include "platform/display_surface.h"
#include "show/read_data.h"
#include "show/sequencing.h"

namespace kestrel {

// The picture on screen, kept from one item to the next.
struct ItemDisplay {
    // The current GIF's first frame, and its mask (none without one). A still
    // picture is held only until it is composed on the frame: the frame then
    // carries it, and the next picture may be read meanwhile.
    Bitmap32 itemBitmap;
    std::optional<Bitmap32> itemMask;
    // itemBitmap and itemMask hold a loaded picture.
    bool pictureHeld = false;
    // The size the current picture was read at: a still picture larger than
    // its place is read only as large as its place needs (itemRect is where
    // it goes all the same); a GIF at its own size.
    PixelSize readSize;
    // The picture's own upright size, which places it on every monitor.
    PixelSize fullSize;
    // Where the picture lies in the frame; GIF frames are drawn there.
    Rect itemRect;
    bool itemIsGif = false;
    // GIF items: the background with logo and caption, without the picture.
    Bitmap32 gifBase;
    // The display that received the current frame (none before the first),
    // and the picture monitor it lies on (0 the primary, i the other
    // monitor i - 1; -1 before the first picture): the next picture goes to
    // the monitor after it.
    DisplaySurface* target = nullptr;
    int monitor = -1;
};

// A monitor besides the primary one that shows pictures: its own display,
// and the background its frames are composed on, at its own size.
struct MonitorDisplay {
    // Where it lies, in virtual-screen pixels (left of or above the primary
    // monitor gives negative coordinates).
    Rect bounds;
    DisplaySurface* surface = nullptr;
    Bitmap32 background;
};

struct SlideShowState {
    // The payload with the effective settings, the background, the logo and
    // the title. Loading an item changes some of it: DesktopStart is switched
    // off, a Flash item's Duration rewritten, the background repainted.
    ShowData data;
    // Where the items' members are extracted from and to.
    MemberFiles memberFiles;
    // Which item the slide timer brings next.
    SequenceState sequence;

    // The item on screen, of any kind; -1 before the first.
    int currentItem = -1;
    // The picture item composed last; -1 while a Flash or video item shows.
    int shownItem = -1;
    // The next frame shows at once, without a transition (the show's first).
    bool firstPicture = false;
    // A Flash movie plays in the media panel.
    bool flashShown = false;
    // A video plays in the media panel; the slide timer is off meanwhile.
    bool videoPlaying = false;

    // The monitors besides the primary one that show pictures too, in the
    // system's order: pictures go to the primary monitor and these in turn.
    // Empty when there is one monitor, or when the others are covered blank.
    std::vector<MonitorDisplay> otherMonitors;
    // The other monitors are covered but get their forms only once the
    // primary monitor shows the show's first item: until then the first
    // still picture is held for them, and nothing is decoded ahead (the
    // next picture's monitor is not there yet).
    bool otherMonitorsWaiting = false;
    // The picture on screen and the display it went to.
    ItemDisplay display;

    // Monitors that take pictures in turn, the primary one included.
    int pictureMonitorCount() const { return 1 + static_cast<int>(otherMonitors.size()); }
};

}  // namespace kestrel
