#pragma once
// The painted background every picture item is composed on: a two-colour
// fill (display/gradient.h) or a capture of the desktop, optionally with the
// author's background picture over it. It is painted when the show starts
// and, when the author asked for it, again before every item.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "gfx/bitmap32.h"
#include "gfx/color.h"
#include "payload/format.h"

namespace kestrel {

class DesktopCapture;
class PictureLoader;
class RandomSource;
class SystemColorSource;

// Background picture modes; any other value centres the picture.
enum BackPictureModes : int {
    kBackPictureTile = 0,
    kBackPictureFit = 1,
};

// What the show keeps of its background, owned by the caller.
struct BackgroundImages {
    // The painted background at the main window's client size.
    Bitmap32 BackgroundBitmap;
    // The decoded background picture, kept for the per-item repaint.
    std::optional<Bitmap32> BackgroundPicture;
};

struct BackgroundServices {
    RandomSource& random;
    DesktopCapture& desktop;
    const SystemColorSource& systemColors;
};

// Decodes the background picture (extracting it first); throws when it
// cannot, which fails the payload read as a whole.
using BackgroundPictureSource = std::function<Bitmap32()>;

// Chooses the background colours and style before anything is painted:
// random colours (blue, green, red from random.next(256) each, colour 1 first)
// and a random style from 1..8 when the header asks for them, written back
// into `header`. Returns the main window's colour: the final BackColor1.
Color SetUpBackgroundColors(PayloadHeader& header, RandomSource& random);

// The two-colour fill the header's BackStyle, BackColor1 and BackColor2
// describe, over the whole canvas.
void PaintFill(Bitmap32& canvas, const PayloadHeader& header, const SystemColorSource& systemColors);

// Sizes BackgroundBitmap to width × height and paints it: the desktop
// capture or the fill, then the background picture when the payload has one
// (BackPicturePackedSize above 0), which `loadPicture` provides and which is
// kept as BackgroundPicture. Errors of `loadPicture` propagate.
void PaintBackground(const PayloadHeader& header, int width, int height, BackgroundServices& services,
                     const BackgroundPictureSource& loadPicture, BackgroundImages& images);

// The repaint before an item: when BackPerItem is set and BackDesktop is
// not, new random colours and style as the header asks (the window colour is
// left alone), the fill onto the existing BackgroundBitmap and the kept
// picture over it. Returns whether it repainted.
bool RepaintBackgroundForItem(PayloadHeader& header, RandomSource& random, const SystemColorSource& systemColors,
                              BackgroundImages& images);

// Another monitor's background, at the canvas's size: what PaintBackground
// paints for the main window, with `desktop` (that monitor's, read before
// the show covered it; black where it is missing) for a desktop background,
// and the kept background picture drawn for the monitor's own size. The
// random colours and style are the header's as they stand.
void PaintMonitorBackground(Bitmap32& canvas, const Bitmap32* desktop, const PayloadHeader& header,
                            const SystemColorSource& systemColors, const std::optional<Bitmap32>& picture);

// The per-item repaint of another monitor's background, after
// RepaintBackgroundForItem has repainted the main window's (and drawn the
// new colours): the fill and the kept picture, at the canvas's size.
void RepaintMonitorBackground(Bitmap32& canvas, const PayloadHeader& header, const SystemColorSource& systemColors,
                              const std::optional<Bitmap32>& picture);

// Draws `picture` onto `canvas` in a width × height window: tiled from the
// top-left corner (mode 0), scaled to fit keeping its aspect with bilinear
// filtering (mode 1), or centred at its own size (other modes; a picture
// that does not fit is scaled as in mode 1). Tiles and centred pictures are
// blended by their alpha; the scaled picture is made opaque first.
void PaintBackgroundPicture(Bitmap32& canvas, int width, int height, int mode, const Bitmap32& picture);

// Extracts the background picture member from the program's file into
// `tempFolder` as "SSBG" + BackPictureExt (inflated) and decodes it. The
// file is left there. Throws PictureLoadError when the extension is unsafe
// or the picture cannot be read.
Bitmap32 LoadBackgroundPicture(const std::filesystem::path& programPath, int64_t fileSize, const PayloadHeader& header,
                               const std::filesystem::path& tempFolder, PictureLoader& loader);

}  // namespace kestrel
