/*
 * Tests three steps of reading a GIF. CheckGifScreen refuses an oversized logical screen before
 * any frame is read. SettleGifCanvas fixes the canvas size once the frames are known.
 * ReadGifFramesUntilDamage keeps the frames read before a GifDamage and lets other errors through.
 * FrameAt and Gif build frames of zero indices over given rectangles, and Failure turns a
 * PictureLoadError from a call into its text.
 */
#include "display/gif_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel {
namespace {

GifRawFrame FrameAt(Rect rect) {
    GifRawFrame frame;
    frame.rect = rect;
    // One index per pixel of the rectangle, so a zero-sized rectangle gets no indices at all.
    frame.indices.assign(static_cast<size_t>(rect.width() * rect.height()), 0);
    return frame;
}

GifFrames Gif(int width, int height, std::vector<Rect> frames) {
    GifFrames gif;
    gif.width = width;
    gif.height = height;
    for (const Rect& rect : frames) gif.frames.push_back(FrameAt(rect));
    return gif;
}

// What a call threw: its text, or nothing.
template <typename Call>
std::optional<std::string> Failure(Call&& call) {
    // Only PictureLoadError is caught here; an exception of any other type leaves Failure and
    // fails the test.
    try {
        call();
    } catch (const PictureLoadError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(GifReading, TheCanvasIsTheLogicalScreenOrHoldsEveryFrame) {
    PictureLimits limits;
    // With this limit a side of 1000 is accepted and 1001 refused, as the screen test below shows.
    limits.maxSide = 1000;
    struct Case {
        const char* what;
        int width, height;  // the logical screen
        std::vector<Rect> frames;
        int settledWidth, settledHeight;
        const char* failure;  // the start of the error's text, or nullptr
    };
    // In the second case the frames end at x 20 and 35 and at y 10 and 25, so the canvas becomes
    // 35×25. In the sixth case the second frame ends at x 1200, past maxSide 1000, so it is
    // refused.
    const Case cases[] = {
        {"a screen with both sides stays, even smaller than a frame", 40, 30, {{0, 0, 60, 50}}, 40, 30, nullptr},
        {"no screen: the frames' far edges", 0, 0, {{0, 0, 20, 10}, {15, 5, 35, 25}}, 35, 25, nullptr},
        {"an offset frame counts from the origin", 0, 0, {{10, 20, 30, 40}}, 30, 40, nullptr},
        {"no width: the width from the frames, the height kept", 0, 50, {{0, 0, 20, 10}}, 20, 50, nullptr},
        {"no height: the height from the frames, the width kept", 70, 0, {{0, 0, 90, 10}}, 90, 10, nullptr},
        {"the frames beyond the limits", 0, 0, {{0, 0, 600, 10}, {500, 0, 1200, 10}}, 0, 0, "the picture is too large"},
        {"frames with no pixels", 0, 0, {{0, 0, 0, 0}}, 0, 0, "the picture has no pixels"},
        {"no frame at all", 40, 30, {}, 0, 0, "the GIF has no frames"},
    };
    for (const Case& c : cases) {
        GifFrames gif = Gif(c.width, c.height, c.frames);
        const std::optional<std::string> failure = Failure([&] { SettleGifCanvas(gif, limits); });
        if (c.failure) {
            ASSERT_TRUE(failure.has_value()) << c.what;
            // rfind with position 0 only matches at the start, so this is a prefix test: the error
            // may carry more detail after the expected words.
            EXPECT_EQ(failure->rfind(c.failure, 0), 0u) << c.what << ": " << *failure;
            continue;
        }
        EXPECT_FALSE(failure.has_value()) << c.what << ": " << failure.value_or("");
        EXPECT_EQ(gif.width, c.settledWidth) << c.what;
        EXPECT_EQ(gif.height, c.settledHeight) << c.what;
    }
}

TEST(GifReading, AScreenBeyondTheLimitsIsRefusedBeforeAnyFrame) {
    PictureLimits limits;
    limits.maxSide = 1000;
    EXPECT_FALSE(Failure([&] { CheckGifScreen(Gif(1000, 1000, {}), limits); }));
    EXPECT_TRUE(Failure([&] { CheckGifScreen(Gif(1001, 10, {}), limits); }));
    EXPECT_TRUE(Failure([&] { CheckGifScreen(Gif(10, 1001, {}), limits); }));
    // A screen without a side is settled from the frames later.
    EXPECT_FALSE(Failure([&] { CheckGifScreen(Gif(5000, 0, {}), limits); }));
    EXPECT_FALSE(Failure([&] { CheckGifScreen(Gif(0, 5000, {}), limits); }));
}

TEST(GifReading, DamageAfterAFrameKeepsTheFramesAndEveryOtherFailurePropagates) {
    struct Case {
        const char* what;
        int framesBefore;  // frames read before the failure
        int failure;       // 0 damage, 1 another picture error (a size refused), 2 any other error
        bool propagates;
    };
    const Case cases[] = {
        {"damage after two frames", 2, 0, false},
        {"damage after one frame", 1, 0, false},
        {"damage before any frame", 0, 0, true},
        // The type decides, not the text: a refusal whose text starts like damage still propagates.
        {"a refused size after a frame", 1, 1, true},
        {"another error after a frame", 1, 2, true},
    };
    for (const Case& c : cases) {
        GifFrames gif = Gif(0, 0, {});
        bool propagated = false;
        try {
            // The callback stands in for the frame reader: it adds frames to the same gif and then
            // throws, so the test controls how many frames exist when the failure happens.
            ReadGifFramesUntilDamage(gif, [&] {
                for (int i = 0; i < c.framesBefore; ++i) gif.frames.push_back(FrameAt({0, 0, 2, 2}));
                if (c.failure == 0) throw GifDamage("damaged GIF: cut short");
                if (c.failure == 1) throw PictureLoadError("damaged-looking text, but a size the limits refuse");
                throw std::runtime_error("out of memory");
            });
        } catch (const std::exception&) {
            propagated = true;
        }
        EXPECT_EQ(propagated, c.propagates) << c.what;
        // The count is checked in both outcomes: frames added before the failure stay in
        // gif.frames, whether the error was swallowed or passed on.
        EXPECT_EQ(gif.frameCount(), c.framesBefore) << c.what;
    }

    // Frames read to the end are all kept.
    GifFrames whole = Gif(0, 0, {});
    // A callback that returns normally ends the reading; no exception is needed.
    ReadGifFramesUntilDamage(whole, [&] { whole.frames.push_back(FrameAt({0, 0, 2, 2})); });
    EXPECT_EQ(whole.frameCount(), 1);
}

}  // namespace
}  // namespace kestrel
