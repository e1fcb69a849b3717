// The end of the show: finish() and the window's clean-up, close().

#include <exception>
#include <functional>

#include "platform/windows_version.h"
#include "show/show.h"

namespace kestrel {

namespace {

// A clean-up step that fails must not stop the window from closing.
void Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

void Show::finish(bool exitRequested) {
    // While a transition runs the password waits: the worker is stopped
    // first and its end calls this again.
    if (exitRequested && !engine_.running.load()) {
        suspend();
        MainWindow& window = platform_.window;
        if (window.hasScreenSaverComponent() && !window.verifyPassword()) exitRequested = false;
        resume();
    }
    if (!exitRequested) return;
    try {
        stopPlayers();
    } catch (const std::exception&) {
        // The show is not closed by this call.
        return;
    }
    if (engine_.running.load()) {
        engine_.stopRequested = true;
        engine_.closing = true;
        return;
    }
    closeWindow();
}

void Show::stopPlayers() {
    gifAnimation_.stopGif();
    videoItem_.stop();
    // The music player's file stays when it is one of the user's own.
    if (music_) music_->stopMusic();
}

void Show::closeWindow() {
    close();
    platform_.window.closeWindow();
}

void Show::close() {
    if (closed_) return;
    closed_ = true;
    MainWindow& window = platform_.window;
    ShowSystem& system = platform_.system;

    engine_.stopRequested = true;
    platform_.timers.slide.setEnabled(false);
    Guarded([&] { window.hideWindow(); });
    Guarded([&] { hidden(); });
    system.cursor.setCursorShown(true);

    Guarded([&] { system.files.remove(GetTempFolder(system.tempFolder) / std::string(kReservedDataFileName)); });
    Guarded([&] { window.destroyScreenSaverComponent(); });

    if (!mode_.previewActive) {
        Guarded([&] {
            if (music_ && !playsOwnPlaylist()) music_->deleteCurrentMelodyFile();
        });
        if (mode_.mainSaverActive) {
            // After the window has gone: the browser may stay open for long.
            ExitLinkServices services{system.shell, system.localMachine, system.files,
                                      system.tempFolder.windowsGeneration()};
            Guarded([&] { OpenExitLink(state_.data.payload.strings.ExitLink, services); });
        } else {
            Guarded([&] { saveSettings(); });
        }
    }

    if (mode_.mainSaverActive) {
        Guarded([&] { freeShowObjects(); });
        // With a transition still running its end shows the banner.
        if (!mode_.previewActive && !engine_.running.load()) showExitBanner();
    }
}

void Show::saveSettings() {
    if (!configurationRead_) return;
    ShowData& data = state_.data;
    if (ConfigBoxView* box = platform_.window.configBox()) box->collectSettings(data);
    WriteSettings(platform_.system.currentUser, data.header(), data.payload.strings, data.extras);
}

void Show::freeShowObjects() {
    // Not the transition worker's pictures: it draws from its own copies.
    ShowData& data = state_.data;
    data.background.BackgroundBitmap = Bitmap32();
    data.background.BackgroundPicture.reset();
    data.logo.reset();
    ItemDisplay& display = state_.display;
    display.gifBase = Bitmap32();
    if (display.pictureHeld) {
        display.itemBitmap = Bitmap32();
        display.itemMask.reset();
        display.pictureHeld = false;
    }
    // Nothing may draw on another monitor's display once it is gone.
    if (display.target != &platform_.displays.primary) display.target = nullptr;
    state_.otherMonitors.clear();
    state_.otherMonitorsWaiting = false;
    for (CoveredMonitor& covered : coveredMonitors_)
        if (covered.form) retiredForms_.push_back(std::move(covered.form));
    coveredMonitors_.clear();
    releaseRetiredForms();
    data.payload.items.clear();
}

void Show::showExitBanner() {
    // Also called by the transition's end after a deferred finish, which a
    // refused password may have kept from closing the window: only a closed
    // window shows it. The banner itself shows at most once.
    if (!closed_) return;
    Guarded([&] { exitBanner_.displayExitBanner(mode_.previewActive); });
}

}  // namespace kestrel
