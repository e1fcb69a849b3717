#pragma once
// The slide timer: its period for an item, its start values, and its two
// handlers, onTick (a tick: show the item the counter names, choose the one
// after) and onTransitionEnded (the transition to that item has ended).
//
// The handlers read the show's state live, because loading an item changes
// what they read next (currentItem, videoPlaying, a Flash item's Duration,
// DesktopStart).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "payload/format.h"
#include "platform/random_source.h"
#include "platform/timer.h"
#include "show/mode_flags.h"
#include "show/sequencing.h"
#include "show/slide_show_state.h"
#include "trans/engine.h"

namespace kestrel {

// The interval that makes the slide timer bring the next item at once.
inline constexpr int kAdvanceAtOnce = 1;
// How soon a tick whose picture is still being decoded ahead comes again.
inline constexpr int kDecodeAheadRetry = 15;
// The Duration a Flash item timed by its movie gets when loaded: one day.
inline constexpr int32_t kFlashDayDuration = 86400;

// Seconds as a timer interval in milliseconds, kept within the timer's int
// range: a long Duration or Seconds from a payload or a hand-edited setting
// would otherwise overflow.
int SecondsToInterval(int64_t seconds);

// The slide timer's period for item `currentItem`: its Duration when that is
// greater than 0, else `seconds`; `seconds` when no item (or no such item) is
// on screen.
int ItemInterval(int32_t seconds, const std::vector<ItemRecord>& items, int currentItem);

// ".SWF" or ".FLA", in any case.
bool IsFlashExtension(std::string_view ext);

// A show of exactly one item that is a Flash movie: its slide timer keeps
// running so that the movie is loaded again every period.
bool IsSingleFlashShow(int32_t itemCount, const std::vector<ItemRecord>& items);

// How a Flash item is timed, from its record's Duration when it is loaded.
struct FlashTiming {
    bool watchMovieEnd;  // run the end-of-movie check (-2 switches it off)
    int32_t duration;    // the Duration the record keeps from then on
};
FlashTiming FlashItemTiming(int32_t duration);

// What the slide timer asks of the show.
class SlideShowWindow {
public:
    virtual ~SlideShowWindow() = default;
    virtual void finishShow(bool exitRequested) = 0;
    // Stops the GIF, and with a Flash item shown closes the movie and repaints
    // the display (and of the second monitor's).
    virtual void stopItem() = 0;
    // Shows item `index` (-1: none) and starts its transition without waiting.
    virtual void showItem(int index, bool desktopStart) = 0;
    // The preview's picture again (the preview's tick).
    virtual void showPreviewPicture() = 0;
    virtual void animateGif() = 0;
    // Shows nothing when the payload has no exit banner or it was shown already.
    virtual void showExitBanner() = 0;
    // Whether the picture of item `index` is still being decoded ahead; a
    // picture decoded ahead for any other item is dropped. A window that
    // decodes nothing ahead has none.
    virtual bool decodingAhead(int index) {
        (void)index;
        return false;
    }
    // Starts decoding item `index` ahead of its tick when it is a still
    // picture, dropping what was decoded before.
    virtual void prefetchItem(int index) { (void)index; }
};

// What the slide timer uses besides the show's state.
struct SlideTimerServices {
    const ShowModeFlags& mode;
    // Whether a transition runs, or was asked to stop (the show is ending).
    const TransitionEngine& engine;
    RandomSource& random;
    Timer& timer;
};

class SlideTimer {
public:
    SlideTimer(SlideShowState& state, const SlideTimerServices& services, SlideShowWindow& window)
        : state_(state), services_(services), window_(window) {}

    // The first item and the timer's start values: item 0 first with
    // FirstItemOnce, else the order's first choice; with DesktopStart the
    // desktop stays and the first item follows after 1 ms. DesktopStart is
    // cleared afterwards: it applies to the first item only.
    void start();

    // The timer's tick (TimerTimer).
    void onTick();

    // The transition worker has ended (on the main thread; RestartTimer).
    // The item's period counts from here.
    void onTransitionEnded();

    void chooseNextCounter();

    // Back: from the item on screen, the one before it in sequential order
    // (any other in random and shuffle order).
    void choosePreviousCounter();

    // With the timer armed for the item on screen, the next item's picture
    // is decoded ahead when the order names it without a random draw.
    void prefetchNext();

private:
    // Whether the timer may run after a tick, from its interval decision.
    bool mayRunAfterTick() const;

    SlideShowState& state_;
    SlideTimerServices services_;
    SlideShowWindow& window_;
};

}  // namespace kestrel
