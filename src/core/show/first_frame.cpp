#include "show/first_frame.h"

#include "display/background.h"
#include "display/compose.h"
#include "display/overlays.h"
#include "display/placement.h"
#include "show/item_loader.h"

namespace kestrel {

namespace {

// The sizing modes that place a picture without a random choice.
bool PlacedWithoutChoice(int mode) {
    return mode == kSizeFit || mode == kSizeStretch || mode == kSizeUnchanged || mode == kSizeReduce;
}

// PictureRect asks for a random source even for the modes that never draw
// from it; those are the only ones used here.
class NoChoices final : public RandomSource {
public:
    int next(int) override { return 0; }
};

}  // namespace

bool FirstFrameComposable(const EarlyPictureFile& file) {
    const PayloadHeader& header = file.header;
    const ItemRecord& item = file.item;
    const bool plainBackground = !header.RandomColors && !header.RandomStyle && !header.BackDesktop &&
                                 !header.DesktopStart && header.BackPicturePackedSize == 0;
    const bool logoKnown = header.LogoPackedSize == 0 || file.logo.has_value();
    const bool stillPicture = ItemKindOf(item.Ext) == ItemKind::Picture && !IsGifExtension(item.Ext);
    return plainBackground && logoKnown && stillPicture && item.MaskIndex < 0 &&
           PlacedWithoutChoice(ItemSizeMode(item, header.Stretch));
}

std::optional<Bitmap32> ComposeFirstFrame(const EarlyPictureFile& file, const Picture& decoded,
                                          const Bitmap32* logoPicture, int width, int height, TextRenderer& text,
                                          const SystemColorSource& systemColors) {
    const Bitmap32& picture = decoded.bitmap;
    const PixelSize pictureSize = FullSizeOf(decoded);
    const PayloadHeader& header = file.header;
    const ItemRecord& item = file.item;
    if (!FirstFrameComposable(file) || width <= 0 || height <= 0 || picture.isEmpty()) return std::nullopt;
    std::optional<Bitmap32> logo;
    if (header.LogoPackedSize > 0) {
        if (!logoPicture) return std::nullopt;
        logo = LogoFromPicture(*logoPicture, header, systemColors);
    }

    // The steps of the item loader's showItem for a still picture, without the
    // parts the conditions above rule out.
    Bitmap32 frame(width, height);
    NoChoices noChoices;
    const Rect rect = PictureRect(ItemSizeMode(item, header.Stretch), width, height, pictureSize.width,
                                  pictureSize.height, noChoices);
    const bool opaque = IsOpaque(picture);
    // An opaque picture over the whole frame hides the fill.
    if (!opaque || Intersect(rect, frame.bounds()) != frame.bounds()) PaintFill(frame, header, systemColors);
    // The decoded picture is drawn as it is unless its flags or its
    // transparency make another of it (of the same size).
    if (item.PictureFlags == 0 && opaque) {
        ComposeOpaqueOnFrame(picture, frame, rect);
    } else {
        Bitmap32 still = opaque ? picture.clone() : StillItemBitmap(picture);
        ApplyPictureFlags(still, item.PictureFlags);
        ComposeOnFrame(still, frame, rect, true, nullptr);
    }
    DrawItemOverlays(frame, item, logo ? &*logo : nullptr, header, text, systemColors);
    return frame;
}

}  // namespace kestrel
