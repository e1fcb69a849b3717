#include "trans/engine.h"

#include <algorithm>
#include <array>

#include "trans/catalogue.h"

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
    int position = random.Random(static_cast<int>(selection.size()));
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
        TransitionStop = true;
        TransitionClosing = true;
        worker_.join();
    }
}

void TransitionEngine::StartTransition(TransitionTarget& target, const Bitmap32& picture, int effectNo, int frameTime,
                                       int steps, std::function<void()> onComplete) {
    TransitionStop = false;
    TransitionSkip = false;
    TransitionRunning = true;
    // A step count below 1 (a tiny window at a high speed) would divide by
    // zero in the families; one step shows the picture at once.
    TransitionSteps = std::max(steps, 1);

    if (effectNo == 0) {
        CopyPicture(target, picture);
        TransitionRunning = false;
        return;
    }

    // The previous worker has ended (its completion has run); reap it.
    if (worker_.joinable()) worker_.join();
    auto thread = std::make_unique<TTransThread>(*this, effectNo, target, picture, frameTime);
    CurrentTransition = thread.get();
    worker_ = std::thread([this, thread = std::move(thread), onComplete = std::move(onComplete)]() mutable {
        runWorker(std::move(thread), std::move(onComplete));
    });
}

void TransitionEngine::runWorker(std::unique_ptr<TTransThread> thread, std::function<void()> onComplete) {
    try {
        thread->Execute();
    } catch (...) {
        // The transition simply ends; the clean-up and the completion still run.
    }
    thread.reset();
    CurrentTransition = nullptr;
    TransitionRunning = false;
    invoker_.post([this, onComplete = std::move(onComplete)] {
        // The worker has posted this as its last act; wait for it to be gone.
        if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
        if (onComplete) onComplete();
    });
}

TransitionPictures TransitionEngine::takePictures(int width, int height) {
    TransitionPictures pictures = std::move(keptPictures_);
    keptPictures_ = {};
    const auto fits = [&](const Bitmap32& picture) {
        return picture.ownsPixels() && picture.width() == width && picture.height() == height;
    };
    // The new picture's copy writes all of it.
    if (!fits(pictures.newPicture)) pictures.newPicture = Bitmap32(width, height);
    for (Bitmap32* picture : {&pictures.oldPicture, &pictures.scratch}) {
        if (fits(*picture)) continue;
        *picture = Bitmap32(width, height);
        picture->clear(0);
    }
    return pictures;
}

void TransitionEngine::keepPictures(TransitionPictures pictures) { keptPictures_ = std::move(pictures); }

TTransThread::TTransThread(TransitionEngine& engine, int effectNo, TransitionTarget& target, const Bitmap32& picture,
                           int frameTime)
    : TTransThread(engine, effectNo, target, picture, frameTime,
                   engine.takePictures(picture.width(), picture.height())) {}

TTransThread::TTransThread(TransitionEngine& engine, int effectNo, TransitionTarget& target, const Bitmap32& picture,
                           int frameTime, TransitionPictures pictures)
    : EffectNo(effectNo),
      NewPicture(std::move(pictures.newPicture)),
      OldPicture(std::move(pictures.oldPicture)),
      Scratch(std::move(pictures.scratch)),
      Target(&target),
      FrameTime(frameTime),
      PicWidth(picture.width()),
      PicHeight(picture.height()),
      engine_(engine) {
    NewPicture.copyFrom(picture, picture.bounds(), 0, 0);
    // What the surface shows now is the picture the transition starts from;
    // the snapshot covers the whole of OldPicture.
    target.snapshot(OldPicture);
}

TTransThread::~TTransThread() {
    // Every paint has run by now: the worker waits for each on the main
    // thread. The next transition may overwrite the pictures.
    engine_.keepPictures({std::move(NewPicture), std::move(OldPicture), std::move(Scratch)});
}

void TTransThread::Execute() {
    PreciseWaits preciseWaits(engine_.clock());
    if (EffectNo < 0 || EffectNo > kEffectCount) EffectNo = Random().Random(kEffectCount) + 1;
    SourceRect = DestRect = Rect{};

    if (const EffectInfo* effect = FindEffect(EffectNo)) {
        const int v = effect->variant;
        // clang-format off
        switch (effect->family) {
            case EffectFamily::Slides: RunSlides(v); break;
            case EffectFamily::Unfolds: RunUnfolds(v); break;
            case EffectFamily::LineDrop: RunLineDrop(v); break;
            case EffectFamily::BoxOut: RunBoxOut(); break;
            case EffectFamily::BoxIn: RunBoxIn(); break;
            case EffectFamily::Ellipses: RunEllipses(v); break;
            case EffectFamily::Triangles: RunTriangles(v); break;
            case EffectFamily::RandomCells: RunRandomCells(v); break;
            case EffectFamily::Spiral: RunSpiral(v); break;
            case EffectFamily::Zooms: RunZooms(v); break;
            case EffectFamily::Fade: RunFade(v); break;
            case EffectFamily::FadeUnfold: RunFadeUnfold(v); break;
        }
        // clang-format on
    }

    // The final paint completes every effect, also a stopped or skipped one,
    // unless the show is closing and must keep what it shows.
    if (!engine_.TransitionClosing) {
        SourceRect = DestRect = Rect::FromSize(PicWidth, PicHeight);
        PaintFromNew();
    }
}

void TTransThread::paint(const Bitmap32& source) {
    engine_.invoker().invoke([this, &source] { Target->paint(source, SourceRect, DestRect); });
}

void TTransThread::PaintFromNew() { paint(NewPicture); }
void TTransThread::PaintFromOld() { paint(OldPicture); }
void TTransThread::PaintFromScratch() { paint(Scratch); }

void TTransThread::BeginFrame() { FrameStart = engine_.clock().microseconds(); }

bool TTransThread::Interrupted() const { return engine_.TransitionStop || engine_.TransitionSkip; }

bool TTransThread::EndFrame() {
    if (Interrupted()) return false;
    Clock& clock = engine_.clock();
    const int64_t frameEnd = FrameStart + static_cast<int64_t>(FrameTime) * 1000;
    // The wait goes in slices, so that a stop or skip asked for during it
    // cuts it short; the last slice ends at the frame's end exactly.
    for (int64_t now = clock.microseconds(); now < frameEnd; now = clock.microseconds()) {
        if (Interrupted()) break;
        clock.sleepUntil(std::min(frameEnd, now + kWaitSlice));
    }
    return true;
}

}  // namespace kestrel
