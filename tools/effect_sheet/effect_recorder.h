#pragma once
// Runs one transition effect synchronously, on the calling thread, against an
// in-memory screen, and keeps the screen as it stood after chosen frames.

#include <vector>

#include "gfx/bitmap32.h"

namespace kestrel::tools {

struct EffectFrames {
    // Frames the effect painted (a frame is the paints before one wait).
    int frameCount = 0;
    // The screen after each frame asked for, in the order asked.
    std::vector<Bitmap32> samples;
    // The screen after the engine's final paint.
    Bitmap32 finalScreen;
};

// Runs effect `effectNo` (1..120) from `oldPicture` to `newPicture` (same
// size) with `steps` steps and keeps the screen after each of the 1-based
// frames in `captureAfter`. A frame past the end gives the last screen.
// Effects that draw random numbers get them from a generator seeded with
// `seed`, so two runs with the same seed paint the same frames.
EffectFrames RecordEffect(int effectNo, const Bitmap32& oldPicture, const Bitmap32& newPicture, int steps,
                          const std::vector<int>& captureAfter, unsigned seed);

}  // namespace kestrel::tools
