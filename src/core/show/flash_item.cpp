#include "show/flash_item.h"

#include "show/flash_movie_size.h"
#include "show/media_panel.h"
#include "show/slide_timer.h"

namespace kestrel {

FlashItem::FlashItem(const FlashItemContext& context, FlashItemWindow& window) : c_(context), window_(window) {
    c_.flashTimer.setInterval(kFlashTimerInterval);
    c_.flashTimer.setOnTimer([this] { FlashTimerTimer(); });
}

FlashItem::~FlashItem() { c_.flashTimer.setOnTimer(nullptr); }

void FlashItem::CreateStartupControl() {
    FlashControl_.reset();
    FlashControl_ = c_.factory.createFlashControl();
    FlashControl_->setVisible(false);
    FlashControl_->setMenu(false);
}

void FlashItem::ShowFlashItem(int index, const std::filesystem::path& memberFile, int sizeMode) {
    window_.ShowMediaFrame();

    if (FlashControl_) {
        FlashControl_->Stop();
        FlashControl_.reset();
    }
    FlashControl_ = c_.factory.createFlashControl();
    FlashControl& flash = *FlashControl_;
    // No context menu: a right click on the movie does nothing.
    flash.setMenu(false);
    flash.setVisible(true);
    flash.setMovie(memberFile);

    // With mouse movement ending the show, the movie must not swallow the
    // mouse: a disabled panel passes no input to it.
    if (c_.header.ExitMouseMove) c_.panelDisplay.setEnabled(false);

    MovieSize size = ReadMovieSize(flash.Movie());
    PlaceMediaPanel(c_.panelDisplay, sizeMode, Rect::FromSize(size.width, size.height), c_.screen.primaryBounds(),
                    c_.random);

    flash.setBounds(PanelClientRect(c_.panelDisplay));
    c_.panelDisplay.setVisible(true);
    c_.FlashShown = true;

    FlashTiming timing{true, 0};
    if (index >= 0 && static_cast<size_t>(index) < c_.items.size()) {
        ItemRecord& item = c_.items[static_cast<size_t>(index)];
        timing = FlashItemTiming(item.Duration);
        item.Duration = timing.duration;
    }
    if (timing.watchMovieEnd) c_.flashTimer.setEnabled(true);

    c_.ShownItem = -1;
    c_.CurrentItem = index;
    c_.header.DesktopStart = false;
    flash.Play();
}

void FlashItem::FlashTimerTimer() {
    if (!c_.FlashShown || !FlashControl_ || movieRuns(*FlashControl_)) return;
    c_.timer.setInterval(kAdvanceAtOnce);
    c_.timer.setEnabled(true);
    window_.RepaintDisplays();
}

bool FlashItem::movieRuns(FlashControl& flash) {
    try {
        return flash.IsPlaying();
    } catch (const FlashError&) {
        // A control that cannot say whether it plays shows nothing worth
        // waiting a day for: the item ends as if the movie had stopped.
        return false;
    }
}

void FlashItem::CloseAndStopFlash() {
    if (FlashControl_) {
        FlashControl& flash = *FlashControl_;
        flash.Stop();
        flash.setPlaying(false);
        flash.setVisible(false);
        c_.panelDisplay.setVisible(false);
        flash.setMovie(std::filesystem::path(kNoMovie));
    } else {
        c_.panelDisplay.setVisible(false);
    }
    c_.FlashShown = false;
    c_.flashTimer.setEnabled(false);
}

}  // namespace kestrel
