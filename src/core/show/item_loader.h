#pragma once
// The item loader (LoadImage) puts one item of the show on screen. A picture item is
// extracted, loaded, given its flags, sized and placed by its sizing mode,
// composed through its mask onto the painted background with logo and
// caption into one full-window frame, written into a display's bitmap
// without repainting it, and brought on screen by a transition (the first
// picture at once). Flash movies and videos are handed to their players.
//
// Everything runs on the main thread, except what a ReadyPictureSource made
// ahead for the item: then the tick takes that picture (and the frame, when
// it was composed ahead) instead of extracting, loading and composing.
// Failures of a single item are never reported: the item is skipped, the
// previous one stays on screen, and the show goes on with the next tick.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/background.h"
#include "display/gif_frames.h"
#include "display/overlays.h"
#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/desktop_capture.h"
#include "platform/display_surface.h"
#include "platform/picture_loader.h"
#include "platform/random_source.h"
#include "platform/system_colors.h"
#include "platform/text_renderer.h"
#include "platform/transition_target.h"
#include "show/ready_picture.h"
#include "show/slide_show_state.h"

namespace kestrel {

// What an item is, by its extension (in any case).
enum class ItemKind { Picture, Flash, Video };
ItemKind ItemKindOf(std::string_view ext);
bool IsGifExtension(std::string_view ext);

// The sizing mode of an item: its own, or the global one when it has -1.
int ItemSizeMode(const ItemRecord& item, int globalMode);

// The effect selection and speed a picture item's transition uses: the
// item's own when its EffectSpeed is not -1 (even an empty selection, which
// means no transition), else the global ones.
struct ItemEffects {
    std::string_view selection;
    int speed = 0;
};
ItemEffects EffectsOfItem(const ItemRecord& item, std::string_view globalSelection, int globalSpeed);

// A still picture as the show holds it: a transparent bitmap of the picture's
// size with the picture blended onto it.
Bitmap32 StillItemBitmap(const Bitmap32& picture);
// The same, taking the picture: an opaque one blends onto transparency
// unchanged and is returned as it is, without a second full-size bitmap.
Bitmap32 StillItemBitmap(Bitmap32&& picture);

// The width a transition's step count is taken from: the window's client
// width `clientWidth` (in pixels) in 96-DPI units, the width the window has
// at a scale of 100 %, so that a show keeps its pace on every screen of the
// same effective size. `dpi` is the window's; 0 or less counts as 96.
int StepCountWidth(int clientWidth, int dpi);

// The logo and the item's caption, drawn over a frame.
void DrawItemOverlays(Bitmap32& frame, const ItemRecord& item, const Bitmap32* logo, const PayloadHeader& header,
                      TextRenderer& text, const SystemColorSource& systemColors);

// A Flash or video player, as the item loader hands an item over. Before
// it is called the item loader has drawn the logo onto the frame and put the frame
// on the displays; afterwards it switches DesktopStart off, marks no picture
// as shown, clears firstPicture and returns. The member file stays: the
// player holds it. Throwing fails the item like any other failure.
class MediaItemPlayer {
public:
    virtual ~MediaItemPlayer() = default;
    virtual void showItem(int index, const std::filesystem::path& memberFile, int sizeMode) = 0;
};

// The GIF animation, as the item loader starts and stops it.
class GifItemPlayer {
public:
    virtual ~GifItemPlayer() = default;
    virtual void stopGif() = 0;
    // Takes the frames of the GIF just read from `gifFile` and returns its
    // first frame, its transparent colour keyed out.
    virtual Bitmap32 loadGif(const std::filesystem::path& gifFile, const GifFrames& frames) = 0;
    // Plays the loaded GIF's other frames once its first is on screen.
    virtual void animateGif() = 0;
};

// The units the item loader hands items to.
struct ItemPlayers {
    GifItemPlayer& gif;
    MediaItemPlayer& flash;
    MediaItemPlayer& video;
};

// What the item loader asks of the show.
class ItemLoaderWindow {
public:
    virtual ~ItemLoaderWindow() = default;
    // The DPI of picture monitor `monitor`'s window (0 the main window's):
    // 96 on a screen at 100 %, 192 at 200 %.
    virtual int dpi(int monitor) const = 0;
    // Plays entry `index` of the enter-sound table once (the music).
    virtual void playEnterSound(int index) = 0;
    // The transition engine's start: returns at once; `onComplete`
    // runs on the main thread when a worker has ended. Effect 0 starts no
    // worker and runs no handler.
    virtual void startTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime,
                                 int steps, std::function<void()> onComplete) = 0;
    // The transition to the item has ended (the slide timer's restart).
    virtual void onTransitionEnded() = 0;
};

// The platform services the item loader uses.
struct ItemLoaderServices {
    // The primary display; the main window's frames have its size.
    DisplaySurface& display;
    PictureLoader& loader;
    TextRenderer& text;
    const SystemColorSource& systemColors;
    RandomSource& random;
    DesktopCapture& desktop;
    // Pictures made ready ahead of their tick; none without.
    ReadyPictureSource* ready = nullptr;
};

// It reads the payload and settings from the show's state and writes the
// item display, currentItem, shownItem, firstPicture and flashShown there;
// a per-item repaint changes the background colours and style, and a media
// item switches DesktopStart off.
class ItemLoader {
public:
    ItemLoader(SlideShowState& state, const ItemLoaderServices& services, ItemLoaderWindow& window,
               const ItemPlayers& players)
        : state_(state), services_(services), window_(window), players_(players) {}

    // (LoadImage.) Shows item `index` (-1, or any index outside the table: none) and
    // starts its transition without waiting. `desktopStart` (the first item
    // of a show that starts from the desktop): the member is extracted but
    // not loaded, the frame is a capture of the desktop, and the item's enter
    // sound starts; the next tick loads the item itself.
    void showItem(int index, bool desktopStart);

    // What a worker needs to make item `index` ready ahead of its tick, as
    // showItem would show it now; nothing for an item that is not a still
    // picture. The frame is composed ahead only where FrameComposableAhead
    // says it can be.
    std::optional<ReadyPicturePlan> planReadyPicture(int index) const;

    // The picture on screen (the show's first) on the monitors besides the
    // primary one, each composed for its own size; nothing when no picture
    // is held. A still picture is let go afterwards.
    void showFirstPictureOnOtherMonitors();

private:
    // What showItem would make item `index` ready for now, on a display of
    // `size`.
    ReadyPictureKey readyKey(int index, const ItemRecord& item, PixelSize size) const;
    // The picture made ready for item `index` when it still serves; its frame
    // only when that is still the one the load would compose.
    std::optional<ReadyPicture> takeReady(int index, const ItemRecord& item, PixelSize size);
    // Puts a picture item on picture monitor `monitor`, its frame composed
    // at that monitor's size.
    void showPicture(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                     Bitmap32& frame, int monitor, TransitionTarget*& transitionCanvas,
                     std::optional<ReadyPicture> ready, bool composedAhead);
    // Places the held picture by `mode` on `frame` and composes it there
    // through its mask; returns where it lies.
    Rect composePicture(int mode, PixelSize pictureSize, Bitmap32& frame);
    // A still picture is not held once its frames are made.
    void releaseStillPicture();
    void showMedia(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                   Bitmap32& frame);
    void handOff(const ItemRecord& item, const Bitmap32& frame, TransitionTarget& transitionCanvas);

    // Picture monitor `monitor` (0 the primary one): its display, the size of
    // its frames and the background they are composed on. An index that is
    // gone names the primary one.
    DisplaySurface& displayOf(int monitor) const;
    PixelSize frameSize(int monitor) const;
    const Bitmap32& backgroundOf(int monitor) const;
    // The picture monitor the next picture goes to.
    int nextPictureMonitor() const;

    SlideShowState& state_;
    ItemLoaderServices services_;
    ItemLoaderWindow& window_;
    ItemPlayers players_;
};

}  // namespace kestrel
