#include "show/presentation.h"

#include "show/slide_timer.h"

namespace kestrel {

Rect PresPanelRect(const Rect& screen) {
    int left = (screen.width() - kPresPanelWidth) / 2;
    int top = screen.height() - kPresPanelHeight - kPresPanelBottomGap;
    return {left, top, left + kPresPanelWidth, top + kPresPanelHeight};
}

void Presentation::PreparePresPanel() {
    PresentationControls& controls = c_.controls;
    controls.PresPanel.setBounds(PresPanelRect(c_.screen.primaryBounds()));
    controls.PresPanel.setVisible(false);
    controls.ActBack.setEnabled(true);
    controls.ActNext.setEnabled(true);
    controls.ActClose.setEnabled(true);
    syncPlayPause();
}

void Presentation::syncPlayPause() {
    // Exactly one of the two is offered: the one that changes the state.
    c_.controls.ActPlay.setEnabled(!c_.mode.PresentationPlaying);
    c_.controls.ActPause.setEnabled(c_.mode.PresentationPlaying);
}

void Presentation::ShowPresPanel() {
    c_.controls.PresPanel.setVisible(true);
    // Each movement gives the bar a full delay again.
    c_.PresPanelHideTimer.setEnabled(false);
    c_.PresPanelHideTimer.setInterval(kPresPanelHideDelay);
    c_.PresPanelHideTimer.setEnabled(true);
}

void Presentation::PresPanelHideTimerTimer() {
    c_.PresPanelHideTimer.setEnabled(false);
    // The bar stays under a resting cursor until a later movement starts the
    // delay again and it runs out elsewhere.
    Point pos = c_.screen.cursorPos();
    if (PresPanelBounds().contains(pos.x, pos.y)) return;
    c_.controls.PresPanel.setVisible(false);
    c_.cursor.SetCursorShown(false);
}

void Presentation::ActPlayExecute() {
    c_.mode.PresentationPlaying = true;
    syncPlayPause();
    // During a transition its end restarts the slide timer.
    if (c_.TransitionRunning.load()) return;
    c_.timer.setInterval(kAdvanceAtOnce);
    c_.timer.setEnabled(true);
}

void Presentation::ActPauseExecute() {
    c_.mode.PresentationPlaying = false;
    syncPlayPause();
    c_.timer.setEnabled(false);
    advancePending_ = false;
    // A running transition jumps to its end: the new picture shows complete.
    c_.TransitionSkip = true;
}

bool Presentation::skipTransition() {
    if (!c_.TransitionRunning.load()) return false;
    c_.TransitionSkip = true;
    c_.clock.sleep(kSkipWait);
    return c_.TransitionRunning.load();
}

void Presentation::advance(bool transitionRunning) {
    c_.timer.setInterval(kAdvanceAtOnce);
    if (transitionRunning) {
        // A tick now could load the next item before the worker is gone.
        c_.timer.setEnabled(false);
        advancePending_ = true;
        return;
    }
    c_.timer.setEnabled(true);
}

void Presentation::ActNextExecute() {
    bool running = skipTransition();
    // The tick shows the item Counter names; while paused it leaves the
    // timer off again, so the presentation stays paused.
    advance(running);
}

void Presentation::ActBackExecute() {
    bool running = skipTransition();
    // From the item on screen, one step back in sequential order (another
    // item in random and shuffle order, as Next would give).
    c_.sequence.Counter = c_.sequence.PreviousCounter;
    c_.sequence.GoBackwards = true;
    window_.ChooseNextCounter();
    advance(running);
}

void Presentation::ActCloseExecute() {
    // Straight to the clean-up: no password, and the players stop there.
    window_.CloseMainForm();
}

void Presentation::ApplicationEventsMinimize() {
    if (!c_.mode.MainSaverActive) return;
    window_.HideMainForm();
    c_.shell.openDefault(c_.files.ownPath().string(), ShowState::Maximized);
    window_.CloseMainForm();
}

void Presentation::TransitionEnded() {
    if (!advancePending_) return;
    advancePending_ = false;
    if (c_.TransitionStop.load()) return;
    c_.timer.setInterval(kAdvanceAtOnce);
    c_.timer.setEnabled(true);
}

}  // namespace kestrel
