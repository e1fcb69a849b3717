#pragma once
// Flash items: a movie that plays in the Flash control inside the media
// panel, which the item's sizing mode places from the movie's frame size.
// The painted background and logo stay visible around the panel. The item
// ends when its period runs out or, checked every 100 ms, when the movie
// stops playing; a Duration of -1 (or any negative but -2) leaves it to the
// movie alone, -2 to the period alone, and both arm the period with a day.
//
// At most one control exists. Each Flash item gets a fresh one; the show
// start may make a hidden one first, so that a control class missing on this
// machine shows while the main window is created.

#include <filesystem>
#include <memory>

#include "payload/format.h"
#include "platform/control.h"
#include "platform/flash_control.h"
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "show/item_loader.h"
#include "show/slide_show_state.h"

namespace kestrel {

// The end-of-movie check's period.
inline constexpr int kFlashTimerInterval = 100;

// What the Flash item asks of the show.
class FlashItemWindow {
public:
    virtual ~FlashItemWindow() = default;
    // Repaints the primary display (and the second monitor's).
    virtual void repaintDisplays() = 0;
};

// The platform services the Flash item uses.
struct FlashItemServices {
    Control& mediaPanel;
    Screen& screen;
    RandomSource& random;
    Timer& slideTimer;
    Timer& flashTimer;  // the end-of-movie check; its handler is set here
    FlashControlFactory& factory;
};

// It reads ExitMouseMove, switches DesktopStart off, rewrites a loaded
// item's Duration and keeps flashShown, shownItem and currentItem in the
// show's state.
class FlashItem final : public MediaItemPlayer {
public:
    // Sets the flash timer's period and makes onCheckTimer its handler.
    FlashItem(SlideShowState& state, const FlashItemServices& services, FlashItemWindow& window);
    ~FlashItem();
    FlashItem(const FlashItem&) = delete;
    FlashItem& operator=(const FlashItem&) = delete;

    // The show start's control when the payload carries the control file:
    // hidden, without its menu. Throws FlashClassNotRegistered (and lets it
    // end the main window's creation).
    void createStartupControl();

    // Item `index`, extracted to `memberFile`, in sizing mode `sizeMode`:
    // replaces the control by a fresh one playing the movie in the placed
    // panel. Throws when the control or the movie fails; the item loader
    // then leaves the previous item on screen.
    // (ShowFlashItem.)
    void showItem(int index, const std::filesystem::path& memberFile, int sizeMode) override;

    // The end-of-movie check (FlashTimerTimer): a movie that has stopped, or a control that
    // can no longer tell, brings the next item at once through the slide
    // timer. Never throws.
    void onCheckTimer();

    // Ends the Flash item (CloseAndStopFlash): stops and hides the movie and the panel, releases
    // the movie file and stops the end-of-movie check. The caller repaints.
    void closeMovie();

    // The current control, or none.
    FlashControl* control() { return control_.get(); }

private:
    static bool movieRuns(FlashControl& flash);

    SlideShowState& state_;
    FlashItemServices services_;
    FlashItemWindow& window_;
    std::unique_ptr<FlashControl> control_;
};

}  // namespace kestrel
