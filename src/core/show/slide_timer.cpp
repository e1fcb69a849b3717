#include "show/slide_timer.h"

#include <limits>

#include "payload/media_kinds.h"

namespace kestrel {

int SecondsToInterval(int64_t seconds) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    // Checked before multiplying, so the product itself cannot overflow.
    if (seconds > kMax / 1000) return static_cast<int>(kMax);
    if (seconds < kMin / 1000) return static_cast<int>(kMin);
    return static_cast<int>(seconds * 1000);
}

int ItemInterval(int32_t seconds, const std::vector<ItemRecord>& items, int currentItem) {
    if (currentItem >= 0 && static_cast<size_t>(currentItem) < items.size()) {
        int32_t duration = items[static_cast<size_t>(currentItem)].Duration;
        if (duration > 0) return SecondsToInterval(duration);
    }
    return SecondsToInterval(seconds);
}

bool IsFlashExtension(std::string_view ext) { return MediaKindOfExtension(ext) == MediaKind::Flash; }

bool IsSingleFlashShow(int32_t itemCount, const std::vector<ItemRecord>& items) {
    return itemCount == 1 && !items.empty() && IsFlashExtension(items.front().Ext);
}

FlashTiming FlashItemTiming(int32_t duration) {
    return {duration != -2, duration <= -1 ? kFlashDayDuration : duration};
}

void SlideTimer::chooseNextCounter() {
    kestrel::ChooseNextCounter(state_.sequence, SequenceSettings::From(state_.data.header()), services_.random,
                               state_.data.payload.strings.Effect);
}

void SlideTimer::choosePreviousCounter() {
    state_.sequence.counter = state_.sequence.previousCounter;
    state_.sequence.goBackwards = true;
    chooseNextCounter();
}

void SlideTimer::start() {
    PayloadHeader& header = state_.data.header();
    state_.sequence.counter = -1;
    if (header.FirstItemOnce && header.ItemCount > 0) {
        state_.sequence.counter = 0;
    } else {
        chooseNextCounter();
    }
    window_.showItem(state_.sequence.counter, header.DesktopStart);
    // A Flash or video first item switches DesktopStart off while loading.
    // With it still on, the desktop is what shows and the counter keeps naming
    // the first item, which the first tick (1 ms away) then shows.
    if (!header.DesktopStart) chooseNextCounter();

    Timer& timer = services_.timer;
    if (header.ItemCount <= 0 || state_.videoPlaying) {
        timer.setEnabled(false);
    } else if (header.DesktopStart) {
        timer.setInterval(kAdvanceAtOnce);
        timer.setEnabled(true);
    } else {
        timer.setInterval(ItemInterval(header.Seconds, state_.data.payload.items, state_.currentItem));
        bool run = true;
        if (header.ItemCount == 1 && !IsSingleFlashShow(header.ItemCount, state_.data.payload.items)) run = false;
        if (services_.mode.presentationPaused()) run = false;
        timer.setEnabled(run);
        prefetchNext();
    }
    header.DesktopStart = false;
}

void SlideTimer::prefetchNext() {
    if (!services_.timer.enabled() || services_.mode.previewActive) return;
    if (EffectiveDisplayOrder(state_.data.header().DisplayOrder) != DisplayOrderKind::Sequential) return;
    window_.prefetchItem(state_.sequence.counter);
}

bool SlideTimer::mayRunAfterTick() const {
    if (state_.data.header().ItemCount <= 1) return false;
    if (services_.mode.previewActive) return false;
    if (state_.videoPlaying) return false;
    // The transition's end re-arms the timer, so no tick starts a second
    // transition while one runs.
    if (services_.engine.running.load()) return false;
    if (services_.mode.presentationPaused()) return false;
    return true;
}

void SlideTimer::onTick() {
    if (services_.engine.stopRequested.load()) {
        window_.finishShow(true);
        return;
    }
    Timer& timer = services_.timer;
    if (!services_.mode.previewActive && window_.decodingAhead(state_.sequence.counter)) {
        // The main thread does not wait for the decoder: messages (an Escape
        // among them) go on being handled, and the tick comes again shortly.
        timer.setInterval(kDecodeAheadRetry);
        timer.setEnabled(true);
        return;
    }
    timer.setEnabled(false);
    window_.stopItem();
    if (services_.mode.previewActive) {
        window_.showPreviewPicture();
    } else {
        window_.showItem(state_.sequence.counter, false);
    }
    chooseNextCounter();
    // Read after the load: it sets currentItem, and a Flash item its Duration.
    timer.setInterval(ItemInterval(state_.data.header().Seconds, state_.data.payload.items, state_.currentItem));
    bool run = mayRunAfterTick();
    // A single Flash movie is loaded again every period.
    if (IsSingleFlashShow(state_.data.header().ItemCount, state_.data.payload.items)) run = true;
    timer.setEnabled(run);
    prefetchNext();
}

void SlideTimer::onTransitionEnded() {
    if (!services_.mode.presentationPaused()) services_.timer.setEnabled(true);
    if (services_.engine.stopRequested.load()) {
        // The show was asked to end during the transition.
        window_.finishShow(true);
        window_.showExitBanner();
    } else {
        window_.animateGif();
        prefetchNext();
    }
}

}  // namespace kestrel
