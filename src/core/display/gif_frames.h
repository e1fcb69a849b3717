#pragma once
// The frames of a GIF as the file stores them, and the compositor that turns
// them into whole pictures of the logical screen, one per frame, as the
// animation shows them. A decoder (giflib natively, WIC on Windows) only fills
// GifFrames; disposal, palettes, interlacing and transparency are resolved
// here, once, for every decoder.

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"

namespace kestrel {

struct GifColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    constexpr bool operator==(const GifColor&) const = default;
};
using GifPalette = std::vector<GifColor>;

// What happens to a frame's rectangle before the next frame is drawn.
enum class GifDisposal : uint8_t {
    Unspecified = 0,  // treated as Keep
    Keep = 1,
    Background = 2,  // the rectangle becomes transparent again
    Previous = 3,    // the canvas goes back to what it was before this frame
};

struct GifRawFrame {
    Rect rect;                     // on the logical screen; clipped to it when composed
    GifPalette localPalette;       // empty: the global palette applies
    std::vector<uint8_t> indices;  // rect.width() × rect.height() palette indices
    bool interlaced = false;       // rows still in the file's four-pass order
    int transparentIndex = -1;     // -1: every pixel of the frame is drawn
    GifDisposal disposal = GifDisposal::Unspecified;
    int delayCs = 0;  // hundredths of a second, as stored
};

struct GifFrames {
    int width = 0;  // logical screen
    int height = 0;
    int backgroundIndex = 0;
    GifPalette globalPalette;
    std::vector<GifRawFrame> frames;
    // From the NETSCAPE2.0 application block: 0 repeats for ever, n repeats
    // n times; absent when the file has no such block.
    std::optional<uint16_t> loopCount;

    int frameCount() const { return static_cast<int>(frames.size()); }
    // Delay of frame i in milliseconds: the stored hundredths times ten. A
    // zero delay stays zero; the animation treats it as "stop here".
    int delayMs(int i) const { return frames.at(static_cast<size_t>(i)).delayCs * 10; }
    // The colour frame i draws as transparent (opaque), if it has one.
    std::optional<Pixel32> transparentColor(int i) const;
    // Any frame has a transparent colour.
    bool isTransparent() const;
    // The file asks to be repeated (any NETSCAPE2.0 loop count, 0 or more).
    bool loops() const { return loopCount.has_value(); }
    // The palette frame i is drawn with.
    const GifPalette& paletteOf(int i) const;
};

// Composes frames in order and keeps the canvas between calls, so that
// playing the animation forward costs one frame's work per frame. Asking for
// an earlier frame starts again from frame 0.
class GifCompositor {
public:
    explicit GifCompositor(GifFrames frames);

    const GifFrames& frames() const { return frames_; }

    // The logical screen after frames 0..i were drawn with the disposals of
    // 0..i−1 applied. Pixels that no frame covers (or that a disposal
    // cleared) have alpha 0; all others are opaque.
    const Bitmap32& compose(int i);

    // The composed picture of frame i as the animation draws it: transparent
    // areas filled with `transparentColor` (when absent: with frame i's own
    // transparent colour, else the background colour of the global palette,
    // else black), everything opaque. `transparentColor` receives the colour
    // used, so that the caller can key it out again.
    Bitmap32 frameBitmap(int i, std::optional<Pixel32>& transparentColor);
    // The same into `into`, whose pixels are reused when it already has the
    // logical screen's size: an animation asks for one frame after another.
    void frameBitmap(int i, std::optional<Pixel32>& transparentColor, Bitmap32& into);

private:
    void restart();
    void drawFrame(int i);
    void dispose(int i);

    GifFrames frames_;
    Bitmap32 canvas_;
    Bitmap32 saved_;    // the canvas before the current frame, for Previous
    int current_ = -1;  // the frame the canvas shows
};

// Every pixel whose colour equals `color` (compared as opaque colours)
// becomes `fill` with alpha 0, so that the background shows through it.
void MakeGifTransparent(Bitmap32& bitmap, Pixel32 color, Pixel32 fill);

}  // namespace kestrel
