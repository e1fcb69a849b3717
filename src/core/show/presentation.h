#pragma once
// The presentation bar: a small tool bar at the bottom centre of the screen
// with Play, Pause, Back, Next and Close, shown while the mouse moves and
// hidden again five seconds later. A presentation is the show steered by the
// user: Pause holds the slide timer, Next and Back bring an item at once, and
// Close ends the presentation without the show's finishing steps.
//
// Next and Back must not let a new transition start while the old worker
// runs: they ask it to skip to its end and wait a moment. The worker paints
// through the main thread, so it cannot end while the main thread blocks;
// when it still runs after the wait, the advance is left to the end of the
// transition (the slide timer's restart, then onTransitionEnded here) instead
// of to the slide timer, which could tick before the worker is gone.

#include "gfx/rect.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "show/input_hook.h"
#include "show/mode_flags.h"
#include "show/sequencing.h"
#include "trans/engine.h"

namespace kestrel {

inline constexpr int kPresPanelWidth = 193;
inline constexpr int kPresPanelHeight = 41;
// The gap between the bar and the bottom edge of the screen.
inline constexpr int kPresPanelBottomGap = 20;
// How long the bar stays after the last movement that showed it.
inline constexpr int kPresPanelHideDelay = 5000;
// How long Next and Back give a skipped transition to reach its end.
inline constexpr int kSkipWait = 50;

// The bar's place on a screen of `screen`'s size: centred (the half
// truncating), 20 pixels above the bottom edge.
Rect PresPanelRect(const Rect& screen);

// What the bar asks of the main window.
class PresentationWindow {
public:
    virtual ~PresentationWindow() = default;
    // The slide timer's choice of the next item, from SequenceState.
    virtual void chooseNextCounter() = 0;
    // Hides the main form (which removes the input hook).
    virtual void hideMainForm() = 0;
    // Closes the main form, which runs its clean-up.
    virtual void closeMainForm() = 0;
};

// The bar (PresPanel) and its five actions' buttons (ActPlay ... ActClose).
struct PresentationControls {
    Control& panel;
    Control& play;
    Control& pause;
    Control& back;
    Control& next;
    Control& close;
};

// What the bar works on; every member is owned elsewhere.
struct PresentationContext {
    PresentationControls controls;
    Timer& timer;      // the slide timer
    Timer& hideTimer;  // hides the bar after the last movement (PresPanelHideTimer)
    ShowModeFlags& mode;
    SequenceState& sequence;
    // Whether a transition runs or the show stops it; Next, Back and Pause
    // ask it to skip to its end.
    TransitionEngine& transitions;
    Screen& screen;
    CursorVisibility& cursor;
    Clock& clock;
    Shell& shell;
    Files& files;
};

class Presentation final : public InputHookPresentation {
public:
    Presentation(const PresentationContext& context, PresentationWindow& window) : context_(context), window_(window) {}

    // The presentation starts (PreparePresPanel): the bar hidden at its
    // place, Play or Pause enabled as the presentation plays or not, the
    // other actions enabled.
    void preparePanel();
    // The bar at its place at the bottom of the primary monitor, as it is
    // now (after a change of the monitors).
    void placePanel();

    // A movement (ShowPresPanel): the bar shows and hides again
    // kPresPanelHideDelay later.
    void showPanel() override;
    Rect panelBounds() const override { return context_.controls.panel.bounds(); }
    // The hide timer's tick (PresPanelHideTimer): the bar goes with the
    // cursor, unless the cursor rests on it.
    void onPanelHideTimer();

    // The five buttons (ActPlay, ActPause, ActBack, ActNext, ActClose).
    // Play and Pause switch the slide timer on and off; Next and Back bring
    // their item at once; Close closes the main form without the show's
    // finishing steps.
    void play();
    void pause();
    void back();
    void next() override;
    void close();

    // The application was minimised (ApplicationEvents' Minimize): a show
    // gives way to a fresh start of the program, maximised; the
    // configuration box stays.
    void onMinimized();

    // The transition worker has ended (with the slide timer's restart): an
    // advance asked for while it ran comes now, even when paused, unless the
    // show is ending.
    void onTransitionEnded();

private:
    void syncPlayPause();
    // Skips a running transition; true when it still runs after the wait.
    bool skipTransition();
    // The slide timer brings the item the counter names at once, or right
    // after the transition that still runs.
    void advance(bool transitionRunning);

    PresentationContext context_;
    PresentationWindow& window_;
    bool advancePending_ = false;
};

}  // namespace kestrel
