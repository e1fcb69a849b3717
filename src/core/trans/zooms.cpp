// Zoom effects: the new picture, scaled, grows from the middle, a corner or
// an edge until it fills the picture; its halves close in from two sides;
// or each quarter grows from the middle of its own quadrant.

#include <vector>

#include "trans/transition_run.h"
#include "trans/zooming_piece.h"

namespace kestrel {

namespace {

// The family never holds more zooms than this.
constexpr size_t kMaxZooms = 40;

class ZoomSet {
public:
    explicit ZoomSet(int steps) : steps_(steps) { zooms.reserve(kMaxZooms); }

    void add(Point start, SignedSize size, const Rect& source, const EdgeSpeeds& speeds) {
        zooms.emplace_back(start, size, source, speeds, steps_);
    }

    std::vector<ZoomingPiece> zooms;

private:
    int steps_;
};

}  // namespace

void TransitionRun::runZooms(int variant) {
    const int W = width_;
    const int H = height_;
    const int N = steps();
    const double w = W;
    const double h = H;
    // A whole extent per step, and half and a quarter of it.
    const double mx = w / N;
    const double my = h / N;
    const double hx = w / (2.0 * N);
    const double hy = h / (2.0 * N);
    const double qx = (w / 4) / N;
    const double qy = (h / 4) / N;
    const Rect whole = Rect::FromSize(W, H);
    const int halfW = W / 2;
    const int halfH = H / 2;

    ZoomSet set(N);
    if (variant >= 1 && variant <= 9) {
        // One zoom of the whole picture, from the middle, a corner or an edge.
        struct Single {
            Point start;
            SignedSize size;
            EdgeSpeeds speeds;
        };
        const Single singles[] = {
            {{halfW, halfH}, {0, 0}, {-hx, hx, -hy, hy}},  // Zoom In
            {{0, 0}, {0, 0}, {0, mx, 0, my}},              // from up left
            {{W, 0}, {0, 0}, {-mx, 0, 0, my}},             // from up right
            {{0, H}, {0, 0}, {0, mx, -my, 0}},             // from bottom left
            {{W, H}, {0, 0}, {-mx, 0, -my, 0}},            // from bottom right
            {{0, 0}, {0, H}, {0, mx, 0, 0}},               // from left
            {{0, 0}, {W, 0}, {0, 0, 0, my}},               // from up
            {{W, 0}, {0, H}, {-mx, 0, 0, 0}},              // from right
            {{0, H}, {W, 0}, {0, 0, -my, 0}},              // from bottom
        };
        const Single& z = singles[variant - 1];
        set.add(z.start, z.size, whole, z.speeds);
    } else if (variant == 10) {
        // The halves close in from the sides; with an odd width the left
        // half is a column narrower.
        set.add({0, 0}, {0, H}, {0, 0, halfW, H}, {0, hx, 0, 0});
        set.add({W, 0}, {0, H}, {halfW, 0, W, H}, {-hx, 0, 0, 0});
    } else if (variant == 11) {
        set.add({0, 0}, {W, 0}, {0, 0, W, halfH}, {0, 0, 0, hy});
        set.add({0, H}, {W, 0}, {0, halfH, W, H}, {0, 0, -hy, 0});
    } else if (variant == 12) {
        // Each quarter grows from the middle of its own quadrant.
        const int q = W / 4;
        const int p = H / 4;
        const EdgeSpeeds grow{-qx, qx, -qy, qy};
        set.add({q, p}, {0, 0}, {0, 0, halfW, halfH}, grow);
        set.add({q + halfW, p}, {0, 0}, {halfW, 0, W, halfH}, grow);
        set.add({q, halfH + p}, {0, 0}, {0, halfH, halfW, H}, grow);
        set.add({q + halfW, halfH + p}, {0, 0}, {halfW, halfH, W, H}, grow);
    } else {
        return;
    }

    for (;;) {
        beginFrame();
        const bool more = StepZooms(*this, set.zooms);
        if (!more) break;
        if (!endFrame()) break;
    }
}

}  // namespace kestrel
