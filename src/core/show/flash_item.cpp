#include "show/flash_item.h"

#include "show/flash_movie_size.h"
#include "show/media_panel.h"
#include "show/slide_timer.h"

namespace kestrel {

FlashItem::FlashItem(SlideShowState& state, const FlashItemServices& services, FlashItemWindow& window)
    : state_(state), services_(services), window_(window) {
    services_.flashTimer.setInterval(kFlashTimerInterval);
    services_.flashTimer.setOnTimer([this] { onCheckTimer(); });
}

FlashItem::~FlashItem() { services_.flashTimer.setOnTimer(nullptr); }

void FlashItem::createStartupControl() {
    control_.reset();
    control_ = services_.factory.createFlashControl();
    control_->setVisible(false);
    control_->setMenu(false);
}

void FlashItem::showItem(int index, const std::filesystem::path& memberFile, int sizeMode) {
    if (control_) {
        control_->stop();
        control_.reset();
    }
    control_ = services_.factory.createFlashControl();
    FlashControl& flash = *control_;
    // No context menu: a right click on the movie does nothing.
    flash.setMenu(false);
    flash.setVisible(true);
    flash.setMovie(memberFile);

    // With mouse movement ending the show, the movie must not swallow the
    // mouse: a disabled panel passes no input to it.
    if (state_.data.header().ExitMouseMove) services_.mediaPanel.setEnabled(false);

    MovieSize size = ReadMovieSize(flash.movie());
    PlaceMediaPanel(services_.mediaPanel, sizeMode, Rect::FromSize(size.width, size.height),
                    services_.screen.primaryBounds(), services_.random);

    flash.setBounds(PanelClientRect(services_.mediaPanel));
    services_.mediaPanel.setVisible(true);
    state_.flashShown = true;

    FlashTiming timing{true, 0};
    if (index >= 0 && static_cast<size_t>(index) < state_.data.payload.items.size()) {
        ItemRecord& item = state_.data.payload.items[static_cast<size_t>(index)];
        timing = FlashItemTiming(item.Duration);
        item.Duration = timing.duration;
    }
    if (timing.watchMovieEnd) services_.flashTimer.setEnabled(true);

    state_.shownItem = -1;
    state_.currentItem = index;
    state_.data.header().DesktopStart = false;
    flash.play();
}

void FlashItem::onCheckTimer() {
    if (!state_.flashShown || !control_ || movieRuns(*control_)) return;
    services_.slideTimer.setInterval(kAdvanceAtOnce);
    services_.slideTimer.setEnabled(true);
    window_.repaintDisplays();
}

bool FlashItem::movieRuns(FlashControl& flash) {
    try {
        return flash.isPlaying();
    } catch (const FlashError&) {
        // A control that cannot say whether it plays shows nothing worth
        // waiting a day for: the item ends as if the movie had stopped.
        return false;
    }
}

void FlashItem::closeMovie() {
    if (control_) {
        FlashControl& flash = *control_;
        flash.stop();
        flash.setPlaying(false);
        flash.setVisible(false);
        services_.mediaPanel.setVisible(false);
        flash.setMovie(std::filesystem::path(kNoMovie));
    } else {
        services_.mediaPanel.setVisible(false);
    }
    state_.flashShown = false;
    services_.flashTimer.setEnabled(false);
}

}  // namespace kestrel
