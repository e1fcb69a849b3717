// The end of the show: FinishScreenSaver and the window's close handler.

#include <exception>
#include <functional>

#include "platform/windows_version.h"
#include "show/ss_window.h"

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

void TSSWindow::FinishScreenSaver(bool exitRequested) {
    // While a transition runs the password waits: the worker is stopped
    // first and its end calls this again.
    if (exitRequested && !engine_.TransitionRunning.load()) {
        Suspend();
        MainWindow& window = platform_.window;
        if (window.HasScreenSaverComponent() && !window.VerifyPassword()) exitRequested = false;
        Resume();
    }
    if (!exitRequested) return;
    try {
        stopPlayers();
    } catch (const std::exception&) {
        // The show is not closed by this call.
        return;
    }
    if (engine_.TransitionRunning.load()) {
        engine_.TransitionStop = true;
        engine_.TransitionClosing = true;
        return;
    }
    Close();
}

void TSSWindow::stopPlayers() {
    gifAnimation_->StopGif();
    videoItem_->StopVideo();
    // The music player's file stays when it is one of the user's own.
    if (music_) music_->StopMusic();
}

void TSSWindow::Close() {
    FormClose();
    platform_.window.CloseWindow();
}

void TSSWindow::FormClose() {
    if (closed_) return;
    closed_ = true;
    ShowPlatform& p = platform_;

    engine_.TransitionStop = true;
    p.Timer.setEnabled(false);
    Guarded([&] { p.window.HideWindow(); });
    Guarded([&] { FormHide(); });
    p.cursor.SetCursorShown(true);

    Guarded([&] { p.files.remove(GetTempFolder(p.tempFolder) / std::string(kReservedDataFileName)); });
    Guarded([&] { p.window.DestroyScreenSaverComponent(); });

    if (!mode_.PreviewActive) {
        Guarded([&] {
            if (music_ && !PlayMyOwn()) music_->DeleteCurrentMelodyFile();
        });
        if (mode_.MainSaverActive) {
            // After the window has gone: the browser may stay open for long.
            ExitLinkServices services{p.shell, p.localMachine, p.files, p.tempFolder.windowsGeneration()};
            Guarded([&] { OpenExitLink(data_.payload.strings.ExitLink, services); });
        } else {
            Guarded([&] { saveSettings(); });
        }
    }

    if (mode_.MainSaverActive) {
        Guarded([&] { freeShowObjects(); });
        // With a transition still running its end shows the banner.
        if (!mode_.PreviewActive && !engine_.TransitionRunning.load()) DisplayExitBanner();
    }
}

void TSSWindow::saveSettings() {
    if (!configurationRead_) return;
    if (ConfigBoxView* box = platform_.window.ConfigBox()) box->CollectSettings(data_);
    WriteSettings(platform_.currentUser, data_.header(), data_.payload.strings, data_.extras);
}

void TSSWindow::freeShowObjects() {
    // Not the transition worker's pictures: it draws from its own copies.
    data_.background.BackgroundBitmap = Bitmap32();
    data_.background.BackgroundPicture.reset();
    data_.logo.reset();
    ItemDisplayState& display = itemLoader_->state();
    display.GifBase = Bitmap32();
    if (display.PictureHeld) {
        display.ItemBitmap = Bitmap32();
        display.ItemMask.reset();
        display.PictureHeld = false;
    }
    if (DualMonitor) {
        // Nothing may draw on the second monitor's display once it is gone.
        if (display.TargetBitmap == SecondImage) display.TargetBitmap = nullptr;
        SecondImage = nullptr;
        SecondForm.reset();
    }
    data_.payload.items.clear();
}

void TSSWindow::DisplayExitBanner() {
    // Also called by the transition's end after a deferred finish, which a
    // refused password may have kept from closing the window: only a closed
    // window shows it. The banner itself shows at most once.
    if (!closed_) return;
    Guarded([&] { exitBanner_->DisplayExitBanner(mode_.PreviewActive); });
}

}  // namespace kestrel
