#include "trans/engine.h"

#include <algorithm>
#include <array>

#include "trans/transition_run.h"

namespace kestrel {

int StepCount(int windowWidth, int speed) {
    static constexpr std::array<int, 10> k800 = {800, 600, 400, 200, 100, 60, 40, 20, 8, 4};
    static constexpr std::array<int, 10> k1024 = {1024, 768, 400, 256, 128, 64, 32, 16, 8, 4};
    speed = std::clamp(speed, 1, 10);
    if (windowWidth == 800) return k800[static_cast<size_t>(speed - 1)];
    if (windowWidth == 1024) return k1024[static_cast<size_t>(speed - 1)];
    return windowWidth / speed / 4 * 4;
}

int RandomEffect(std::string_view selection, RandomSource& random) {
    if (selection.empty()) return 0;
    int position = random.next(static_cast<int>(selection.size()));
    return static_cast<unsigned char>(selection[static_cast<size_t>(position)]);
}

void CopyPicture(TransitionTarget& target, const Bitmap32& picture) {
    try {
        target.paint(picture, picture.bounds(), picture.bounds());
    } catch (...) {
        // A failed copy leaves the surface as it was.
    }
}

TransitionEngine::TransitionEngine(MainThreadInvoker& invoker, Clock& clock, RandomSource& random)
    : invoker_(invoker), clock_(clock), random_(random) {}

TransitionEngine::~TransitionEngine() {
    if (worker_.joinable()) {
        stopRequested = true;
        closing = true;
        worker_.join();
    }
}

void TransitionEngine::start(TransitionTarget& target, const Bitmap32& picture, int effectNo, int frameTime, int steps,
                             std::function<void()> onComplete) {
    stopRequested = false;
    skipRequested = false;
    running = true;
    // A step count below 1 (a tiny window at a high speed) would divide by
    // zero in the families; one step shows the picture at once.
    stepCount = std::max(steps, 1);

    if (effectNo == 0) {
        CopyPicture(target, picture);
        running = false;
        return;
    }

    // The previous worker has ended (its completion has run); reap it.
    if (worker_.joinable()) worker_.join();
    auto run = std::make_unique<TransitionRun>(*this, effectNo, target, picture, frameTime);
    currentRun = run.get();
    worker_ = std::thread([this, run = std::move(run), onComplete = std::move(onComplete)]() mutable {
        runWorker(std::move(run), std::move(onComplete));
    });
}

void TransitionEngine::runWorker(std::unique_ptr<TransitionRun> run, std::function<void()> onComplete) {
    try {
        run->run();
    } catch (...) {
        // The transition simply ends; the clean-up and the completion still run.
    }
    run.reset();
    currentRun = nullptr;
    running = false;
    invoker_.post([this, onComplete = std::move(onComplete)] {
        // The worker has posted this as its last act; wait for it to be gone.
        if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
        if (onComplete) onComplete();
    });
}

TransitionPictures TransitionEngine::takePictures(PixelSize size) {
    TransitionPictures pictures = std::move(keptPictures_);
    keptPictures_ = {};
    const auto fits = [&](const Bitmap32& picture) {
        return picture.ownsPixels() && picture.width() == size.width && picture.height() == size.height;
    };
    // The new picture's copy writes all of it.
    if (!fits(pictures.newPicture)) pictures.newPicture = Bitmap32(size.width, size.height);
    for (Bitmap32* picture : {&pictures.oldPicture, &pictures.scratch}) {
        if (fits(*picture)) continue;
        *picture = Bitmap32(size.width, size.height);
        picture->clear(0);
    }
    return pictures;
}

void TransitionEngine::keepPictures(TransitionPictures pictures) { keptPictures_ = std::move(pictures); }

}  // namespace kestrel
