#pragma once
// The media player that plays videos: an ordinary media player whose picture
// is drawn into a window of ours, the media panel. On Windows the classic
// formats play on an MCI device whose window MCI places inside the panel, and
// the modern containers through Media Foundation, whose frames we draw into
// the panel ourselves.

#include "gfx/bitmap32.h"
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

    // The colour around the picture where the display rectangle's shape is
    // not the video's (the show's window colour). Devices that draw in a
    // window of their own ignore it.
    virtual void setLetterboxColor(Pixel32 color) = 0;

    // Asks the open video to start again by itself at each end, with no end
    // report. False when the device cannot: the show then rewinds and plays
    // it again at each end report.
    virtual bool loopAtEnd() = 0;
};

}  // namespace kestrel
