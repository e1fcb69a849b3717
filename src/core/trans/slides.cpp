// Slide effects: the whole new picture, its halves, quarters, ten rows or
// columns, or staggered rows and columns slide in from outside and stop in
// place; "Door Open" slides the halves of the old picture apart while two
// reveal windows uncover the new picture between them.

#include <cmath>
#include <vector>

#include "display/arithmetic.h"
#include "trans/reveal_window.h"
#include "trans/sliding_piece.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// The family never holds more pieces than this.
constexpr size_t kMaxSlides = 40;
constexpr size_t kMaxWindows = 2;

int Round(double value) { return static_cast<int>(RoundHalfEven(value)); }
int Ceil(double value) { return static_cast<int>(std::ceil(value)); }

struct Span {
    int from, to;
};

// Builds the pieces of one variant. Pieces are stepped and painted in the
// order they are added.
class SlideSet {
public:
    explicit SlideSet(const Bitmap32& picture) : picture_(picture) { pieces.reserve(kMaxSlides); }

    // The region `columns` × `rows`, its content displaced by `start` and
    // moved by `move` for `steps` steps.
    void add(Span columns, Span rows, Point start, Vec move, int steps) {
        pieces.emplace_back(picture_, Rect{columns.from, rows.from, columns.to, rows.to}, start, move, steps);
    }

    std::vector<SlidingPiece> pieces;

private:
    const Bitmap32& picture_;
};

}  // namespace

void TransitionRun::runSlides(int variant) {
    const int W = width_;
    const int H = height_;
    const int N = steps();
    const double w = W;
    const double h = H;
    // Per-step moves: the whole extent, half of it, a tenth of the width.
    const double mx = w / N;
    const double my = h / N;
    const double hx = w / (2.0 * N);
    const double hy = h / (2.0 * N);
    // The later of staggered pieces start a quarter of N steps farther away.
    const int lag = N / 4;

    const Span allX{0, W}, allY{0, H};
    const Span leftHalf{0, W / 2}, rightHalf{W / 2, W};
    const Span topHalf{0, H / 2}, bottomHalf{H / 2, H};
    auto column = [&](int k) { return Span{W * (k - 1) / 10, W * k / 10}; };
    auto row = [&](int k) { return Span{H * (k - 1) / 10, H * k / 10}; };

    SlideSet set(variant == 10 ? oldPicture : newPicture);
    std::vector<RevealWindow> windows;
    windows.reserve(kMaxWindows);

    switch (variant) {
        case 1:
            set.add(allX, allY, {-W, -H}, {mx, my}, N);
            break;
        case 2:
            set.add(allX, allY, {W, -H}, {-mx, my}, N);
            break;
        case 3:
            set.add(allX, allY, {W, H}, {-mx, -my}, N);
            break;
        case 4:
            set.add(allX, allY, {-W, H}, {mx, -my}, N);
            break;
        case 5:
            set.add(allX, allY, {-W, 0}, {mx, 0}, N);
            break;
        case 6:
            set.add(allX, allY, {W, 0}, {-mx, 0}, N);
            break;
        case 7:
            set.add(allX, allY, {0, H}, {0, -my}, N);
            break;
        case 8:
            set.add(allX, allY, {0, -H}, {0, my}, N);
            break;
        case 9:  // Door Close
            set.add(leftHalf, allY, {(-W) / 2, 0}, {hx, 0}, N);
            set.add(rightHalf, allY, {W / 2, 0}, {-hx, 0}, N);
            break;
        case 10: {  // Door Open: the old halves part, the new picture opens between them.
            set.add(leftHalf, allY, {Round(hx), 0}, {-hx, 0}, N);
            set.add(rightHalf, allY, {Round(-hx), 0}, {hx, 0}, N);
            // One pixel to either side of the middle; the left one moves
            // right, the right one (a step longer) moves left.
            const int thickness = Ceil(hx);
            windows.emplace_back(newPicture, Point{W / 2 - 1, 0}, SignedSize{thickness, H}, Vec{hx, 0}, N);
            windows.emplace_back(newPicture, Point{W / 2 + 1, 0}, SignedSize{-thickness, H}, Vec{-hx, 0}, N + 1);
            break;
        }
        case 11:  // Close From Corners
            set.add(leftHalf, topHalf, {(-W) / 2, (-H) / 2}, {hx, hy}, N);
            set.add(rightHalf, topHalf, {W / 2, (-H) / 2}, {-hx, hy}, N);
            set.add(leftHalf, bottomHalf, {(-W) / 2, H / 2}, {hx, -hy}, N);
            set.add(rightHalf, bottomHalf, {W / 2, H / 2}, {-hx, -hy}, N);
            break;
        case 12:  // Iris Close: each quarter from the side it turns to.
            set.add(leftHalf, topHalf, {(-W) / 2, 0}, {hx, 0}, N);
            set.add(rightHalf, topHalf, {0, (-H) / 2}, {0, hy}, N);
            set.add(leftHalf, bottomHalf, {0, H / 2}, {0, -hy}, N);
            set.add(rightHalf, bottomHalf, {W / 2, 0}, {-hx, 0}, N);
            break;
        case 13:  // Sliding Jaws Vertical: odd columns from the top first, then even ones from the bottom.
            for (int k = 1; k <= 9; k += 2) set.add(column(k), allY, {0, -H}, {0, my}, N);
            for (int k = 2; k <= 10; k += 2) set.add(column(k), allY, {0, H}, {0, -my}, N);
            break;
        case 14:  // Falling Columns
            for (int k = 1; k <= 10; ++k)
                set.add(column(k), allY, {0, Round(0.75 * h * (k - 1) - k * h)}, {0, my}, N + (k - 1) * lag);
            break;
        case 15:  // Sliding Jaws Horizontal
            for (int k = 1; k <= 9; k += 2) set.add(allX, row(k), {-W, 0}, {mx, 0}, N);
            for (int k = 2; k <= 10; k += 2) set.add(allX, row(k), {W, 0}, {-mx, 0}, N);
            break;
        case 16:  // Sliding Columns
            for (int k = 1; k <= 10; ++k)
                set.add(allX, row(k), {Round(0.75 * w * (k - 1) - k * w), 0}, {mx, 0}, N + (k - 1) * lag);
            break;
        case 17:
            set.add(leftHalf, allY, {0, -H}, {0, my}, N);
            set.add(rightHalf, allY, {0, H}, {0, -my}, N);
            break;
        case 18:
            set.add(allX, topHalf, {-W, 0}, {mx, 0}, N);
            set.add(allX, bottomHalf, {W, 0}, {-mx, 0}, N);
            break;
        case 19:  // Sliding Columns From Sides: the two parts of a row meet on a diagonal seam.
            for (int k = 1; k <= 10; ++k)
                set.add(Span{0, Round(w - 0.1 * w * (k - 1))}, row(k), {Round(0.75 * w * (k - 1) - k * w), 0}, {mx, 0},
                        N + (k - 1) * lag);
            for (int j = 1; j <= 10; ++j)
                set.add(Span{Round(0.1 * w * j), W}, row(11 - j), {Round(j * w - 0.75 * w * (j - 1)), 0}, {-mx, 0},
                        N + (j - 1) * lag);
            break;
        case 20:  // Sliding Columns From Up & Bottom; the bottom parts overlap the top ones by a row.
            for (int k = 1; k <= 10; ++k)
                set.add(column(k), Span{0, Round(h - 0.1 * h * (k - 1))}, {0, Round(0.75 * h * (k - 1) - k * h)},
                        {0, my}, N + (k - 1) * lag);
            for (int j = 1; j <= 10; ++j)
                set.add(column(11 - j), Span{Round(0.1 * h * j) - 1, H}, {0, Round(j * h - 0.75 * h * (j - 1))},
                        {0, -my}, N + (j - 1) * lag);
            break;
        case 21:  // Blinds Slide Right: each column glides its own content a tenth of the width.
            for (int k = 1; k <= 10; ++k) set.add(column(k), allY, {-Ceil(w / 10), 0}, {(w / 10) / N, 0}, N);
            break;
        case 22:
            for (int k = 1; k <= 10; ++k) set.add(column(k), allY, {Ceil(w / 10), 0}, {-(w / 10) / N, 0}, N);
            break;
        default:
            return;
    }

    for (;;) {
        beginFrame();
        const bool more = StepSlides(*this, set.pieces, windows);
        if (!more) break;
        if (!endFrame()) break;
    }
}

}  // namespace kestrel
