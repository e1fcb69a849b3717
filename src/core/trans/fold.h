#pragma once
// The reveal window: a rectangle of fixed signed size that moves by a fixed
// amount per step; at every step the part of the new picture under it is
// copied onto the target at the same place. Because earlier copies stay on
// the target, a moving window leaves the new picture behind it.

#include "gfx/bitmap32.h"
#include "platform/transition_target.h"

namespace kestrel {

class TTransThread;

// The rectangles of a reveal window at (x, y) with signed size (w, h) on a
// picture of pictureWidth × pictureHeight: `dest` is the rounded window
// clamped to the picture; `source` equals it when the window lies on the
// picture (tested on the unrounded edges: a window that straddles the whole
// picture in one direction counts as outside it), and both are empty
// otherwise.
struct WindowRects {
    Rect dest;
    Rect source;
    bool visible = false;
};
WindowRects RevealWindowRects(double x, double y, double w, double h, int pictureWidth, int pictureHeight);

class TFold {
public:
    int PicWidth = 0;
    int PicHeight = 0;
    int Remaining = 0;
    double X = 0, Y = 0;
    // A negative width extends the window left of X, a negative height above Y.
    double SizeW = 0, SizeH = 0;
    double DX = 0, DY = 0;
    const Bitmap32* Picture = nullptr;
    TransitionTarget* Target = nullptr;
    Rect DestRect;
    Rect SourceRect;

    void Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, double dY, double dX, int steps,
              int sizeH, int sizeW);

    // Takes the window's rectangle at its current place (empty when it lies
    // outside the picture), then moves it. False, changing nothing, when no
    // steps remain; otherwise whether steps remain after this one.
    bool Step();

    // Paints the last step's rectangle from the thread's new picture.
    void Paint(TTransThread& thread) const;
};

}  // namespace kestrel
