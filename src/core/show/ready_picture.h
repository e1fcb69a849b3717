#pragma once
// A still picture item made ready off the main thread before its tick: the
// picture decoded and given its flags, as the item display holds it, and,
// where nothing of the frame is left to chance or to the tick, the whole
// frame composed (background, picture at its place, logo). The tick then
// takes what was made for its item instead of extracting, decoding and
// composing; only the caption, which the main thread's text renderer draws,
// is left for it.
//
// What a ready picture was made for travels with it (ReadyPictureKey): the
// item, its record and the show's settings and frame size at the time. The
// tick takes the picture only when it is the item it loads and was read for
// the same place, and the frame only when the settings are still the ones
// it was composed with; anything else loads and composes as without it.

#include <cstddef>
#include <optional>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "payload/format.h"
#include "platform/picture_loader.h"

namespace kestrel {

// The item and the state of the show a ready picture was made for.
struct ReadyPictureKey {
    int index = -1;
    ItemRecord item;
    PayloadHeader header;
    PixelSize frameSize;
};

// Whether a picture made for `made` serves the load `now`: the same item,
// member, extension and flags, read for a place of the same size.
bool PictureServes(const ReadyPictureKey& made, const ReadyPictureKey& now);
// Whether a frame composed for `made` is the one the load `now` would
// compose (but for the caption): the picture serves, the item's mask and
// the show's settings are unchanged.
bool FrameServes(const ReadyPictureKey& made, const ReadyPictureKey& now);

// What the worker needs besides the decoded picture. With `frame` set (the
// background at the frame's size) the frame is composed ahead; the
// placement is then one that draws nothing at random.
struct ReadyPicturePlan {
    ReadyPictureKey key;
    std::optional<Bitmap32> frame;
    std::optional<Bitmap32> logo;
};

struct ReadyPicture {
    ReadyPictureKey key;
    // The picture's own upright size, which places it.
    PixelSize fullSize;
    // As the item display holds it: on transparency, its flags applied.
    Bitmap32 picture;
    // The frame without the caption, and where the picture lies on it.
    std::optional<Bitmap32> frame;
    Rect rect;
};

// Whether an item's frame can be composed before its tick: a still picture
// without a mask, placed without a random draw, on a background that
// is not painted anew for it.
bool FrameComposableAhead(const PayloadHeader& header, const ItemRecord& item, size_t maskCount);

// Makes the ready picture from the decoded picture, as the item loader would
// at the tick; runs on the worker. Throws where the load would fail (a
// picture that cannot be placed).
ReadyPicture MakeReadyPicture(Picture&& picture, ReadyPicturePlan&& plan);

// Where the item loader finds a picture made ready for its item.
class ReadyPictureSource {
public:
    virtual ~ReadyPictureSource() = default;
    // What was made ready for item `index`, handed over once; nothing when
    // none is, or it is still being made. Never waits.
    virtual std::optional<ReadyPicture> takeReady(int index) = 0;
};

}  // namespace kestrel
