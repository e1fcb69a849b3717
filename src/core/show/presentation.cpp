#include "show/presentation.h"

#include "show/slide_timer.h"

namespace kestrel {

Rect PresPanelRect(const Rect& screen) {
    int left = (screen.width() - kPresPanelWidth) / 2;
    int top = screen.height() - kPresPanelHeight - kPresPanelBottomGap;
    return {left, top, left + kPresPanelWidth, top + kPresPanelHeight};
}

void Presentation::preparePanel() {
    PresentationControls& controls = context_.controls;
    placePanel();
    controls.panel.setVisible(false);
    controls.back.setEnabled(true);
    controls.next.setEnabled(true);
    controls.close.setEnabled(true);
    syncPlayPause();
}

void Presentation::placePanel() { context_.controls.panel.setBounds(PresPanelRect(context_.screen.primaryBounds())); }

void Presentation::syncPlayPause() {
    // Exactly one of the two is offered: the one that changes the state.
    context_.controls.play.setEnabled(!context_.mode.presentationPlaying);
    context_.controls.pause.setEnabled(context_.mode.presentationPlaying);
}

void Presentation::showPanel() {
    context_.controls.panel.setVisible(true);
    // Each movement gives the bar a full delay again.
    context_.hideTimer.setEnabled(false);
    context_.hideTimer.setInterval(kPresPanelHideDelay);
    context_.hideTimer.setEnabled(true);
}

void Presentation::onPanelHideTimer() {
    context_.hideTimer.setEnabled(false);
    // The bar stays under a resting cursor until a later movement starts the
    // delay again and it runs out elsewhere.
    Point pos = context_.screen.cursorPos();
    if (panelBounds().contains(pos.x, pos.y)) return;
    context_.controls.panel.setVisible(false);
    context_.cursor.setCursorShown(false);
}

void Presentation::play() {
    context_.mode.presentationPlaying = true;
    syncPlayPause();
    // During a transition its end restarts the slide timer.
    if (context_.transitions.running.load()) return;
    context_.timer.setInterval(kAdvanceAtOnce);
    context_.timer.setEnabled(true);
}

void Presentation::pause() {
    context_.mode.presentationPlaying = false;
    syncPlayPause();
    context_.timer.setEnabled(false);
    advancePending_ = false;
    // A running transition jumps to its end: the new picture shows complete.
    context_.transitions.skipRequested = true;
}

bool Presentation::skipTransition() {
    if (!context_.transitions.running.load()) return false;
    context_.transitions.skipRequested = true;
    context_.clock.sleep(kSkipWait);
    return context_.transitions.running.load();
}

void Presentation::advance(bool transitionRunning) {
    context_.timer.setInterval(kAdvanceAtOnce);
    if (transitionRunning) {
        // A tick now could load the next item before the worker is gone.
        context_.timer.setEnabled(false);
        advancePending_ = true;
        return;
    }
    context_.timer.setEnabled(true);
}

void Presentation::next() {
    bool running = skipTransition();
    // The tick shows the item the counter names; while paused it leaves the
    // timer off again, so the presentation stays paused.
    advance(running);
}

void Presentation::back() {
    bool running = skipTransition();
    // From the item on screen, one step back in sequential order (another
    // item in random and shuffle order, as Next would give).
    context_.sequence.counter = context_.sequence.previousCounter;
    context_.sequence.goBackwards = true;
    window_.chooseNextCounter();
    advance(running);
}

void Presentation::close() {
    // Straight to the clean-up: no password, and the players stop there.
    window_.closeMainForm();
}

void Presentation::onMinimized() {
    if (!context_.mode.mainSaverActive) return;
    window_.hideMainForm();
    context_.shell.openDefault(context_.files.ownPath().string(), ShowState::Maximized);
    window_.closeMainForm();
}

void Presentation::onTransitionEnded() {
    if (!advancePending_) return;
    advancePending_ = false;
    if (context_.transitions.stopRequested.load()) return;
    context_.timer.setInterval(kAdvanceAtOnce);
    context_.timer.setEnabled(true);
}

}  // namespace kestrel
