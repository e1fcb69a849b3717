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

void SlideTimer::ChooseNextCounter() {
    kestrel::ChooseNextCounter(c_.sequence, SequenceSettings::From(c_.header), c_.random, c_.effect);
}

void SlideTimer::ChoosePreviousCounter() {
    c_.sequence.Counter = c_.sequence.PreviousCounter;
    c_.sequence.GoBackwards = true;
    ChooseNextCounter();
}

void SlideTimer::StartShow() {
    PayloadHeader& header = c_.header;
    c_.sequence.Counter = -1;
    if (header.FirstItemOnce && header.ItemCount > 0) {
        c_.sequence.Counter = 0;
    } else {
        ChooseNextCounter();
    }
    window_.LoadImage(c_.sequence.Counter, header.DesktopStart);
    // A Flash or video first item switches DesktopStart off while loading.
    // With it still on, the desktop is what shows and Counter keeps naming
    // the first item, which the first tick (1 ms away) then shows.
    if (!header.DesktopStart) ChooseNextCounter();

    Timer& timer = c_.timer;
    if (header.ItemCount <= 0 || window_.VideoPlaying()) {
        timer.setEnabled(false);
    } else if (header.DesktopStart) {
        timer.setInterval(kAdvanceAtOnce);
        timer.setEnabled(true);
    } else {
        timer.setInterval(ItemInterval(header.Seconds, c_.items, window_.CurrentItem()));
        bool run = true;
        if (header.ItemCount == 1 && !IsSingleFlashShow(header.ItemCount, c_.items)) run = false;
        if (c_.mode.presentationPaused()) run = false;
        timer.setEnabled(run);
        prefetchNext();
    }
    header.DesktopStart = false;
}

void SlideTimer::prefetchNext() {
    if (!c_.timer.enabled() || c_.mode.PreviewActive) return;
    if (EffectiveDisplayOrder(c_.header.DisplayOrder) != DisplayOrderKind::Sequential) return;
    window_.PrefetchItem(c_.sequence.Counter);
}

bool SlideTimer::mayRunAfterTick() const {
    if (c_.header.ItemCount <= 1) return false;
    if (c_.mode.PreviewActive) return false;
    if (window_.VideoPlaying()) return false;
    // The transition's end re-arms the timer, so no tick starts a second
    // transition while one runs.
    if (c_.TransitionRunning.load()) return false;
    if (c_.mode.presentationPaused()) return false;
    return true;
}

void SlideTimer::TimerTimer() {
    if (c_.TransitionStop.load()) {
        window_.FinishScreenSaver(true);
        return;
    }
    Timer& timer = c_.timer;
    if (!c_.mode.PreviewActive && window_.DecodingAhead(c_.sequence.Counter)) {
        // The main thread does not wait for the decoder: messages (an Escape
        // among them) go on being handled, and the tick comes again shortly.
        timer.setInterval(kDecodeAheadRetry);
        timer.setEnabled(true);
        return;
    }
    timer.setEnabled(false);
    window_.StopItem();
    if (c_.mode.PreviewActive) {
        window_.LoadPreviewImage();
    } else {
        window_.LoadImage(c_.sequence.Counter, false);
    }
    ChooseNextCounter();
    // Read after the load: it sets CurrentItem, and a Flash item its Duration.
    timer.setInterval(ItemInterval(c_.header.Seconds, c_.items, window_.CurrentItem()));
    bool run = mayRunAfterTick();
    // A single Flash movie is loaded again every period.
    if (IsSingleFlashShow(c_.header.ItemCount, c_.items)) run = true;
    timer.setEnabled(run);
    prefetchNext();
}

void SlideTimer::RestartTimer() {
    if (!c_.mode.presentationPaused()) c_.timer.setEnabled(true);
    if (c_.TransitionStop.load()) {
        // The show was asked to end during the transition.
        window_.FinishScreenSaver(true);
        window_.DisplayExitBanner();
    } else {
        window_.AnimateGif();
        prefetchNext();
    }
}

}  // namespace kestrel
