#pragma once
// A zooming piece: a destination rectangle whose four edges move at their
// own speeds while a fixed rectangle of the new picture is stretched into it.
// Each frame's rectangle holds the previous one, so what a zoom drew before
// is always covered by what it draws next.

#include <span>

#include "gfx/rect.h"
#include "trans/piece_geometry.h"

namespace kestrel {

class TransitionRun;

// How far each edge of a zoom moves per step.
struct EdgeSpeeds {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

struct ZoomingPiece {
    ZoomingPiece() = default;
    // `source` of the new picture stretched into a destination that starts
    // at `start` with `extent` and whose edges move at `edgeSpeeds` for
    // `steps` steps.
    ZoomingPiece(Point start, SignedSize extent, Rect source, EdgeSpeeds edgeSpeeds, int steps);

    int remaining = 0;
    // Left and top edge, width and height of the destination.
    Vec position;
    Vec size;
    EdgeSpeeds speeds;
    // The part of the picture that is shown, right and bottom exclusive.
    Rect shown;
    Rect destRect;
    Rect sourceRect;

    // Moves the edges, then takes the destination (rounded, not clipped) and
    // the source rectangle. False, changing nothing, when no steps remain;
    // otherwise whether steps remain after this one.
    bool step();
};

// One frame of the zoom family: steps every zoom in order, stretches its
// source into its destination on the run's scratch picture and paints that
// rectangle of it. Whether any zoom has steps left.
bool StepZooms(TransitionRun& run, std::span<ZoomingPiece> zooms);

}  // namespace kestrel
