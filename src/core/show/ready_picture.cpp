#include "show/ready_picture.h"

#include <stdexcept>
#include <utility>

#include "display/compose.h"
#include "display/overlays.h"
#include "display/placement.h"
#include "show/item_loader.h"

namespace kestrel {

namespace {

// The placement of a frame composed ahead draws nothing; a draw here would
// take a number the main thread's generator has not given.
class NoDraws final : public RandomSource {
public:
    int next(int) override { throw std::logic_error("a frame composed ahead drew a random number"); }
};

bool PlacedWithoutChance(int mode) {
    return mode == kSizeFit || mode == kSizeStretch || mode == kSizeUnchanged || mode == kSizeReduce;
}

}  // namespace

bool PictureServes(const ReadyPictureKey& made, const ReadyPictureKey& now) {
    const ItemRecord &a = made.item, &b = now.item;
    return made.index == now.index && static_cast<const MemberRef&>(a) == static_cast<const MemberRef&>(b) &&
           a.Ext == b.Ext && a.PictureFlags == b.PictureFlags && made.frameSize == now.frameSize &&
           ItemSizeMode(a, made.header.Stretch) == ItemSizeMode(b, now.header.Stretch);
}

bool FrameServes(const ReadyPictureKey& made, const ReadyPictureKey& now) {
    // The caption is drawn at the tick: it may have changed.
    return PictureServes(made, now) && made.item.MaskIndex == now.item.MaskIndex && made.header == now.header;
}

bool FrameComposableAhead(const PayloadHeader& header, const ItemRecord& item, size_t maskCount) {
    const bool masked = item.MaskIndex >= 0 && static_cast<size_t>(item.MaskIndex) < maskCount;
    const bool backgroundPerItem = header.BackPerItem && !header.BackDesktop;
    return !masked && !backgroundPerItem && PlacedWithoutChance(ItemSizeMode(item, header.Stretch));
}

ReadyPicture MakeReadyPicture(Picture&& picture, ReadyPicturePlan&& plan) {
    ReadyPicture ready;
    ready.key = std::move(plan.key);
    ready.fullSize = FullSizeOf(picture);
    ready.picture = StillItemBitmap(std::move(picture.bitmap));
    ApplyPictureFlags(ready.picture, ready.key.item.PictureFlags);
    if (plan.frame) {
        // The same steps as the load's, in its order: the picture at its
        // place, then the logo over it.
        Bitmap32& frame = *plan.frame;
        NoDraws noDraws;
        ready.rect = PictureRect(ItemSizeMode(ready.key.item, ready.key.header.Stretch), frame.width(), frame.height(),
                                 ready.fullSize.width, ready.fullSize.height, noDraws);
        ComposeOnFrame(ready.picture, frame, ready.rect, true, nullptr);
        DrawLogo(frame, plan.logo ? &*plan.logo : nullptr, ready.key.header);
        ready.frame = std::move(plan.frame);
    }
    return ready;
}

}  // namespace kestrel
