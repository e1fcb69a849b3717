#pragma once
// LoadImage: puts one item of the show on screen. A picture item is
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

// The Flash and video players. Before either is called LoadImage has drawn
// the logo onto the frame and put the frame on the displays; afterwards it
// switches DesktopStart off, marks no picture as shown, clears FirstPicture
// and returns. The member file stays: the player holds it. Throwing fails the
// item like any other failure.
class ItemMediaBranches {
public:
    virtual ~ItemMediaBranches() = default;
    virtual void ShowFlashItem(int index, const std::filesystem::path& memberFile, int sizeMode) = 0;
    virtual void ShowVideoItem(int index, const std::filesystem::path& memberFile, int sizeMode) = 0;
};

// What LoadImage asks of the main window.
class ItemLoaderWindow {
public:
    virtual ~ItemLoaderWindow() = default;
    // The main window's client area; frames have this size.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The window's DPI: 96 on a screen at 100 %, 192 at 200 %.
    virtual int dpi() const = 0;
    // The GIF animation (GifAnimation).
    virtual void StopGif() = 0;
    // Takes the frames of the GIF just read from `gifFile` and returns its
    // first frame, its transparent colour keyed out.
    virtual Bitmap32 LoadGif(const std::filesystem::path& gifFile, const GifFrames& frames) = 0;
    virtual void AnimateGif() = 0;
    // Plays entry `index` of the enter-sound table once (Music).
    virtual void LoadEnterSound(int index) = 0;
    // The transition engine's StartTransition: returns at once; `onComplete`
    // runs on the main thread when a worker has ended. Effect 0 starts no
    // worker and runs no handler.
    virtual void StartTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime,
                                 int steps, std::function<void()> onComplete) = 0;
    // The slide timer's completion handler.
    virtual void RestartTimer() = 0;
};

// The main window's fields that LoadImage writes; the main window owns them.
struct ItemWindowState {
    // Show the next frame at once, without a transition (the show's first).
    bool FirstPicture = false;
    // The picture item composed last; -1 while a Flash or video item is shown.
    int ShownItem = -1;
    // The item on screen, of any kind.
    int CurrentItem = -1;
    bool FlashShown = false;
};

// The item display, kept from one item to the next.
struct ItemDisplayState {
    // The current GIF's first frame, and its mask (none without one). A still
    // picture is held only until it is composed on the frame: the frame then
    // carries it, and the next picture may be read meanwhile.
    Bitmap32 ItemBitmap;
    std::optional<Bitmap32> ItemMask;
    // ItemBitmap and ItemMask hold a loaded picture.
    bool PictureHeld = false;
    // The size the current picture was read at: a still picture larger than
    // its place is read only as large as its place needs (ItemRect is where
    // it goes all the same); a GIF at its own size.
    PixelSize ReadSize;
    // Where the picture lies in the frame; GIF frames are drawn there.
    Rect ItemRect;
    bool ItemIsGif = false;
    // GIF items: the background with logo and caption, without the picture.
    Bitmap32 GifBase;
    // The display that received the current frame, and which display gets
    // the next picture when there are two.
    DisplaySurface* TargetBitmap = nullptr;
    bool UsePrimary = false;
};

// The show's state LoadImage works on; every member is owned elsewhere.
struct ItemLoaderContext {
    // Effective settings; LoadImage writes DesktopStart, the per-item
    // repaint the background colours and style.
    PayloadHeader& header;
    const std::vector<ItemRecord>& items;
    const std::vector<MaskRecord>& masks;
    const std::vector<EnterSoundRecord>& enterSounds;
    const std::string& effect;  // the global effect selection
    const MemberFiles& files;
    BackgroundImages& background;
    const std::optional<Bitmap32>& logo;
    DisplaySurface& Image32;
    // Set when the show runs on two monitors; SecondImage is then the
    // second screen's display.
    const bool& DualMonitor;
    DisplaySurface* const& SecondImage;
    PictureLoader& loader;
    TextRenderer& text;
    const SystemColorSource& systemColors;
    RandomSource& random;
    DesktopCapture& desktop;
    // Pictures made ready ahead of their tick; none without.
    ReadyPictureSource* ready = nullptr;
};

class ItemLoader {
public:
    ItemLoader(const ItemLoaderContext& context, ItemWindowState& windowState, ItemLoaderWindow& window,
               ItemMediaBranches& media)
        : c_(context), w_(windowState), window_(window), media_(media) {}

    // Shows item `index` (-1, or any index outside the table: none) and
    // starts its transition without waiting. `desktopStart` (the first item
    // of a show that starts from the desktop): the member is extracted but
    // not loaded, the frame is a capture of the desktop, and the item's enter
    // sound starts; the next tick loads the item itself.
    void LoadImage(int index, bool desktopStart);

    // What a worker needs to make item `index` ready ahead of its tick, as
    // LoadImage would show it now; nothing for an item that is not a still
    // picture. The frame is composed ahead only where FrameComposableAhead
    // says it can be.
    std::optional<ReadyPicturePlan> PlanReadyPicture(int index) const;

    ItemDisplayState& state() { return s_; }
    const ItemDisplayState& state() const { return s_; }

private:
    // What LoadImage would make item `index` ready for now.
    ReadyPictureKey readyKey(int index, const ItemRecord& item) const;
    // The picture made ready for item `index` when it still serves; its frame
    // only when that is still the one the load would compose.
    std::optional<ReadyPicture> takeReady(int index, const ItemRecord& item);
    void showPicture(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                     Bitmap32& frame, TransitionTarget*& transitionCanvas, std::optional<ReadyPicture> ready,
                     bool composedAhead);
    void showMedia(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                   Bitmap32& frame);
    void handOff(const ItemRecord& item, const Bitmap32& frame, TransitionTarget& transitionCanvas);

    ItemLoaderContext c_;
    ItemWindowState& w_;
    ItemLoaderWindow& window_;
    ItemMediaBranches& media_;
    ItemDisplayState s_;
};

}  // namespace kestrel
