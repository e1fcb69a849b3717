// One tick of a GIF item's animation: an 800 x 600 GIF of 20 frames at 50 ms,
// fitted on a 1920 x 1080 screen, as the show's GifTimer draws it (the next
// frame composed from the file's frames, drawn into the item's rectangle over
// the background with logo and caption, handed to the display). The display
// paints nothing, so what is measured is the show's own work per frame.
// Goal: at most 3 ms of CPU time per frame.
//
// Variants: an opaque GIF, and a transparent one that lets the background
// show through a quarter of its pixels (every frame blended).
//
// BM_GifFrameWholeWindow does the same frames the way every tick did before
// ticks drew the item's rectangle only: a new frame bitmap, a copy of the
// whole base with the frame drawn on it, copied whole onto the display. Run
// both in one process to compare them on a busy machine.
//
//   cmake --preset bench && cmake --build --preset bench --target gif_frame_bench
//   build/bench/bench/gif_frame_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "display/gif_frames.h"
#include "display/placement.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_timers.h"
#include "gfx/stretch.h"
#include "payload/format.h"
#include "platform/display_surface.h"
#include "platform/system_colors.h"
#include "show/gif_animation.h"

namespace {

using namespace kestrel;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kGifWidth = 800;
constexpr int kGifHeight = 600;
constexpr int kFrameCount = 20;
constexpr int kDelayCs = 5;  // 50 ms

// Every frame covers the whole logical screen with fresh indices of a
// 256-colour palette; a transparent GIF marks one index in four as
// transparent.
GifFrames MakeGif(bool transparent) {
    GifFrames gif;
    gif.width = kGifWidth;
    gif.height = kGifHeight;
    gif.loopCount = 0;
    for (int k = 0; k < 256; ++k)
        gif.globalPalette.push_back(
            {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 7)});
    std::mt19937 random(22);
    for (int f = 0; f < kFrameCount; ++f) {
        GifRawFrame frame;
        frame.rect = Rect::FromSize(kGifWidth, kGifHeight);
        frame.delayCs = kDelayCs;
        frame.indices.resize(static_cast<size_t>(kGifWidth) * kGifHeight);
        // Runs of one colour, as a real picture has, with some noise.
        uint8_t colour = 0;
        for (auto& index : frame.indices) {
            if (random() % 8 == 0) colour = static_cast<uint8_t>(random());
            index = colour;
        }
        if (transparent) frame.transparentIndex = 0;
        if (transparent)
            for (size_t i = 0; i < frame.indices.size(); i += 4) frame.indices[i] = 0;
        gif.frames.push_back(std::move(frame));
    }
    return gif;
}

// The display: a bitmap of the screen's size that paints nothing.
class Surface : public DisplaySurface, public TransitionTarget {
public:
    Bitmap32& bitmap() override { return image_; }
    void beginUpdate() override {}
    void endUpdate() override {}
    void repaint() override {}
    TransitionTarget& canvas() override { return *this; }
    void snapshot(Bitmap32&) override {}
    void paint(const Bitmap32&, const Rect&, const Rect&) override {}

private:
    Bitmap32 image_{kScreenWidth, kScreenHeight};
};

void BM_GifFrameTick(benchmark::State& state) {
    const bool transparent = state.range(0) != 0;
    testing::VirtualTimers timers;
    Timer& gifTimer = timers.create("GifTimer");
    SlideShowState show;
    show.display.gifBase = Bitmap32(kScreenWidth, kScreenHeight);
    show.display.gifBase.clear(MakePixel(30, 60, 90));
    testing::ScriptedRandom random;
    show.display.itemRect = PictureRect(kSizeFit, kScreenWidth, kScreenHeight, kGifWidth, kGifHeight, random);
    Surface display;
    show.display.target = &display;
    SystemColorTable colors;
    GifAnimation animation(show, {gifTimer, colors, timers});

    animation.loadGif("SSIMG.gif", MakeGif(transparent));
    animation.animateGif();
    for (auto _ : state) {
        animation.onTimer();
        benchmark::ClobberMemory();
    }
    state.counters["item_rect"] = static_cast<double>(show.display.itemRect.width()) * show.display.itemRect.height();
}
void BM_GifFrameWholeWindow(benchmark::State& state) {
    const bool transparent = state.range(0) != 0;
    Bitmap32 gifBase(kScreenWidth, kScreenHeight);
    gifBase.clear(MakePixel(30, 60, 90));
    testing::ScriptedRandom random;
    const Rect itemRect = PictureRect(kSizeFit, kScreenWidth, kScreenHeight, kGifWidth, kGifHeight, random);
    Surface display;
    GifCompositor animator(MakeGif(transparent));
    int frame = 0;
    for (auto _ : state) {
        const Bitmap32 bitmap = GifDisplayFrame(animator, frame, MakePixel(0, 0, 0));
        const Bitmap32 window = GifWindowFrameReference(gifBase, itemRect, bitmap, transparent);
        StretchCopy(display.bitmap(), window);
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrameCount;
    }
}
BENCHMARK(BM_GifFrameWholeWindow)->ArgName("transparent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GifFrameTick)->ArgName("transparent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
