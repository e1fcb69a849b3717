#pragma once
// A decoder for a worker thread that can be held open: while it is held every
// decode waits inside the decoder. Its state is shared with the decoder it
// gives out, so a worker that outlives the test's objects still finds it.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/picture_loader.h"
#include "show/first_picture.h"

namespace kestrel::testing {

class HeldDecoder {
public:
    // What a decode gives unless told otherwise (givePicture): a picture of
    // this size, read at full scale.
    static constexpr PixelSize kPictureSize{6, 5};

    struct Decode {
        std::filesystem::path name;
        std::vector<uint8_t> bytes;
        PixelSize wanted;
    };

    FirstPicturePrefetch::Decoder decoder() {
        return [state = state_](const std::filesystem::path& name, std::span<const uint8_t> bytes,
                                const WantedPictureSize& wanted) {
            std::unique_lock lock(state->mutex);
            Picture picture;
            picture.bitmap =
                state->picture ? state->picture->clone() : Bitmap32(kPictureSize.width, kPictureSize.height);
            picture.fullSize = state->fullSize;
            state->decodes.push_back({name, {bytes.begin(), bytes.end()}, wanted(FullSizeOf(picture))});
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return !state->held; });
            const bool fail = state->fail;
            ++state->finished;
            state->changed.notify_all();
            if (fail) throw PictureLoadError("damaged picture " + name.string());
            return picture;
        };
    }

    void hold() {
        set([](State& s) { s.held = true; });
    }
    void release() {
        set([](State& s) { s.held = false; });
    }
    // Every decode gives `picture`, standing for one of `fullSize` read at a
    // reduced scale when that is set.
    void givePicture(const Bitmap32& picture, PixelSize fullSize = {}) {
        set([&](State& s) {
            s.picture = picture.clone();
            s.fullSize = fullSize;
        });
    }
    void failDecodes() {
        set([](State& s) { s.fail = true; });
    }

    // Waits until `count` decodes have begun, or ended.
    void waitStarted(size_t count) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->decodes.size() >= count; });
    }
    void waitFinished(size_t count) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->finished >= count; });
    }
    std::vector<Decode> decodes() const {
        std::lock_guard lock(state_->mutex);
        return state_->decodes;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool fail = false;
        std::optional<Bitmap32> picture;
        PixelSize fullSize;
        std::vector<Decode> decodes;
        size_t finished = 0;
    };

    template <typename Change>
    void set(Change change) {
        {
            std::lock_guard lock(state_->mutex);
            change(*state_);
        }
        state_->changed.notify_all();
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kestrel::testing
