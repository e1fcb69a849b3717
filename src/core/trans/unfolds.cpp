// Unfold and line-sweep effects: reveal windows travel across the target and
// copy the new picture under them in place. A window one step thick leaves a
// solid growing band behind it; a window half a period thick that moves a
// whole period per step leaves stripes that a second window fills later.

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/arithmetic.h"
#include "trans/reveal_window.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// No variant fills more than 32 windows; a frame visits at most 40.
constexpr size_t kMaxWindows = 32;
constexpr size_t kMaxVisited = 40;

int Round(double value) { return static_cast<int>(RoundHalfEven(value)); }
int Ceil(double value) { return static_cast<int>(std::ceil(value)); }

// extent / count, or 0 when a tiny picture leaves no steps: such windows
// never move and never paint, and a zero count must not make them infinite.
double Per(double extent, int count) { return count > 0 ? extent / count : 0.0; }

// One window of a table: where it starts, its signed size, its move per
// step and how many steps it takes.
struct WindowPlan {
    Point start;
    SignedSize size;
    Vec move;
    int steps;
};

std::vector<WindowPlan> UnfoldWindows(int variant, int W, int H, int N) {
    const double w = W;
    const double h = H;
    const double n = N;
    const int cw = Ceil(w / n);
    const int ch = Ceil(h / n);
    const int tenthW = Ceil(w / 10);
    const int tenthH = Ceil(h / 10);

    std::vector<WindowPlan> windows;
    windows.reserve(kMaxWindows);
    auto add = [&](Point start, SignedSize size, Vec move, int steps) {
        windows.push_back({start, size, move, steps});
    };

    switch (variant) {
        // Unfolds: one band per window, from an edge, a corner or the middle.
        case 1:
            add({0, 0}, {cw, H}, {w / n, 0}, N);
            break;
        case 2:
            add({W, 0}, {-cw, H}, {-w / n, 0}, N + 1);
            break;
        case 3:
            add({0, 0}, {W, ch}, {0, h / n}, N);
            break;
        case 4:
            add({0, H}, {W, -ch}, {0, -h / n}, N + 1);
            break;
        case 5:
            add({0, -H}, {cw, H}, {w / n, h / n}, N);
            add({-W, 0}, {W + cw, ch}, {w / n, h / n}, N);
            break;
        case 6:
            add({W, -H}, {-cw, H}, {-w / n, h / n}, N + 1);
            add({2 * W, 0}, {-W - cw, ch}, {-w / n, h / n}, N + 1);
            break;
        case 7:
            add({W, 2 * H}, {-cw, -H}, {-w / n, -h / n}, N + 1);
            add({2 * W, H}, {-W - cw, -ch}, {-w / n, -h / n}, N + 1);
            break;
        case 8:
            add({0, 2 * H}, {cw, -H}, {w / n, -h / n}, N + 1);
            add({-W, H}, {W + cw, -ch}, {w / n, -h / n}, N + 1);
            break;
        case 9: {
            const double m = w / (2 * n);
            add({0, 0}, {Ceil(m), H}, {m, 0}, N);
            add({W, 0}, {-Ceil(m), H}, {-m, 0}, N + 1);
            break;
        }
        case 10: {
            const double m = w / n / 2;
            add({W / 2, 0}, {Ceil(m), H}, {m, 0}, N);
            add({W / 2, 0}, {-Ceil(m), H}, {-m, 0}, N + 1);
            break;
        }
        case 11: {
            const double mx = 0.5 * w / n;
            const double my = 0.5 * h / n;
            add({(-W) / 2, (-H) / 2}, {W / 2, H / 2}, {mx, my}, N + 1);
            add({W + W / 2, H + H / 2}, {(-W) / 2, (-H) / 2}, {-mx, -my}, N + 1);
            add({W + W / 2, (-H) / 2}, {(-W) / 2, H / 2}, {-mx, my}, N + 2);
            add({(-W) / 2, H + H / 2}, {W / 2, (-H) / 2}, {mx, -my}, N + 2);
            break;
        }
        case 12: {
            // Four half-picture bands chase each other round the picture.
            const double mx = 0.5 * w / n;
            const double my = 0.5 * h / n;
            add({0, 0}, {Ceil(w / n / 2), Ceil(0.5 * h)}, {mx, 0}, N + 1);
            add({W / 2, 0}, {Ceil(0.5 * w), Ceil(h / n / 2)}, {0, my}, N + 1);
            add({W, H / 2}, {Ceil(w / n / 2), Ceil(0.5 * h)}, {-mx, 0}, N + 1);
            add({0, H}, {Ceil(0.5 * w), Ceil(h / n / 2)}, {0, -my}, N + 1);
            break;
        }
        case 13:
            for (int k = 1; k <= 10; ++k) {
                const int x = Round(w * (k - 1) / 10);
                if (k % 2 == 1) {
                    add({x, 0}, {tenthW, ch}, {0, h / n}, N);
                } else {
                    add({x, H}, {tenthW, -ch}, {0, -h / n}, N + 1);
                }
            }
            break;
        case 14:
            // All columns fall at once; each starts half a picture farther up.
            for (int k = 1; k <= 10; ++k)
                add({Round(w * (k - 1) / 10), Round(-0.5 * h * (k - 1))}, {tenthW, ch}, {0, h / n},
                    N + (k - 1) * (N / 2));
            break;
        case 15:
            for (int k = 1; k <= 10; ++k) {
                const int y = Round(h * (k - 1) / 10);
                if (k % 2 == 1) {
                    add({0, y}, {cw, tenthH}, {w / n, 0}, N);
                } else {
                    add({W, y}, {-cw, tenthH}, {-w / n, 0}, N + 1);
                }
            }
            break;
        case 16:
            for (int k = 1; k <= 10; ++k)
                add({Round(-0.5 * w * (k - 1)), Round(h * (k - 1) / 10)}, {cw, tenthH}, {w / n, 0},
                    N + (k - 1) * (N / 2));
            break;
        case 17:
            add({0, 0}, {W / 2, ch}, {0, h / n}, N);
            add({W / 2, H}, {W, -ch}, {0, -h / n}, N + 1);
            break;
        case 18:
            add({0, 0}, {cw, H / 2}, {w / n, 0}, N);
            add({W, H / 2}, {-cw, H}, {-w / n, 0}, N + 1);
            break;
        case 19: {
            // Rows swept from the left stop a tenth per row short of the far
            // edge; the window from the right on the same row meets them.
            const int thick = Ceil(w / n + 1);
            for (int k = 1; k <= 10; ++k)
                add({Round(-0.25 * w * (k - 1)), H * (k - 1) / 10}, {thick, tenthH}, {w / n, 0},
                    Round(n + 0.15 * n * (k - 1)));
            for (int j = 1; j <= 10; ++j)
                add({Round(j * w - 0.75 * w * (j - 1)), H * (11 - j) / 10}, {-thick, tenthH}, {-w / n, 0},
                    Round(n + 0.15 * n * (j - 1)));
            break;
        }
        case 20: {
            const int thick = Ceil(h / n + 1);
            for (int k = 1; k <= 10; ++k)
                add({W * (k - 1) / 10, Round(-0.25 * h * (k - 1))}, {tenthW, thick}, {0, h / n},
                    Round(n + 0.15 * n * (k - 1)));
            for (int j = 1; j <= 10; ++j)
                add({W * (11 - j) / 10, Round(j * h - 0.75 * h * (j - 1))}, {tenthW, -ch}, {0, -h / n},
                    Round(n + 0.15 * n * (j - 1)));
            break;
        }

        // Lines: stripes half a period thick; the second window fills the gaps.
        case 21: {
            const int L = std::min(N, W / 2);
            const double p = Per(w, L);
            add({0, 0}, {Ceil(p / 2), H}, {p, 0}, L);
            add({W, 0}, {-Ceil(p / 2), H}, {-p, 0}, L);
            break;
        }
        case 22: {
            const int L = std::min(N, H / 2);
            const double p = Per(h, L);
            add({0, 0}, {W, Ceil(p / 2)}, {0, p}, L);
            add({0, H}, {W, -Ceil(p / 2)}, {0, -p}, L);
            break;
        }
        case 23: {
            // The returning window starts a picture beyond the far edge.
            const int L = std::min(N, W / 2);
            const double p = Per(w, L);
            add({0, 0}, {Ceil(p / 2), H}, {p, 0}, L);
            add({2 * W, 0}, {-Ceil(p / 2 + 1), H}, {-p, 0}, 2 * L);
            break;
        }
        case 24: {
            const int L = std::min(N, H / 2);
            const double p = Per(h, L);
            add({0, 0}, {W, Ceil(p / 2)}, {0, p}, L);
            add({0, 2 * H}, {W, -Ceil(p / 2 + 1)}, {0, -p}, 2 * L);
            break;
        }
        case 35:
        case 36:
        case 37:
        case 38: {
            // Both directions are paced by the height.
            const int L = std::min(N, H / 2);
            const double px = Per(w, L);
            const double py = Per(h, L);
            const bool fromRight = variant == 37 || variant == 38;
            const bool fromBottom = variant == 35 || variant == 37;
            if (fromRight) {
                add({W - 1, 0}, {-Ceil(px / 2), H}, {-px, 0}, L);
            } else {
                add({0, 0}, {Ceil(px / 2), H}, {px, 0}, L);
            }
            if (fromBottom) {
                add({0, H - 1}, {W, -Ceil(py / 2)}, {0, -py}, L);
                add({0, -H - 1}, {W, Ceil(py / 2 + 1)}, {0, py}, 2 * L);
            } else {
                add({0, 0}, {W, Ceil(py / 2)}, {0, py}, L);
                add({0, 2 * H}, {W, -Ceil(py / 2 + 1)}, {0, -py}, 2 * L);
            }
            if (fromRight) {
                add({-W - 1, 0}, {Ceil(px / 2 + 1), H}, {px, 0}, 2 * L);
            } else {
                add({2 * W, 0}, {-Ceil(px / 2 + 1), H}, {-px, 0}, 2 * L);
            }
            break;
        }

        // Thirty-two lines: odd and even lines come from different starts.
        case 25:
        case 26:
        case 27:
        case 28:
        case 29: {
            const int t = Ceil(h / 32);
            for (int r = 1; r <= 32; ++r) {
                const int y = (r - 1) * t;
                const bool odd = r % 2 == 1;
                const bool fromLeft =
                    odd ? (variant == 25 || variant == 27 || variant == 29) : (variant == 25 || variant == 28);
                // Even lines start a picture farther out, except when both
                // halves sweep at once from opposite sides.
                const bool late = !odd && variant != 29;
                if (fromLeft) {
                    add({late ? -W : 0, y}, {cw, t}, {w / n, 0}, late ? 2 * N : N);
                } else {
                    add({late ? 2 * W : W, y}, {-cw, t}, {-w / n, 0}, late ? 2 * N + 1 : N + 1);
                }
            }
            break;
        }
        case 30:
        case 31:
        case 32:
        case 33:
        case 34: {
            const int t = Ceil(w / 32);
            for (int r = 1; r <= 32; ++r) {
                const int x = (r - 1) * t;
                const bool odd = r % 2 == 1;
                const bool fromTop =
                    odd ? (variant == 30 || variant == 32 || variant == 34) : (variant == 30 || variant == 33);
                const bool late = !odd && variant != 34;
                if (fromTop) {
                    add({x, late ? -H : 0}, {t, ch}, {0, h / n}, late ? 2 * N : N);
                } else {
                    add({x, late ? 2 * H : H}, {t, -ch}, {0, -h / n}, late ? 2 * N + 1 : N + 1);
                }
            }
            break;
        }

        // Sweeps: ten columns (rows) one after another, alternating direction.
        case 39: {
            const int L = std::max(4, N / 3);
            for (int j = 1; j <= 10; ++j) {
                const int x = Round(w * (j - 1) / 10);
                if (j % 2 == 1) {
                    add({x, -(j - 1) * H}, {tenthW, Ceil(h / L)}, {0, h / L}, j * L);
                } else {
                    add({x, j * H}, {tenthW, -Ceil(h / L)}, {0, -h / L}, j * L + 1);
                }
            }
            break;
        }
        case 40: {
            const int L = std::max(4, N / 3);
            for (int i = 1; i <= 10; ++i) {
                const int y = Round(h * (i - 1) / 10);
                if (i % 2 == 1) {
                    add({-(i - 1) * W, y}, {Ceil(w / L), tenthH}, {w / L, 0}, i * L);
                } else {
                    add({i * W, y}, {-Ceil(w / L), tenthH}, {-w / L, 0}, i * L + 1);
                }
            }
            break;
        }

        // Downloads: four interlaced passes, each a quarter of every period.
        case 41: {
            const int L = std::min(N / 4, H / 4);
            const int q = Ceil(Per(w, L) / 4);
            for (int k = 0; k <= 3; ++k) add({k * q - k * W, 0}, {q, H}, {Per(w, L), 0}, (k + 1) * L);
            break;
        }
        case 42: {
            const int L = std::min(N / 4, H / 4);
            const int q = Ceil(Per(h, L) / 4);
            for (int k = 0; k <= 3; ++k) add({0, k * q - k * H}, {W, q}, {0, Per(h, L)}, (k + 1) * L);
            break;
        }
        default:
            break;
    }
    return windows;
}

// One frame: every window steps and is painted, also one whose steps have
// run out (it repaints its last rectangle) or whose rectangle is empty.
bool StepWindows(TransitionRun& run, std::vector<RevealWindow>& windows) {
    bool result = false;
    const size_t visited = std::min(windows.size(), kMaxVisited);
    for (size_t i = 0; i < visited; ++i) {
        result = windows[i].step() || result;
        windows[i].paint(run);
    }
    return result;
}

}  // namespace

void TransitionRun::runUnfolds(int variant) {
    std::vector<RevealWindow> windows;
    windows.reserve(kMaxWindows);
    for (const WindowPlan& s : UnfoldWindows(variant, width_, height_, steps()))
        windows.emplace_back(newPicture, s.start, s.size, s.move, s.steps);
    if (windows.empty()) return;

    for (;;) {
        beginFrame();
        if (!StepWindows(*this, windows)) break;
        if (!endFrame()) break;
    }
}

}  // namespace kestrel
