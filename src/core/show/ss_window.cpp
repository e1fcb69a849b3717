/*
 * Builds the show's main window logic and routes platform events and unit callbacks through it.
 * The constructor creates the transition engine, the Links adapter and each unit, handing them
 * references to the window's shared data, sequence state and flags, then points the three platform
 * timers at the window and its units. FormCreate picks the preview, the show or the configuration
 * start. showStart reads the payload and sets up the wallpaper, presentation panel, input hook and
 * second monitor before starting music and the slide timer. nextPicture_ is shared: prefetchItem
 * starts it, the item loader takes it, and Links drops it once a load or a mismatched tick has
 * made it stale.
 */
#include "show/ss_window.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "show/preview_image.h"

namespace kestrel {

// Every unit's callbacks, onto the window and the other units.
class TSSWindow::Links final : public SlideShowWindow,
                               public ReadDataWindow,
                               public ItemLoaderWindow,
                               public ItemMediaBranches,
                               public FlashItemWindow,
                               public VideoItemWindow,
                               public WallpaperWindow,
                               public InputHookWindow,
                               public PresentationWindow {
public:
    // Links holds only a reference to the window and owns nothing, so every call reads the
    // window's current fields and units.
    explicit Links(TSSWindow& window) : w_(window) {}

    // Slide timer and input hook.
    void FinishScreenSaver(bool exitRequested) override { w_.FinishScreenSaver(exitRequested); }
    void StopItem() override { w_.stopItem(); }
    // The loader gets &nextPicture_ in its context, so it can take a ready picture during this
    // call; only what is left afterwards is dropped.
    void LoadImage(int index, bool desktopStart) override {
        w_.itemLoader_->LoadImage(index, desktopStart);
        // What was decoded ahead was for this load or is stale now.
        w_.nextPicture_.drop();
    }
    // Example: a picture is being decoded for item 4 and item 5 is asked for; it is dropped,
    // decoding(5) is false, and the caller loads item 5 the ordinary way.
    bool DecodingAhead(int index) override {
        // A guess that turned out wrong is dropped: the tick loads as usual.
        if (w_.nextPicture_.item() != index) w_.nextPicture_.drop();
        return w_.nextPicture_.decoding(index);
    }
    void PrefetchItem(int index) override { w_.prefetchItem(index); }
    void LoadPreviewImage() override { w_.LoadPreviewImage(); }
    void AnimateGif() override { w_.gifAnimation_->AnimateGif(); }
    void DisplayExitBanner() override { w_.DisplayExitBanner(); }
    bool VideoPlaying() const override { return w_.VideoPlaying; }
    int CurrentItem() const override { return w_.CurrentItem; }
    void SetCurrentImageAsWallpaper() override { w_.setCurrentImageAsWallpaper(); }
    void ShowPresPanel() override { w_.presentation_.ShowPresPanel(); }
    Rect PresPanelBounds() const override { return w_.presentation_.PresPanelBounds(); }
    void ActNextExecute() override { w_.presentation_.ActNextExecute(); }

    // Presentation bar.
    void ChooseNextCounter() override { w_.slideTimer_.ChooseNextCounter(); }
    // HideWindow does not run FormHide, so it is called here to take the input hook out.
    void HideMainForm() override {
        w_.platform_.window.HideWindow();
        w_.FormHide();
    }
    void CloseMainForm() override { w_.Close(); }

    // Payload read.
    void SetTitle(std::string_view title) override { w_.platform_.window.SetTitle(title); }
    // ConfigBox is nullptr outside the configuration mode, so these three calls do nothing in a
    // show or the preview.
    void LoadBanner(const ShowData& data) override {
        if (ConfigBoxView* box = w_.platform_.window.ConfigBox()) box->LoadBanner(data);
    }
    void RenameControls() override {
        if (ConfigBoxView* box = w_.platform_.window.ConfigBox()) box->RenameControls(w_.textTable_);
    }
    void ApplySettingsToControls(const ShowData& data) override {
        if (ConfigBoxView* box = w_.platform_.window.ConfigBox()) box->ShowSettings(data);
    }
    void PrepareMelodies(ShowData& data) override {
        ShowPlatform& p = w_.platform_;
        // A second read replaces the music of the first; the old object
        // takes its report handler off the player as it goes.
        w_.music_.reset();
        // Resetting first means the old object is gone before the new one is built on the same
        // SndPlay and EnterSndPlay players, so the two never exist together.
        w_.music_ = std::make_unique<Music>(MusicSources::From(data.payload, data.programFile, data.OwnPlaylist),
                                            MusicSettings::From(data.header()), p.random, p.tempFolder, p.SndPlay,
                                            p.EnterSndPlay);
        w_.music_->PrepareMelodies();
    }
    void RequestQuit() override { w_.platform_.window.RequestQuit(); }

    // Item loader.
    int ClientWidth() const override { return w_.platform_.Image32.bitmap().width(); }
    int ClientHeight() const override { return w_.platform_.Image32.bitmap().height(); }
    int dpi() const override { return w_.platform_.window.dpi(); }
    void StopGif() override { w_.gifAnimation_->StopGif(); }
    Bitmap32 LoadGif(const std::filesystem::path& gifFile, const GifFrames& frames) override {
        return w_.gifAnimation_->LoadGif(gifFile, frames);
    }
    void LoadEnterSound(int index) override {
        // No enter sound plays in the preview or when no music object was made.
        if (w_.music_ && !w_.mode_.PreviewActive) w_.music_->LoadEnterSound(index);
    }
    void StartTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime, int steps,
                         std::function<void()> onComplete) override {
        w_.engine_.StartTransition(target, frame, effectNo, frameTime, steps, std::move(onComplete));
    }
    void RestartTimer() override { w_.RestartTimer(); }
    void ShowFlashItem(int index, const std::filesystem::path& memberFile, int sizeMode) override {
        w_.flashItem_->ShowFlashItem(index, memberFile, sizeMode);
    }
    void ShowVideoItem(int index, const std::filesystem::path& memberFile, int sizeMode) override {
        w_.videoItem_->ShowVideoItem(index, memberFile, sizeMode);
    }

    // Flash and video items: the item loader has already put the frame with
    // the logo on the displays before it hands a movie over.
    void ShowMediaFrame() override {}
    void RepaintDisplays() override {
        // The second display is repainted only when a second monitor is in use and its form
        // exists.
        w_.platform_.Image32.repaint();
        if (w_.DualMonitor && w_.SecondImage) w_.SecondImage->repaint();
    }

    // Wallpaper.
    void DrawDisplayText(int x, int y, std::string_view text) override {
        DisplaySurface& display = w_.platform_.Image32;
        DrawCanvasText(display.bitmap(), w_.platform_.text, x, y, text);
        display.repaint();
        // A GIF's next frame covers the text again, as it covers the rest.
        w_.gifAnimation_->displayWritten();
    }

private:
    TSSWindow& w_;
};

// links_ is declared before slideTimer_, inputHook_ and presentation_, so it is already built when
// their initializers take *links_; the remaining units are made in the body.
TSSWindow::TSSWindow(ShowPlatform& platform, ShowModeFlags& mode)
    : platform_(platform),
      mode_(mode),
      engine_(platform.invoker, platform.clock, platform.transitionRandom),
      links_(std::make_unique<Links>(*this)),
      slideTimer_(SlideShowContext{data_.payload.header, data_.payload.items, data_.payload.strings.Effect, mode_,
                                   engine_.TransitionRunning, engine_.TransitionStop, sequence_, platform.random,
                                   platform.Timer},
                  *links_),
      inputHook_(InputHookContext{data_.payload.header, data_.payload.strings.F1Link, data_.payload.strings.ExitLink,
                                  mode_, platform.screen, platform.cursor},
                 *links_),
      presentation_(
          PresentationContext{platform.bar, platform.Timer, platform.PresPanelHideTimer, mode_, sequence_,
                              engine_.TransitionRunning, engine_.TransitionStop, engine_.TransitionSkip,
                              platform.screen, platform.cursor, platform.clock, platform.shell, platform.files},
          *links_) {
    PayloadHeader& header = data_.payload.header;
    // The loader receives *this as the item window state it writes (FirstPicture, ShownItem,
    // CurrentItem, FlashShown); its own display state is then handed to the GIF unit, so the GIF
    // unit must be made after it.
    itemLoader_ = std::make_unique<ItemLoader>(
        ItemLoaderContext{header, data_.payload.items, data_.payload.masks, data_.payload.enterSounds,
                          data_.payload.strings.Effect, memberFiles_, data_.background, data_.logo, platform.Image32,
                          DualMonitor, SecondImage, platform.pictures, platform.text, platform.systemColors,
                          platform.random, platform.desktop, &nextPicture_},
        *this, *links_, *links_);
    ItemDisplayState& display = itemLoader_->state();
    gifAnimation_ = std::make_unique<GifAnimation>(GifAnimationContext{platform.GifTimer, display.GifBase,
                                                                       display.ItemRect, display.TargetBitmap, header,
                                                                       platform.systemColors, platform.clock});
    // The Flash and video units get the window's FlashShown, VideoPlaying, ShownItem and
    // CurrentItem fields, which they keep up to date while their items play.
    flashItem_ = std::make_unique<FlashItem>(
        FlashItemContext{header, data_.payload.items, platform.PanelDisplay, platform.screen, platform.random,
                         platform.Timer, platform.FlashTimer, platform.flash, FlashShown, ShownItem, CurrentItem},
        *links_);
    videoItem_ = std::make_unique<VideoItem>(
        VideoItemContext{header, platform.MPlay, platform.PanelDisplay, platform.screen, platform.random,
                         platform.Timer, platform.taskbar, platform.files, VideoPlaying, ShownItem, CurrentItem},
        *links_);
    exitBanner_ = std::make_unique<ExitBanner>(
        ExitBannerContext{header, data_.payload.strings, platform.files, platform.tempFolder, platform.pictures,
                          platform.screen, platform.shell},
        platform.exitBanner);

    // The lambdas capture this; the destructor clears them, so no timer keeps a handler that
    // refers to a destroyed window.
    platform_.Timer.setOnTimer([this] { TimerTimer(); });
    platform_.GifTimer.setOnTimer([this] { gifAnimation_->GifTimerTimer(); });
    platform_.PresPanelHideTimer.setOnTimer([this] { presentation_.PresPanelHideTimerTimer(); });
}

TSSWindow::~TSSWindow() {
    // The worker must not outlive what it paints: stop it, and let the
    // engine wait for it before the units go.
    engine_.TransitionStop = true;
    // TransitionClosing is set together with TransitionStop, so the engine knows the window is
    // going and does not only skip the current transition.
    engine_.TransitionClosing = true;
    platform_.Timer.setOnTimer(nullptr);
    platform_.GifTimer.setOnTimer(nullptr);
    platform_.PresPanelHideTimer.setOnTimer(nullptr);
}

bool TSSWindow::ReadData(bool fromConfigBox) {
    ShowPlatform& p = platform_;
    ReadDataServices services{p.files,        p.currentUser, p.tempFolder, p.pictures, p.random, p.desktop,
                              p.systemColors, p.screen,      p.shell,      p.cursor,   mode_,    textTable_};
    bool read = kestrel::ReadData(fromConfigBox, data_, services, *links_);
    // memberFiles_ is rebuilt whatever the read returned, from the program file, the payload size
    // and the temp folder the read left in data_.
    memberFiles_ = MemberFiles{data_.programFile, data_.payload.fileSize, data_.tempFolder};
    return read;
}

bool TSSWindow::ScreenSaverConfigBoxActive() {
    // The result is kept because closing the box saves settings only after a successful read.
    configurationRead_ = ReadData(true);
    return configurationRead_;
}

bool TSSWindow::PlayMyOwn() {
    // In the configuration box the radio's live state wins over the stored choice.
    if (ConfigBoxView* box = platform_.window.ConfigBox()) return box->PlayMyOwnChecked();
    return data_.extras.UseCustomPlaylist;
}

void TSSWindow::FormCreate() {
    // Only the mode start is guarded; hot keys are registered even after an error was shown, but
    // not when FlashClassNotRegistered is thrown on.
    try {
        if (mode_.PreviewActive) {
            previewStart();
        } else if (mode_.MainSaverActive) {
            showStart();
        } else {
            configurationStart();
        }
    } catch (const FlashClassNotRegistered&) {
        // The window is not made: the entry point installs the control.
        throw;
    } catch (const std::exception& error) {
        platform_.shell.messageBox(error.what(), data_.title, MessageIcon::Error);
    }
    platform_.window.RegisterHotKeys();
}

void TSSWindow::showStart() {
    FirstPicture = true;
    // The platform seeds the random source when it makes it.
    if (!ReadData(false)) return;
    ShowPlatform& p = platform_;
    const PayloadHeader& header = data_.header();
    p.window.SetColor(data_.windowColor);
    wallpaper_ = std::make_unique<Wallpaper>(
        WallpaperContext{header, data_.payload.items, ShownItem, data_.programFile,
                         PayloadStart(header, data_.payload.fileSize), p.tempFolder, p.files, p.pictures, p.currentUser,
                         p.wallpaper, p.shell, data_.title},
        *links_);
    if (mode_.PresentationMode) {
        // The quit takes effect in the message loop; the show still starts.
        if (!header.PresentationAllowed) p.window.RequestQuit();
        presentation_.PreparePresPanel();
    }
    // A startup Flash control is made only when the payload gives it a size.
    if (header.FlashControlSize > 0) flashItem_->CreateStartupControl();
    p.window.InstallInputHook();

    std::vector<Rect> monitors = p.screen.monitors();
    // Only monitors[1] gets a form, so with three or more monitors only the second is covered.
    DualMonitor = monitors.size() > 1 && !header.DisableTwoMonitors;
    if (DualMonitor) {
        SecondForm = p.window.CreateSecondForm(monitors[1]);
        SecondImage = &SecondForm->image();
    }

    // music_ is null when the read made no music, and then the show runs silent.
    if (music_) music_->StartMusic();
    // The slide timer starts last, once DualMonitor and SecondImage have their values.
    slideTimer_.StartShow();
}

void TSSWindow::previewStart() {
    FirstPicture = true;
    // The preview always gets a black window before its picture is loaded.
    platform_.window.SetColor(kColorBlack);
    LoadPreviewImage();
}

void TSSWindow::configurationStart() {
    // The payload and the settings were read when the box was activated.
    if (ConfigBoxView* box = platform_.window.ConfigBox())
        box->StartConfiguration(ConfigurationStartAdjustments(data_.header()));
}

void TSSWindow::LoadPreviewImage() {
    std::optional<Bitmap32> picture = kestrel::LoadPreviewImage(
        platform_.files.ownPath(), GetTempFolder(platform_.tempFolder), platform_.pictures, platform_.files);
    // With no picture, a null pointer is passed and the window shows black.
    platform_.window.ShowPreviewPicture(picture ? &*picture : nullptr);
}

void TSSWindow::FormShow() { inputHook_.SaveCursorPos(); }

void TSSWindow::FormHide() { platform_.window.RemoveInputHook(); }

void TSSWindow::FormDestroy() {
    platform_.window.UnregisterHotKeys();
    textTable_.FreeTextTable();
}

void TSSWindow::Suspend() {
    // The flag is set before the timer stops, and Resume starts the timer before clearing it.
    mode_.ShowSuspended = true;
    platform_.Timer.setEnabled(false);
}

void TSSWindow::Resume() {
    platform_.Timer.setEnabled(true);
    mode_.ShowSuspended = false;
}

void TSSWindow::DeactivateScrSaver(const InputEvent& input) {
    // The hook is in only while a show runs; input that arrives after the
    // window has closed finds nothing to end.
    if (closed_ || !mode_.MainSaverActive) return;
    inputHook_.DeactivateScrSaver(input);
}

void TSSWindow::RestartTimer() {
    // The slide timer is re-armed first, then the presentation unit is told the transition has
    // ended.
    slideTimer_.RestartTimer();
    presentation_.TransitionEnded();
}

void TSSWindow::ApplicationEventsMinimize() { presentation_.ApplicationEventsMinimize(); }

void TSSWindow::stopItem() {
    gifAnimation_->StopGif();
    // A Flash movie is closed only when one is shown, and the displays are repainted to clear it.
    if (FlashShown) {
        flashItem_->CloseAndStopFlash();
        links_->RepaintDisplays();
    }
}

void TSSWindow::prefetchItem(int index) {
    // Any earlier prefetch is dropped first, so at most one decode is pending; with no worker
    // decoder nothing is decoded ahead.
    nextPicture_.drop();
    if (!platform_.workerDecoder) return;
    // Still pictures only: a GIF is read whole with its frames, and movies
    // go to their players.
    std::optional<ReadyPicturePlan> plan = itemLoader_->PlanReadyPicture(index);
    // PlanReadyPicture yields nothing for a GIF or a movie, and then nothing starts.
    if (plan) nextPicture_.start(memberFiles_, std::move(*plan), platform_.workerDecoder);
}

void TSSWindow::setCurrentImageAsWallpaper() {
    // wallpaper_ exists only after showStart got past the payload read, so elsewhere this does
    // nothing.
    if (wallpaper_) wallpaper_->SetCurrentImageAsWallpaper();
}

}  // namespace kestrel
