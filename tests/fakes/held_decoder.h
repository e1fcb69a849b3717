#pragma once
// A decoder for a worker thread that can be held open: while it is held every
// decode waits inside the decoder. Its state is shared with the decoder it
// gives out, so a worker that outlives the test's objects still finds it.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/picture_loader.h"
#include "show/first_picture.h"

namespace kestrel::testing {

class HeldDecoder {
public:
    // What a decode gives: a picture of this size, read at full scale.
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
            state->decodes.push_back({name, {bytes.begin(), bytes.end()}, wanted(kPictureSize)});
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return !state->held; });
            const bool fail = state->fail;
            ++state->finished;
            state->changed.notify_all();
            if (fail) throw PictureLoadError("damaged picture " + name.string());
            Picture picture;
            picture.bitmap = Bitmap32(kPictureSize.width, kPictureSize.height);
            return picture;
        };
    }

    void hold() {
        set([](State& s) { s.held = true; });
    }
    void release() {
        set([](State& s) { s.held = false; });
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
