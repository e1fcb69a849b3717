#pragma once
// A zooming piece: a destination rectangle whose four edges move at their
// own speeds while a fixed rectangle of the new picture is stretched into it.
// Each frame's rectangle holds the previous one, so what a zoom drew before
// is always covered by what it draws next.

#include <span>

#include "gfx/bitmap32.h"
#include "platform/transition_target.h"

namespace kestrel {

class TTransThread;

class TZoom {
public:
    int PicWidth = 0;
    int PicHeight = 0;
    int Remaining = 0;
    // Left and top edge, width and height of the destination.
    double X = 0, Y = 0;
    double SizeW = 0, SizeH = 0;
    // How far each edge moves per step.
    double LeftSpeed = 0, RightSpeed = 0, TopSpeed = 0, BottomSpeed = 0;
    // The part of the picture that is shown, right and bottom exclusive.
    int SourceLeft = 0, SourceTop = 0, SourceRight = 0, SourceBottom = 0;
    const Bitmap32* Picture = nullptr;
    TransitionTarget* Target = nullptr;
    Rect DestRect;
    Rect SourceRect;

    void Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, int sourceBottom, int sourceRight,
              int sourceTop, int sourceLeft, double bottomSpeed, double rightSpeed, double topSpeed, double leftSpeed,
              int steps, int sizeH0, int sizeW0);

    // Moves the edges, then takes the destination (rounded, not clipped) and
    // the source rectangle. False, changing nothing, when no steps remain;
    // otherwise whether steps remain after this one.
    bool Step();
};

// One frame of the zoom family: steps every zoom in order, stretches its
// source into its destination on the thread's Scratch and paints that
// rectangle of Scratch. Whether any zoom has steps left.
bool StepZooms(TTransThread& thread, std::span<TZoom> zooms);

}  // namespace kestrel
