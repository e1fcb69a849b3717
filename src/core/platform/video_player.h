#pragma once
// The media player that plays videos: an ordinary media player whose picture
// is drawn into a window of ours, the media panel. On Windows it is an MCI
// device whose window MCI places inside the panel.

#include "gfx/rect.h"
#include "platform/media_player.h"

namespace kestrel {

class VideoPlayer : public MediaPlayer {
public:
    // The open video's natural rectangle, from (0, 0). Throws MediaError.
    virtual Rect naturalRect() = 0;

    // Where the picture goes: inside the media panel (true) or nowhere of
    // ours (false; the device then uses a window of its own, if any).
    virtual void setDisplayOnPanel(bool onPanel) = 0;
    // Where the picture is drawn inside the panel, in its client
    // coordinates. Throws MediaError.
    virtual void setDisplayRect(const Rect& rect) = 0;

    // Turns the open video's sound off (its volume to 0); the sound of other
    // players goes on. False when the device refused.
    virtual bool muteAudio() = 0;
};

}  // namespace kestrel
