#include "show/show.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "gfx/stretch.h"
#include "show/monitor_change.h"
#include "show/preview_image.h"

namespace kestrel {

Show::Show(ShowPlatform& platform, ShowModeFlags& mode)
    : platform_(platform),
      mode_(mode),
      engine_(platform.runtime.invoker, platform.runtime.clock, platform.runtime.transitionRandom),
      slideTimer_(state_, SlideTimerServices{mode_, engine_, platform.runtime.random, platform.timers.slide}, *this),
      presentation_(PresentationContext{platform.displays.bar, platform.timers.slide, platform.timers.barHide, mode_,
                                        state_.sequence, engine_, platform.system.screen, platform.system.cursor,
                                        platform.runtime.clock, platform.system.shell, platform.system.files},
                    *this),
      inputHook_(state_, InputHookServices{mode_, platform.system.screen, platform.system.cursor}, *this,
                 presentation_),
      gifAnimation_(state_,
                    GifAnimationServices{platform.timers.gif, platform.system.systemColors, platform.runtime.clock}),
      flashItem_(state_,
                 FlashItemServices{platform.displays.mediaPanel, platform.system.screen, platform.runtime.random,
                                   platform.timers.slide, platform.timers.flash, platform.players.flash},
                 *this),
      videoItem_(state_, VideoItemServices{platform.players.video, platform.displays.mediaPanel, platform.system.screen,
                                           platform.runtime.random, platform.timers.slide, platform.system.taskbar,
                                           platform.system.files}),
      itemLoader_(state_,
                  ItemLoaderServices{platform.displays.primary, platform.imaging.pictures, platform.imaging.text,
                                     platform.system.systemColors, platform.runtime.random, platform.system.desktop,
                                     &nextPicture_},
                  *this, ItemPlayers{gifAnimation_, flashItem_, videoItem_}),
      exitBanner_(ExitBannerContext{state_.data.header(), state_.data.payload.strings, platform.system.files,
                                    platform.system.tempFolder, platform.imaging.pictures, platform.system.screen,
                                    platform.system.shell},
                  platform.displays.exitBanner),
      wallpaper_(state_,
                 WallpaperServices{platform.system.tempFolder, platform.system.files, platform.imaging.pictures,
                                   platform.system.currentUser, platform.system.wallpaper, platform.system.shell},
                 *this) {
    platform_.timers.slide.setOnTimer([this] { onSlideTimer(); });
    platform_.timers.gif.setOnTimer([this] { gifAnimation_.onTimer(); });
    platform_.timers.barHide.setOnTimer([this] { presentation_.onPanelHideTimer(); });
}

Show::~Show() {
    // The worker must not outlive what it paints: stop it, and let the
    // engine wait for it before the state goes.
    engine_.stopRequested = true;
    engine_.closing = true;
    platform_.timers.slide.setOnTimer(nullptr);
    platform_.timers.gif.setOnTimer(nullptr);
    platform_.timers.barHide.setOnTimer(nullptr);
}

bool Show::readData(bool fromConfigBox) {
    ShowSystem& system = platform_.system;
    ReadDataServices services{system.files,
                              system.currentUser,
                              system.tempFolder,
                              platform_.imaging.pictures,
                              platform_.runtime.random,
                              system.desktop,
                              system.systemColors,
                              system.screen,
                              system.shell,
                              system.cursor,
                              mode_,
                              textTable_};
    ShowData& data = state_.data;
    bool read = ReadData(fromConfigBox, data, services, *this);
    state_.memberFiles = MemberFiles{data.programFile, data.payload.fileSize, data.tempFolder};
    return read;
}

bool Show::readForConfigBox() {
    configurationRead_ = readData(true);
    return configurationRead_;
}

bool Show::playsOwnPlaylist() {
    if (ConfigBoxView* box = platform_.window.configBox()) return box->playMyOwnChecked();
    return state_.data.extras.UseCustomPlaylist;
}

void Show::start() {
    try {
        if (mode_.previewActive) {
            previewStart();
        } else if (mode_.mainSaverActive) {
            showStart();
        } else {
            configurationStart();
        }
    } catch (const FlashClassNotRegistered&) {
        // The window is not made: the entry point installs the control.
        throw;
    } catch (const std::exception& error) {
        platform_.system.shell.messageBox(error.what(), state_.data.title, MessageIcon::Error);
    }
    platform_.window.registerHotKeys();
}

void Show::showStart() {
    state_.firstPicture = true;
    // The platform seeds the random source when it makes it.
    if (!readData(false)) return;
    MainWindow& window = platform_.window;
    const PayloadHeader& header = state_.data.header();
    window.setColor(state_.data.windowColor);
    if (mode_.presentationMode) {
        // The quit takes effect in the message loop; the show still starts.
        if (!header.PresentationAllowed) window.requestQuit();
        presentation_.preparePanel();
    }
    if (header.FlashControlSize > 0) flashItem_.createStartupControl();
    window.installInputHook();

    // The other monitors are covered at once, in the window colour; their
    // pictures are made once the primary monitor shows the first one.
    Screen& screen = platform_.system.screen;
    primaryMonitor_ = screen.primaryBounds();
    coverOtherMonitors(PlanMonitorChange(primaryMonitor_, {}, screen.monitors()).added);
    state_.otherMonitorsWaiting = !state_.data.header().DisableTwoMonitors && !coveredMonitors_.empty();

    if (music_) music_->startMusic();
    slideTimer_.start();
}

void Show::coverOtherMonitors(const std::vector<Rect>& monitors) {
    const PayloadHeader& header = state_.data.header();
    // The desktop is read before a window covers it: a desktop background,
    // or a show that starts from the desktop, takes each monitor's own.
    const bool readDesktop = !header.DisableTwoMonitors && (header.BackDesktop || header.DesktopStart);
    std::vector<CoveredMonitor> uncovered(monitors.size());
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Rect& monitor = monitors[i];
        uncovered[i].bounds = monitor;
        if (!readDesktop) continue;
        Bitmap32 desktop(monitor.width(), monitor.height());
        desktop.clear(MakePixel(0, 0, 0));
        platform_.system.desktop.captureDesktopAt(desktop, {monitor.left, monitor.top});
        uncovered[i].desktop = std::move(desktop);
        uncovered[i].desktopFirst = header.DesktopStart;
    }
    for (CoveredMonitor& entry : uncovered) {
        entry.cover = platform_.window.createMonitorCover(entry.bounds, state_.data.windowColor);
        coveredMonitors_.push_back(std::move(entry));
    }
}

void Show::makePictureForms(bool withFirstPicture) {
    const PayloadHeader& header = state_.data.header();
    if (header.DisableTwoMonitors) return;
    std::vector<CoveredMonitor*> made;
    for (CoveredMonitor& covered : coveredMonitors_) {
        if (covered.form) continue;
        const Rect& monitor = covered.bounds;
        try {
            covered.form = platform_.window.createSecondForm(monitor);
        } catch (const std::exception&) {
            // The monitor stays covered blank; the next change of the
            // monitors tries again.
            continue;
        }
        Bitmap32 background(monitor.width(), monitor.height());
        PaintMonitorBackground(background, covered.desktop ? &*covered.desktop : nullptr, header,
                               platform_.system.systemColors, state_.data.background.BackgroundPicture);
        DisplaySurface& display = covered.form->display();
        const Bitmap32& shown = covered.desktopFirst && covered.desktop ? *covered.desktop : background;
        display.bitmap().copyFrom(shown, shown.bounds(), 0, 0);
        state_.otherMonitors.push_back({monitor, &display, std::move(background)});
        made.push_back(&covered);
    }
    if (withFirstPicture) itemLoader_.showFirstPictureOnOtherMonitors();
    // Each form comes over its cover with its picture in place; the cover
    // then goes.
    for (CoveredMonitor* covered : made) {
        covered->form->show();
        covered->cover.reset();
        covered->desktop.reset();
    }
}

void Show::onDisplayChange() {
    // The preview lives in another program's window, and the configuration
    // box covers nothing.
    if (closed_ || !mode_.mainSaverActive || mode_.previewActive) return;
    std::vector<Rect> covered;
    for (const CoveredMonitor& monitor : coveredMonitors_) covered.push_back(monitor.bounds);
    const MonitorChange change = PlanMonitorChange(primaryMonitor_, covered, platform_.system.screen.monitors());
    if (change.primary) followPrimaryMonitor(*change.primary);
    for (size_t k = change.gone.size(); k-- > 0;) uncoverMonitor(change.gone[k]);
    releaseRetiredForms();
    coverOtherMonitors(change.added);
    // Before the first picture the forms wait for it; after it, a new
    // monitor shows its background until its turn comes.
    if (!state_.otherMonitorsWaiting) makePictureForms(false);
}

void Show::uncoverMonitor(size_t position) {
    CoveredMonitor& covered = coveredMonitors_[position];
    if (covered.form) {
        ItemDisplay& display = state_.display;
        DisplaySurface* surface = &covered.form->display();
        auto other = std::find_if(state_.otherMonitors.begin(), state_.otherMonitors.end(),
                                  [&](const MonitorDisplay& m) { return m.surface == surface; });
        if (other != state_.otherMonitors.end()) {
            const int monitor = 1 + static_cast<int>(other - state_.otherMonitors.begin());
            // The turn goes on from the monitor before a gone one.
            if (display.monitor >= monitor) --display.monitor;
            state_.otherMonitors.erase(other);
        }
        // Nothing draws there any more: a GIF stops animating on it, and a
        // transition on it paints a window that is hidden until it ends.
        if (display.target == surface) display.target = nullptr;
        retiredForms_.push_back(std::move(covered.form));
    }
    coveredMonitors_.erase(coveredMonitors_.begin() + static_cast<std::ptrdiff_t>(position));
}

void Show::followPrimaryMonitor(const Rect& monitor) {
    primaryMonitor_ = monitor;
    DisplaySurface& primary = platform_.displays.primary;
    // Until the next picture, which is composed at the new size, the display
    // shows its last frame stretched to it.
    const Bitmap32 shown = primary.bitmap().clone();
    platform_.window.followPrimaryMonitor(monitor);
    if (!shown.isEmpty() && !primary.bitmap().isEmpty()) StretchCopy(primary.bitmap(), shown);
    primary.repaint();
    // A transition on the primary monitor paints at the old size: its end
    // paints the display again.
    repaintPrimaryAfterTransition_ = engine_.running.load();

    // The frames' background at the new size: a desktop background is the
    // desktop read at the start (the show covers it now), stretched.
    const PayloadHeader& header = state_.data.header();
    BackgroundImages& images = state_.data.background;
    Bitmap32 background(monitor.width(), monitor.height());
    if (header.BackDesktop)
        StretchCopy(background, images.BackgroundBitmap);
    else
        RepaintMonitorBackground(background, header, platform_.system.systemColors, images.BackgroundPicture);
    images.BackgroundBitmap = std::move(background);
    if (mode_.presentationMode) presentation_.placePanel();
}

void Show::releaseRetiredForms() {
    if (!engine_.running.load()) retiredForms_.clear();
}

void Show::previewStart() {
    state_.firstPicture = true;
    platform_.window.setColor(kColorBlack);
    showPreviewPicture();
}

void Show::configurationStart() {
    // The payload and the settings were read when the box was activated.
    if (ConfigBoxView* box = platform_.window.configBox())
        box->startConfiguration(ConfigurationStartAdjustments(state_.data.header()));
}

void Show::showPreviewPicture() {
    ShowSystem& system = platform_.system;
    std::optional<Bitmap32> picture = kestrel::LoadPreviewImage(
        system.files.ownPath(), GetTempFolder(system.tempFolder), platform_.imaging.pictures, system.files);
    platform_.window.showPreviewPicture(picture ? &*picture : nullptr);
}

void Show::shown() {
    inputHook_.saveCursorPos();
    if (!state_.otherMonitorsWaiting || closed_) return;
    // The primary monitor shows the first item: the other monitors' pictures
    // are made now, off the path to it, and the next picture, which goes to
    // one of them, is read ahead for its size.
    state_.otherMonitorsWaiting = false;
    makePictureForms(true);
    slideTimer_.prefetchNext();
}

void Show::hidden() { platform_.window.removeInputHook(); }

void Show::destroyed() {
    platform_.window.unregisterHotKeys();
    textTable_.clear();
}

void Show::suspend() {
    mode_.showSuspended = true;
    platform_.timers.slide.setEnabled(false);
}

void Show::resume() {
    platform_.timers.slide.setEnabled(true);
    mode_.showSuspended = false;
}

void Show::onInput(const InputEvent& input) {
    // The hook is in only while a show runs; input that arrives after the
    // window has closed finds nothing to end.
    if (closed_ || !mode_.mainSaverActive) return;
    inputHook_.onInput(input);
}

void Show::onTransitionEnded() {
    releaseRetiredForms();
    if (repaintPrimaryAfterTransition_) platform_.displays.primary.repaint();
    repaintPrimaryAfterTransition_ = false;
    slideTimer_.onTransitionEnded();
    presentation_.onTransitionEnded();
}

void Show::stopItem() {
    gifAnimation_.stopGif();
    if (state_.flashShown) {
        flashItem_.closeMovie();
        repaintDisplays();
    }
}

void Show::showItem(int index, bool desktopStart) {
    itemLoader_.showItem(index, desktopStart);
    // What was decoded ahead was for this load or is stale now.
    nextPicture_.drop();
}

bool Show::decodingAhead(int index) {
    // A guess that turned out wrong is dropped: the tick loads as usual.
    if (nextPicture_.item() != index) nextPicture_.drop();
    return nextPicture_.decoding(index);
}

void Show::prefetchItem(int index) {
    nextPicture_.drop();
    if (!platform_.imaging.workerDecoder || state_.otherMonitorsWaiting) return;
    // Still pictures only: a GIF is read whole with its frames, and movies
    // go to their players.
    std::optional<ReadyPicturePlan> plan = itemLoader_.planReadyPicture(index);
    if (plan) nextPicture_.start(state_.memberFiles, std::move(*plan), platform_.imaging.workerDecoder);
}

void Show::useShownPictureAsWallpaper() { wallpaper_.useShownPictureAsWallpaper(); }

void Show::hideMainForm() {
    platform_.window.hideWindow();
    hidden();
}

void Show::loadBanner(const ShowData& data) {
    if (ConfigBoxView* box = platform_.window.configBox()) box->loadBanner(data);
}

void Show::renameControls() {
    if (ConfigBoxView* box = platform_.window.configBox()) box->renameControls(textTable_);
}

void Show::applySettingsToControls(const ShowData& data) {
    if (ConfigBoxView* box = platform_.window.configBox()) box->showSettings(data);
}

void Show::prepareMelodies(ShowData& data) {
    // A second read replaces the music of the first; the old object takes
    // its report handler off the player as it goes.
    music_.reset();
    ShowPlayers& players = platform_.players;
    music_ = std::make_unique<Music>(MusicSources::From(data.payload, data.programFile, data.ownPlaylist),
                                     MusicSettings::From(data.header()), platform_.runtime.random,
                                     platform_.system.tempFolder, players.music, players.enterSound);
    music_->prepareMelodies();
}

void Show::playEnterSound(int index) {
    if (music_ && !mode_.previewActive) music_->playEnterSound(index);
}

int Show::dpi(int monitor) const {
    if (monitor >= 1 && monitor < state_.pictureMonitorCount()) {
        const DisplaySurface* surface = state_.otherMonitors[static_cast<size_t>(monitor - 1)].surface;
        for (const CoveredMonitor& covered : coveredMonitors_)
            if (covered.form && &covered.form->display() == surface) return covered.form->dpi();
    }
    return platform_.window.dpi();
}

void Show::startTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime, int steps,
                           std::function<void()> onComplete) {
    engine_.start(target, frame, effectNo, frameTime, steps, std::move(onComplete));
}

void Show::repaintDisplays() {
    platform_.displays.primary.repaint();
    for (MonitorDisplay& other : state_.otherMonitors) other.surface->repaint();
}

void Show::drawDisplayText(int x, int y, std::string_view text) {
    DisplaySurface& display = platform_.displays.primary;
    DrawCanvasText(display.bitmap(), platform_.imaging.text, x, y, text);
    display.repaint();
    // A GIF's next frame covers the text again, as it covers the rest.
    gifAnimation_.displayWritten();
}

}  // namespace kestrel
