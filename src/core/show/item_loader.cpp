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

// A frame onto a display's bitmap; the second screen's display may differ
// in size from the main window and then gets the frame stretched.
void CopyFrameInto(DisplaySurface& surface, const Bitmap32& frame) { StretchCopy(surface.bitmap(), frame); }

// A frame of the main window's client size showing the painted background.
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

void ItemLoader::LoadImage(int index, bool desktopStart) {
    RepaintBackgroundForItem(c_.header, c_.random, c_.systemColors, c_.background);

    // An index outside the table (a payload whose counts disagree) shows
    // nothing, as the empty table's -1 does.
    const ItemRecord* item =
        index >= 0 && static_cast<size_t>(index) < c_.items.size() ? &c_.items[static_cast<size_t>(index)] : nullptr;
    s_.ItemIsGif = item != nullptr && IsGifExtension(item->Ext);

    // A picture made ready ahead stands for the extraction and the load, and
    // its frame, when composed ahead, for the composition.
    std::optional<ReadyPicture> ready;
    if (item != nullptr && !desktopStart) ready = takeReady(index, *item);
    std::optional<Bitmap32> readyFrame = ready ? std::exchange(ready->frame, std::nullopt) : std::nullopt;

    const Bitmap32& background = c_.background.BackgroundBitmap;
    Bitmap32 frame = readyFrame ? std::move(*readyFrame)
                                : FrameOnBackground(background, window_.ClientWidth(), window_.ClientHeight());
    const bool composedAhead = readyFrame.has_value();

    // Every GIF frame is drawn over this, so the caption and logo stay on top
    // of the picture while it plays.
    if (s_.ItemIsGif) {
        s_.GifBase = background.clone();
        DrawItemOverlays(s_.GifBase, *item, c_.logo ? &*c_.logo : nullptr, c_.header, c_.text, c_.systemColors);
    }

    if (desktopStart) {
        c_.desktop.CaptureDesktop(frame);
        DisplayUpdate update(c_.Image32);
        CopyFrameInto(c_.Image32, frame);
    }

    if (item == nullptr) return;

    try {
        w_.FlashShown = false;
        window_.StopGif();

        const int mode = ItemSizeMode(*item, c_.header.Stretch);
        // An extension that would make a path of its own is a damaged member.
        const std::optional<std::string> name = ItemFileName(item->Ext);
        if (!name) throw PictureLoadError("item " + std::to_string(index) + " has an unusable extension");
        const std::filesystem::path memberFile = c_.files.tempFolder / *name;
        // A ready picture was decoded from the member's bytes: the file is
        // not needed.
        if (!ready)
            ExtractMember(c_.files.sourcePath, memberFile, item->compressed(),
                          PayloadStart(c_.header, c_.files.fileSize) + item->Offset, item->PackedSize, item->Size);

        if (ItemKindOf(item->Ext) != ItemKind::Picture) {
            showMedia(index, *item, mode, memberFile, frame);
            return;
        }

        TransitionTarget* transitionCanvas = &c_.Image32.canvas();
        if (!desktopStart)
            showPicture(index, *item, mode, memberFile, frame, transitionCanvas, std::move(ready), composedAhead);

        // Still and GIF pictures only: movies have no enter sound. An index
        // past the table is a damaged record and plays nothing.
        if (item->EnterSound >= 0 && static_cast<size_t>(item->EnterSound) < c_.enterSounds.size() && !c_.header.Mute)
            window_.LoadEnterSound(item->EnterSound);

        handOff(*item, frame, *transitionCanvas);

        std::error_code ignored;
        std::filesystem::remove(memberFile, ignored);
        w_.FirstPicture = false;
    } catch (...) {
        // The item is skipped: the previous one stays on screen, its member
        // file stays in the temporary folder (the next extraction of that
        // name overwrites it), and the next tick goes on with the show.
    }
}

ReadyPictureKey ItemLoader::readyKey(int index, const ItemRecord& item) const {
    return {index, item, c_.header, {window_.ClientWidth(), window_.ClientHeight()}};
}

std::optional<ReadyPicturePlan> ItemLoader::PlanReadyPicture(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= c_.items.size()) return std::nullopt;
    const ItemRecord& item = c_.items[static_cast<size_t>(index)];
    if (ItemKindOf(item.Ext) != ItemKind::Picture || IsGifExtension(item.Ext)) return std::nullopt;
    ReadyPicturePlan plan{readyKey(index, item), std::nullopt, std::nullopt};
    if (FrameComposableAhead(c_.header, item, c_.masks.size())) {
        plan.frame =
            FrameOnBackground(c_.background.BackgroundBitmap, plan.key.frameSize.width, plan.key.frameSize.height);
        if (c_.logo) plan.logo = c_.logo->clone();
    }
    return plan;
}

std::optional<ReadyPicture> ItemLoader::takeReady(int index, const ItemRecord& item) {
    if (c_.ready == nullptr) return std::nullopt;
    std::optional<ReadyPicture> ready = c_.ready->takeReady(index);
    if (!ready) return std::nullopt;
    const ReadyPictureKey now = readyKey(index, item);
    if (!PictureServes(ready->key, now)) return std::nullopt;
    if (ready->frame && !FrameServes(ready->key, now)) ready->frame.reset();
    return ready;
}

void ItemLoader::showPicture(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                             Bitmap32& frame, TransitionTarget*& transitionCanvas, std::optional<ReadyPicture> ready,
                             bool composedAhead) {
    if (s_.PictureHeld) {
        s_.ItemBitmap = Bitmap32();
        s_.ItemMask.reset();
        s_.PictureHeld = false;
    }

    // A still picture larger than its place on the frame is read only as
    // large as that place needs; it is placed by its own size all the same.
    PixelSize pictureSize;
    if (ready) {
        // Read for this place and given its flags already.
        pictureSize = ready->fullSize;
        s_.ItemBitmap = std::move(ready->picture);
    } else {
        const int frameWidth = frame.width(), frameHeight = frame.height();
        const WantedPictureSize placeSize = [mode, frameWidth, frameHeight](PixelSize fullSize) {
            return PictureRectSize(mode, frameWidth, frameHeight, fullSize.width, fullSize.height);
        };
        Picture picture = s_.ItemIsGif ? c_.loader.load(memberFile) : c_.loader.loadScaled(memberFile, placeSize);
        pictureSize = FullSizeOf(picture);
        if (s_.ItemIsGif) {
            if (!picture.gif) throw PictureLoadError("no frames in " + memberFile.string());
            s_.ItemBitmap = window_.LoadGif(memberFile, *picture.gif);
            pictureSize = {s_.ItemBitmap.width(), s_.ItemBitmap.height()};
        } else {
            s_.ItemBitmap = StillItemBitmap(std::move(picture.bitmap));
        }
        ApplyPictureFlags(s_.ItemBitmap, item.PictureFlags);
    }
    s_.PictureHeld = true;

    if (composedAhead) {
        // The frame holds the picture and the logo; it has no mask (else it
        // would not have been composed ahead).
        s_.ItemRect = ready->rect;
    } else {
        // A mask index past the table is a damaged record: the picture shows
        // without a mask rather than not at all.
        if (item.MaskIndex >= 0 && static_cast<size_t>(item.MaskIndex) < c_.masks.size()) {
            s_.ItemMask.emplace();
            LoadMask(c_.files, c_.header, c_.masks, item.MaskIndex, c_.loader, *s_.ItemMask);
        }

        const Rect rect =
            PictureRect(mode, frame.width(), frame.height(), pictureSize.width, pictureSize.height, c_.random);
        ComposeOnFrame(s_.ItemBitmap, frame, rect, !s_.ItemIsGif, s_.ItemMask ? &*s_.ItemMask : nullptr);
        s_.ItemRect = rect;
    }
    s_.ReadSize = {s_.ItemBitmap.width(), s_.ItemBitmap.height()};
    if (!s_.ItemIsGif) {
        // The frame carries a still picture from here on.
        s_.ItemBitmap = Bitmap32();
        s_.ItemMask.reset();
        s_.PictureHeld = false;
    }

    w_.ShownItem = index;
    w_.CurrentItem = index;

    if (composedAhead)
        DrawItemCaption(frame, item, c_.text, c_.systemColors);
    else
        DrawItemOverlays(frame, item, c_.logo ? &*c_.logo : nullptr, c_.header, c_.text, c_.systemColors);

    // With two monitors pictures alternate between them, the first going to
    // the primary one.
    const bool dual = c_.DualMonitor && c_.SecondImage != nullptr;
    s_.UsePrimary = dual ? !s_.UsePrimary : true;
    DisplaySurface& display = s_.UsePrimary ? c_.Image32 : *c_.SecondImage;
    {
        // The window must go on showing the previous picture until the
        // transition has taken its snapshot of it.
        DisplayUpdate update(display);
        CopyFrameInto(display, frame);
    }
    transitionCanvas = &display.canvas();
    s_.TargetBitmap = &display;
}

void ItemLoader::showMedia(int index, const ItemRecord& item, int mode, const std::filesystem::path& memberFile,
                           Bitmap32& frame) {
    // Around the movie's panel the displays show the background with the
    // logo; movies get no caption.
    DrawLogo(frame, c_.logo ? &*c_.logo : nullptr, c_.header);
    if (c_.DualMonitor && c_.SecondImage != nullptr) {
        CopyFrameInto(*c_.SecondImage, frame);
        c_.SecondImage->repaint();
    }
    CopyFrameInto(c_.Image32, frame);
    c_.Image32.repaint();

    if (ItemKindOf(item.Ext) == ItemKind::Flash) {
        media_.ShowFlashItem(index, memberFile, mode);
        w_.FlashShown = true;
    } else {
        media_.ShowVideoItem(index, memberFile, mode);
    }
    w_.ShownItem = -1;
    w_.CurrentItem = index;
    // A movie first ends a desktop start: the show goes on as without it.
    c_.header.DesktopStart = false;
    w_.FirstPicture = false;
}

void ItemLoader::handOff(const ItemRecord& item, const Bitmap32& frame, TransitionTarget& transitionCanvas) {
    if (w_.FirstPicture) {
        CopyPicture(c_.Image32.canvas(), frame);
        if (c_.DualMonitor && c_.SecondImage != nullptr) {
            CopyPicture(c_.SecondImage->canvas(), frame);
            CopyFrameInto(*c_.SecondImage, frame);
        }
        window_.AnimateGif();
        return;
    }

    const ItemEffects effects = EffectsOfItem(item, c_.effect, c_.header.EffectSpeed);
    const int steps = StepCount(StepCountWidth(window_.ClientWidth(), window_.dpi()), effects.speed);
    const int effectNo = RandomEffect(effects.selection, c_.random);
    ItemLoaderWindow& window = window_;
    window_.StartTransition(transitionCanvas, frame, effectNo, kShowFrameTime, steps,
                            [&window] { window.RestartTimer(); });
    // Without a worker no completion follows: the GIF starts here.
    if (effectNo == 0) window_.AnimateGif();
}

}  // namespace kestrel
