#pragma once
// A display control in memory: its bitmap, and apart from it what its window
// shows (the screen), which changes only by a repaint from the bitmap (of the
// whole window or a part) or a paint on the canvas. Every bracket, repaint and
// paint is logged with a copy of the bitmap at that moment, so a test can tell
// where a change happened.

#include <string>
#include <vector>

#include "gfx/stretch.h"
#include "platform/display_surface.h"

namespace kestrel::testing {

class FakeDisplaySurface : public DisplaySurface {
public:
    enum class Kind { Begin, End, Repaint, Paint };
    struct Event {
        Kind kind;
        Bitmap32 bitmap;  // the control's bitmap when it happened
        Rect sourceRect;  // paints only
        Rect destRect;
        Rect area;  // repaints only: the part of the window painted
    };

    FakeDisplaySurface(int width, int height, Pixel32 shown = 0) : image(width, height), screen(width, height) {
        image.clear(shown);
        screen.clear(shown);
    }

    Bitmap32& bitmap() override { return image; }
    void beginUpdate() override {
        ++depth;
        log(Kind::Begin);
    }
    void endUpdate() override {
        --depth;
        log(Kind::End);
    }
    void repaint() override { repaintArea(image.bounds()); }
    void repaintArea(const Rect& area) override {
        events.push_back({Kind::Repaint, image.clone(), {}, {}, area});
        const Rect painted = Intersect(area, image.bounds());
        if (depth == 0) screen.copyFrom(image, painted, painted.left, painted.top);
    }
    TransitionTarget& canvas() override { return canvas_; }

    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& e : events) out.push_back(e.kind);
        return out;
    }
    int count(Kind kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }

    Bitmap32 image;   // the control's bitmap
    Bitmap32 screen;  // what the window shows
    int depth = 0;    // open brackets
    std::vector<Event> events;

private:
    class Canvas : public TransitionTarget {
    public:
        explicit Canvas(FakeDisplaySurface& owner) : owner_(owner) {}
        void snapshot(Bitmap32& into) override { into.copyFrom(owner_.screen, into.bounds(), 0, 0); }
        void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
            owner_.events.push_back({Kind::Paint, owner_.image.clone(), sourceRect, destRect, {}});
            if (sourceRect.isEmpty() || destRect.isEmpty()) return;
            StretchCopy(owner_.screen, destRect, source, sourceRect);
        }

    private:
        FakeDisplaySurface& owner_;
    };

    void log(Kind kind) { events.push_back({kind, image.clone(), {}, {}, {}}); }

    Canvas canvas_{*this};
};

}  // namespace kestrel::testing
