#pragma once
// A transition target that keeps an in-memory picture of the screen and
// records every paint, so an effect's frames can be checked against the
// geometry it promises.

#include <vector>

#include "gfx/stretch.h"
#include "platform/transition_target.h"

namespace kestrel::testing {

class PaintRecorder : public TransitionTarget {
public:
    struct Paint {
        const Bitmap32* source;
        Rect sourceRect;
        Rect destRect;
    };

    explicit PaintRecorder(Bitmap32 initialScreen) : screen(std::move(initialScreen)) {}

    void snapshot(Bitmap32& into) override { into.copyFrom(screen, into.bounds(), 0, 0); }
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
        paints.push_back({&source, sourceRect, destRect});
        if (sourceRect.isEmpty() || destRect.isEmpty()) return;
        StretchCopy(screen, destRect, source, sourceRect);
    }

    Bitmap32 screen;
    std::vector<Paint> paints;
};

// A target that does nothing: for benchmarks of the worker's own work.
class NullTarget : public TransitionTarget {
public:
    void snapshot(Bitmap32&) override {}
    void paint(const Bitmap32&, const Rect&, const Rect&) override {}
};

}  // namespace kestrel::testing
