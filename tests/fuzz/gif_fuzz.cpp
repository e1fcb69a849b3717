// libFuzzer target for GIF reading: the native decoder (codecs, giflib's
// record interface) and the compositor that turns its frames into pictures
// (display/gif_frames.h), as the show plays an animation. The decoder may
// only succeed or raise PictureLoadError; what it gives has the screen size
// the header reader states (where it states one) and frames no larger than
// their rectangles; the compositor draws every frame at the screen's size,
// opaque, without throwing. Small limits keep each run fast: the limits
// themselves are tested by the unit tests.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target gif_fuzz
//   mkdir -p build/fuzz/corpus/gif && cp tests/fixtures/gif/*.gif tests/fixtures/pictures/*.gif build/fuzz/corpus/gif
//   build/fuzz/tests/fuzz/gif_fuzz -max_total_time=60 -max_len=4096 build/fuzz/corpus/gif

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "codecs/decoders.h"
#include "fuzz/fuzz_fault.h"
#include "gfx/picture_header.h"

namespace {

// Frames composed per input at most: each costs a pass over the screen.
constexpr int kMaxFramesComposed = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrel;
    using testing::FuzzFault;
    const std::span<const uint8_t> file(data, size);
    PictureLimits limits;
    limits.maxSide = 1024;
    limits.maxPixels = int64_t{1} << 18;
    limits.maxGifIndexBytes = int64_t{1} << 20;

    GifFrames frames;
    try {
        frames = DecodeGif(file, limits);
    } catch (const PictureLoadError&) {
        return 0;
    } catch (const std::exception& error) {
        FuzzFault(std::string("DecodeGif threw something other than PictureLoadError: ") + error.what());
    }
    if (frames.frames.empty()) FuzzFault("DecodeGif gave no frames");
    if (frames.width <= 0 || frames.height <= 0 || int64_t{frames.width} * frames.height > limits.maxPixels)
        FuzzFault("DecodeGif gave a screen of " + std::to_string(frames.width) + " x " + std::to_string(frames.height));
    // giflib takes any version after "GIF", the header reader only 87a and
    // 89a; where both read a screen size they must agree.
    const std::optional<PixelSize> stated = ReadPictureHeaderSize(file);
    if (stated && stated->width > 0 && stated->height > 0 &&
        (stated->width != frames.width || stated->height != frames.height))
        FuzzFault("the header reader states " + std::to_string(stated->width) + " x " + std::to_string(stated->height) +
                  ", DecodeGif " + std::to_string(frames.width) + " x " + std::to_string(frames.height));
    for (const GifRawFrame& frame : frames.frames) {
        if (frame.rect.width() < 0 || frame.rect.height() < 0 ||
            frame.indices.size() > static_cast<size_t>(frame.rect.width()) * static_cast<size_t>(frame.rect.height()))
            FuzzFault("a frame holds more indices than its rectangle");
    }

    const int width = frames.width, height = frames.height;
    const int count = std::min(frames.frameCount(), kMaxFramesComposed);
    try {
        GifCompositor compositor(std::move(frames));
        std::optional<Pixel32> keyColor;
        for (int i = 0; i < count; ++i) {
            const Bitmap32 picture = compositor.frameBitmap(i, keyColor);
            if (picture.width() != width || picture.height() != height)
                FuzzFault("frame " + std::to_string(i) + " was drawn at another size than the screen");
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (PixelA(picture.row(y)[x]) != 255) FuzzFault("frame " + std::to_string(i) + " is not opaque");
        }
        // Going back starts again from the first frame.
        compositor.compose(0);
    } catch (const std::exception& error) {
        FuzzFault(std::string("the compositor threw: ") + error.what());
    }
    return 0;
}
