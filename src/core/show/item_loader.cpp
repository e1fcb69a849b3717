#include "show/item_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "display/caption.h"
#include "display/compose.h"
#include "display/placement.h"
#include "gfx/blend.h"
#include "gfx/stretch.h"
#include "payload/extract.h"
#include "payload/media_kinds.h"
#include "payload/temp_files.h"
#include "trans/engine.h"

namespace kestrel {

namespace {

// The DPI of a screen at a scale of 100 %.
constexpr int kBaseDpi = 96;

// A frame onto a display's bitmap. Frames are composed at their display's
// size; a display whose bitmap has changed size since gets it stretched.
void CopyFrameInto(DisplaySurface& surface, const Bitmap32& frame) { StretchCopy(surface.bitmap(), frame); }

// A frame of a display's size showing the painted background.
Bitmap32 FrameOnBackground(const Bitmap32& background, int width, int height) {
    Bitmap32 frame(width, height);
    frame.copyFrom(background, background.bounds(), 0, 0);
    return frame;
}

}  // namespace

ItemKind ItemKindOf(std::string_view ext) {
    switch (MediaKindOfExtension(ext)) {
        case MediaKind::Flash:
            return ItemKind::Flash;
        case MediaKind::Video:
            return ItemKind::Video;
        default:
            return ItemKind::Picture;
    }
}

bool IsGifExtension(std::string_view ext) { return EqualsIgnoringAsciiCase(ext, ".gif"); }

int ItemSizeMode(const ItemRecord& item, int globalMode) { return item.SizeMode != -1 ? item.SizeMode : globalMode; }

ItemEffects EffectsOfItem(const ItemRecord& item, std::string_view globalSelection, int globalSpeed) {
    if (item.EffectSpeed != -1) return {item.Effects, item.EffectSpeed};
    return {globalSelection, globalSpeed};
}

Bitmap32 StillItemBitmap(const Bitmap32& picture) {
    Bitmap32 bitmap(picture.width(), picture.height());
    DrawBlended(bitmap, 0, 0, picture, picture.bounds());
    return bitmap;
}

Bitmap32 StillItemBitmap(Bitmap32&& picture) {
    if (IsOpaque(picture)) return std::move(picture);
    return StillItemBitmap(static_cast<const Bitmap32&>(picture));
}

int StepCountWidth(int clientWidth, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return clientWidth;
    // Rounded to the nearest pixel.
    const int64_t scaled = (static_cast<int64_t>(clientWidth) * kBaseDpi + dpi / 2) / dpi;
    return static_cast<int>(scaled);
}

void DrawItemOverlays(Bitmap32& frame, const ItemRecord& item, const Bitmap32* logo, const PayloadHeader& header,
                      TextRenderer& text, const SystemColorSource& systemColors) {
    DrawLogo(frame, logo, header);
    DrawItemCaption(frame, item, text, systemColors);
}

PixelSize ItemLoader::frameSize(int monitor) const {
    const Bitmap32& bitmap = displayOf(monitor).bitmap();
    return {bitmap.width(), bitmap.height()};
}

DisplaySurface& ItemLoader::displayOf(int monitor) const {
    if (monitor <= 0 || monitor >= state_.pictureMonitorCount()) return services_.display;
    return *state_.otherMonitors[static_cast<size_t>(monitor - 1)].surface;
}

const Bitmap32& ItemLoader::backgroundOf(int monitor) const {
    if (monitor <= 0 || monitor >= state_.pictureMonitorCount()) return state_.data.background.BackgroundBitmap;
    return state_.otherMonitors[static_cast<size_t>(monitor - 1)].background;
}

int ItemLoader::nextPictureMonitor() const {
    // A monitor that has gone since the last picture counts as the last one.
    const int count = state_.pictureMonitorCount();
    const int last = std::min(state_.display.monitor, count - 1);
    return (last + 1) % count;
}

void ItemLoader::showItem(int index, bool desktopStart) {
    const PayloadHeader& header = state_.data.header();
    if (RepaintBackgroundForItem(state_.data.header(), services_.random, services_.systemColors,
                                 state_.data.background))
        for (MonitorDisplay& other : state_.otherMonitors)
            RepaintMonitorBackground(other.background, header, services_.systemColors,
                                     state_.data.background.BackgroundPicture);

    // An index outside the table (a payload whose counts disagree) shows
    // nothing, as the empty table's -1 does.
    const ItemRecord* item = index >= 0 && static_cast<size_t>(index) < state_.data.payload.items.size()
                                 ? &state_.data.payload.items[static_cast<size_t>(index)]
                                 : nullptr;
    state_.display.itemIsGif = item != nullptr && IsGifExtension(item->Ext);
    // A picture goes to the next monitor in turn; movies play on the main
    // window, and a desktop start shows the primary monitor's desktop.
    const int monitor =
        item != nullptr && !desktopStart && ItemKindOf(item->Ext) == ItemKind::Picture ? nextPictureMonitor() : 0;
    const PixelSize size = frameSize(monitor);

    // A picture made ready ahead stands for the extraction and the load, and
    // its frame, when composed ahead, for the composition.
    std::optional<ReadyPicture> ready;
    if (item != nullptr && !desktopStart) ready = takeReady(index, *item, size);
    std::optional<Bitmap32> readyFrame = ready ? std::exchange(ready->frame, std::nullopt) : std::nullopt;

    const Bitmap32& background = backgroundOf(monitor);
    Bitmap32 frame = readyFrame ? std::move(*readyFrame) : FrameOnBackground(background, size.width, size.height);
    const bool composedAhead = readyFrame.has_value();

    // Every GIF frame is drawn over this, so the caption and logo stay on top
    // of the picture while it plays.
    if (state_.display.itemIsGif) {
        state_.display.gifBase = background.clone();
        DrawItemOverlays(state_.display.gifBase, *item, state_.data.logo ? &*state_.data.logo : nullptr,
                         state_.data.header(), services_.text, services_.systemColors);
    }

    if (desktopStart) {
        services_.desktop.captureDesktop(frame);
        DisplayUpdate update(services_.display);
        CopyFrameInto(services_.display, frame);
    }

    if (item == nullptr) return;

    try {
        state_.flashShown = false;
        players_.gif.stopGif();

        const int mode = ItemSizeMode(*item, state_.data.header().Stretch);
        // An extension that would make a path of its own is a damaged member.
        const std::optional<std::string> name = ItemFileName(item->Ext);
        if (!name) throw PictureLoadError("item " + std::to_string(index) + " has an unusable extension");
        const std::filesystem::path memberFile = state_.memberFiles.tempFolder / *name;
        // A ready picture was decoded from the member's bytes: the file is
        // not needed.
        if (!ready)
            ExtractMember(state_.memberFiles.sourcePath, memberFile, item->compressed(),
                          PayloadStart(state_.data.header(), state_.memberFiles.fileSize) + item->Offset,
                          item->PackedSize, item->Size);

        if (ItemKindOf(item->Ext) != ItemKind::Picture) {
            showMedia(index, *item, mode, memberFile, frame);
            return;
        }

        TransitionTarget* transitionCanvas = &services_.display.canvas();
        if (!desktopStart)
            showPicture(index, *item, mode, memberFile, frame, monitor, transitionCanvas, std::move(ready),
                        composedAhead);

        // Still and GIF pictures only: movies have no enter sound. An index
        // past the table is a damaged record and plays nothing.
        if (item->EnterSound >= 0 && static_cast<size_t>(item->EnterSound) < state_.data.payload.enterSounds.size() &&
            !state_.data.header().Mute)
            window_.playEnterSound(item->EnterSound);

        handOff(*item, frame, *transitionCanvas);
        // The first picture is held for the monitors whose forms wait for it.
        if (!state_.otherMonitorsWaiting) releaseStillPicture();

        std::error_code ignored;
        std::filesystem::remove(memberFile, ignored);
        state_.firstPicture = false;
    } catch (...) {
        // The item is skipped: the previous one stays on screen, its member
        // file stays in the temporary folder (the next extraction of that
        // name overwrites it), and the next tick goes on with the show.
    }
}

ReadyPictureKey ItemLoader::readyKey(int index, const ItemRecord& item, PixelSize size) const {
    return {index, item, state_.data.header(), size};
}

std::optional<ReadyPicturePlan> ItemLoader::planReadyPicture(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= state_.data.payload.items.size()) return std::nullopt;
    const ItemRecord& item = state_.data.payload.items[static_cast<size_t>(index)];
    if (ItemKindOf(item.Ext) != ItemKind::Picture || IsGifExtension(item.Ext)) return std::nullopt;
    // Made for the monitor that the next picture goes to.
    const int monitor = nextPictureMonitor();
    ReadyPicturePlan plan{readyKey(index, item, frameSize(monitor)), std::nullopt, std::nullopt};
    if (FrameComposableAhead(state_.data.header(), item, state_.data.payload.masks.size())) {
        plan.frame = FrameOnBackground(backgroundOf(monitor), plan.key.frameSize.width, plan.key.frameSize.height);
        if (state_.data.logo) plan.logo = state_.data.logo->clone();
    }
    return plan;
}

std::optional<ReadyPicture> ItemLoader::takeReady(int index, const ItemRecord& item, PixelSize size) {
    if (services_.ready == nullptr) return std::nullopt;
    std::optional<ReadyPicture> ready = services_.ready->takeReady(index);
    if (!ready) return std::nullopt;
    const ReadyPictureKey now = readyKey(index, item, size);
    if (!PictureServes(ready->key, now)) return std::nullopt;
    if (ready->frame && !FrameServes(ready->key, now)) ready->frame.reset();
    return ready;
}

void ItemLoader::showPicture(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                             Bitmap32& frame, int monitor, TransitionTarget*& transitionCanvas,
                             std::optional<ReadyPicture> ready, bool composedAhead) {
    if (state_.display.pictureHeld) {
        state_.display.itemBitmap = Bitmap32();
        state_.display.itemMask.reset();
        state_.display.pictureHeld = false;
    }

    // A still picture larger than its place on the frame is read only as
    // large as that place needs; it is placed by its own size all the same.
    PixelSize pictureSize;
    if (ready) {
        // Read for this place and given its flags already.
        pictureSize = ready->fullSize;
        state_.display.itemBitmap = std::move(ready->picture);
    } else {
        const int frameWidth = frame.width(), frameHeight = frame.height();
        const WantedPictureSize placeSize = [mode, frameWidth, frameHeight](PixelSize fullSize) {
            return PictureRectSize(mode, frameWidth, frameHeight, fullSize.width, fullSize.height);
        };
        Picture picture = state_.display.itemIsGif ? services_.loader.load(memberFile)
                                                   : services_.loader.loadScaled(memberFile, placeSize);
        pictureSize = FullSizeOf(picture);
        if (state_.display.itemIsGif) {
            if (!picture.gif) throw PictureLoadError("no frames in " + memberFile.string());
            state_.display.itemBitmap = players_.gif.loadGif(memberFile, *picture.gif);
            pictureSize = {state_.display.itemBitmap.width(), state_.display.itemBitmap.height()};
        } else {
            state_.display.itemBitmap = StillItemBitmap(std::move(picture.bitmap));
        }
        ApplyPictureFlags(state_.display.itemBitmap, item.PictureFlags);
    }
    state_.display.pictureHeld = true;

    if (composedAhead) {
        // The frame holds the picture and the logo; it has no mask (else it
        // would not have been composed ahead).
        state_.display.itemRect = ready->rect;
    } else {
        // A mask index past the table is a damaged record: the picture shows
        // without a mask rather than not at all.
        if (item.MaskIndex >= 0 && static_cast<size_t>(item.MaskIndex) < state_.data.payload.masks.size()) {
            state_.display.itemMask.emplace();
            LoadMask(state_.memberFiles, state_.data.header(), state_.data.payload.masks, item.MaskIndex,
                     services_.loader, *state_.display.itemMask);
        }

        state_.display.itemRect = composePicture(mode, pictureSize, frame);
    }
    ItemDisplay& held = state_.display;
    held.readSize = {held.itemBitmap.width(), held.itemBitmap.height()};
    held.fullSize = pictureSize;

    state_.shownItem = index;
    state_.currentItem = index;

    if (composedAhead)
        DrawItemCaption(frame, item, services_.text, services_.systemColors);
    else
        DrawItemOverlays(frame, item, state_.data.logo ? &*state_.data.logo : nullptr, state_.data.header(),
                         services_.text, services_.systemColors);

    // Pictures go to the monitors in turn, the first to the primary one.
    state_.display.monitor = monitor;
    DisplaySurface& display = displayOf(monitor);
    {
        // The window must go on showing the previous picture until the
        // transition has taken its snapshot of it.
        DisplayUpdate update(display);
        CopyFrameInto(display, frame);
    }
    transitionCanvas = &display.canvas();
    state_.display.target = &display;
}

Rect ItemLoader::composePicture(int mode, PixelSize pictureSize, Bitmap32& frame) {
    const Rect rect =
        PictureRect(mode, frame.width(), frame.height(), pictureSize.width, pictureSize.height, services_.random);
    ComposeOnFrame(state_.display.itemBitmap, frame, rect, !state_.display.itemIsGif,
                   state_.display.itemMask ? &*state_.display.itemMask : nullptr);
    return rect;
}

void ItemLoader::releaseStillPicture() {
    ItemDisplay& held = state_.display;
    if (held.itemIsGif || !held.pictureHeld) return;
    // The frames carry a still picture from here on.
    held.itemBitmap = Bitmap32();
    held.itemMask.reset();
    held.pictureHeld = false;
}

void ItemLoader::showFirstPictureOnOtherMonitors() {
    const ItemDisplay& held = state_.display;
    const int index = state_.shownItem;
    if (held.pictureHeld && index >= 0 && static_cast<size_t>(index) < state_.data.payload.items.size()) {
        const ItemRecord& item = state_.data.payload.items[static_cast<size_t>(index)];
        const int mode = ItemSizeMode(item, state_.data.header().Stretch);
        const Bitmap32* logo = state_.data.logo ? &*state_.data.logo : nullptr;
        for (MonitorDisplay& other : state_.otherMonitors) {
            // Placed, with logo and caption, for this monitor's own size.
            const Bitmap32& bitmap = other.surface->bitmap();
            Bitmap32 frame = FrameOnBackground(other.background, bitmap.width(), bitmap.height());
            composePicture(mode, held.fullSize, frame);
            DrawItemOverlays(frame, item, logo, state_.data.header(), services_.text, services_.systemColors);
            CopyFrameInto(*other.surface, frame);
            other.surface->repaint();
        }
    }
    releaseStillPicture();
}

void ItemLoader::showMedia(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                           Bitmap32& frame) {
    // Around the movie's panel the main window shows the background with the
    // logo; movies get no caption. The other monitors keep their pictures.
    DrawLogo(frame, state_.data.logo ? &*state_.data.logo : nullptr, state_.data.header());
    CopyFrameInto(services_.display, frame);
    services_.display.repaint();

    if (ItemKindOf(item.Ext) == ItemKind::Flash) {
        players_.flash.showItem(index, memberFile, mode);
        state_.flashShown = true;
    } else {
        players_.video.showItem(index, memberFile, mode);
    }
    state_.shownItem = -1;
    state_.currentItem = index;
    // A movie first ends a desktop start: the show goes on as without it.
    state_.data.header().DesktopStart = false;
    state_.firstPicture = false;
}

void ItemLoader::handOff(const ItemRecord& item, const Bitmap32& frame, TransitionTarget& transitionCanvas) {
    if (state_.firstPicture) {
        // The primary monitor first: the others' frames are composed after
        // it shows its picture.
        CopyPicture(services_.display.canvas(), frame);
        // Forms that wait for the first picture get it when they are made.
        if (!state_.otherMonitorsWaiting) showFirstPictureOnOtherMonitors();
        players_.gif.animateGif();
        return;
    }

    const ItemEffects effects =
        EffectsOfItem(item, state_.data.payload.strings.Effect, state_.data.header().EffectSpeed);
    // The transition runs on the display that received the picture, its
    // steps taken from that display's width at its monitor's DPI.
    const int width = frame.width();
    const int steps = StepCount(StepCountWidth(width, window_.dpi(state_.display.monitor)), effects.speed);
    const int effectNo = RandomEffect(effects.selection, services_.random);
    ItemLoaderWindow& window = window_;
    window_.startTransition(transitionCanvas, frame, effectNo, kShowFrameTime, steps,
                            [&window] { window.onTransitionEnded(); });
    // Without a worker no completion follows: the GIF starts here.
    if (effectNo == 0) players_.gif.animateGif();
}

}  // namespace kestrel
