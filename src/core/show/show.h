#pragma once
// Show: the logic of the show's main window. It owns the show's state
// (SlideShowState) and its units (slide timer, input hook, presentation bar,
// item loader, GIF animation, Flash and video items, wallpaper, exit banner,
// music and the transition engine) and wires them: each unit reads and
// changes the state, calls its siblings through their own small interfaces,
// and calls back into the show only for what the show itself decides (ending
// the show, loading an item, repainting the displays). The Windows shell owns
// the real window and forwards its events here: creation, shown, hidden,
// close, destroy, timer ticks, player reports and every queued message.
//
// Life of the window: start() starts the mode (the show, the preview or the
// configuration box); finish() ends a show when an exit condition is met and
// the password (if any) is given; close() cleans up, opens the exit link,
// saves the settings after the configuration box and shows the exit banner.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/color.h"
#include "payload/temp_files.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/desktop_capture.h"
#include "platform/display_surface.h"
#include "platform/files.h"
#include "platform/flash_control.h"
#include "platform/key_value_store.h"
#include "platform/main_thread.h"
#include "platform/media_player.h"
#include "platform/picture_loader.h"
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/system_colors.h"
#include "platform/taskbar.h"
#include "platform/text_renderer.h"
#include "platform/timer.h"
#include "platform/video_player.h"
#include "platform/wallpaper.h"
#include "show/exit_banner.h"
#include "show/first_picture.h"
#include "show/flash_item.h"
#include "show/gif_animation.h"
#include "show/input_hook.h"
#include "show/item_loader.h"
#include "show/lifecycle.h"
#include "show/mode_flags.h"
#include "show/music.h"
#include "show/next_picture.h"
#include "show/presentation.h"
#include "show/read_data.h"
#include "show/sequencing.h"
#include "show/slide_show_state.h"
#include "show/slide_timer.h"
#include "show/text_table.h"
#include "show/video_item.h"
#include "show/wallpaper.h"
#include "trans/engine.h"

namespace kestrel {

// The borderless form that covers a monitor besides the primary one and
// shows pictures there, with its display; freed when the show closes or the
// monitor goes.
class SecondMonitorForm {
public:
    virtual ~SecondMonitorForm() = default;
    // Fills the form (SecondImage), its bitmap the form's size.
    virtual DisplaySurface& display() = 0;
    // The DPI of the monitor the form covers.
    virtual int dpi() const = 0;
    // The form is made hidden: this shows it, above the monitor's cover,
    // painted from what its display holds.
    virtual void show() = 0;
};

// A borderless window in the show's window colour over a monitor that shows
// no pictures, so that nothing of the desktop shows there while the show
// runs; it goes when the show closes or the monitor goes.
class MonitorCover {
public:
    virtual ~MonitorCover() = default;
};

// The configuration box, as far as the main window's life touches it.
class ConfigBoxView {
public:
    virtual ~ConfigBoxView() = default;
    // The banner picture of the payload (errors swallowed).
    virtual void loadBanner(const ShowData& data) = 0;
    virtual void renameControls(const TextTable& texts) = 0;
    // The effective settings shown on the controls.
    virtual void showSettings(const ShowData& data) = 0;
    // Shows the box, playlist controls adjusted, and starts the preview.
    virtual void startConfiguration(const ConfigBoxAdjustments& adjustments) = 0;
    // The controls' values back into the header, the strings and the extras,
    // for the one save when the main window closes.
    virtual void collectSettings(ShowData& data) = 0;
    // rbPlayMyOwn.
    virtual bool playMyOwnChecked() const = 0;
};

// The real window and the host component, as the logic drives them.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual void setColor(Color color) = 0;
    // The window's DPI (96 at a scale of 100 %); the show's pixels are the
    // screen's own.
    virtual int dpi() const = 0;
    // The application title and the window caption.
    virtual void setTitle(std::string_view title) = 0;
    // Hides the window; the logic runs Show::hidden itself.
    virtual void hideWindow() = 0;
    // Destroys the window once Show::close has run; the message loop ends.
    virtual void closeWindow() = 0;
    // The primary monitor has moved or changed its size: the window covers
    // `monitor` (virtual-screen pixels) and the primary display gets a new
    // bitmap of its size (its pixels are then undefined).
    virtual void followPrimaryMonitor(const Rect& monitor) = 0;
    // Posts the quit message: the current handler finishes first.
    virtual void requestQuit() = 0;
    // The application-wide message hook that feeds Show::onInput.
    virtual void installInputHook() = 0;
    virtual void removeInputHook() = 0;
    // PrintScreen (id 1) and Ctrl+Alt+PrintScreen (id 2), held and ignored.
    virtual void registerHotKeys() = 0;
    virtual void unregisterHotKeys() = 0;
    // The preview's picture stretched over the window, or black for none.
    virtual void showPreviewPicture(const Bitmap32* picture) = 0;
    // The host component: whether it is still there, its password check
    // (true when no password is set or it was given), and its destruction,
    // which restores the system keys and the cursor.
    virtual bool hasScreenSaverComponent() const = 0;
    virtual bool verifyPassword() = 0;
    virtual void destroyScreenSaverComponent() = 0;
    // A picture form over `monitor` (virtual-screen pixels), hidden.
    virtual std::unique_ptr<SecondMonitorForm> createSecondForm(const Rect& monitor) = 0;
    // A blank cover over `monitor` in `color`.
    virtual std::unique_ptr<MonitorCover> createMonitorCover(const Rect& monitor, Color color) = 0;
    // The configuration box, or nullptr outside the configuration mode.
    virtual ConfigBoxView* configBox() = 0;
};

// The show's four timers.
struct ShowTimers {
    Timer& slide;    // brings the next item
    Timer& gif;      // paces a GIF item's frames
    Timer& flash;    // checks whether a Flash movie still plays
    Timer& barHide;  // hides the presentation bar again
};

// Where the show draws, and the windows it opens.
struct ShowDisplays {
    DisplaySurface& primary;   // covers the main window
    Control& mediaPanel;       // where Flash movies and videos play
    PresentationControls bar;  // the presentation bar's panel and its five actions
    ExitBannerWindow& exitBanner;
};

// What plays sound and movies.
struct ShowPlayers {
    VideoPlayer& video;
    MediaPlayer& music;
    MediaPlayer& enterSound;
    FlashControlFactory& flash;
};

// The system around the show.
struct ShowSystem {
    Screen& screen;
    CursorVisibility& cursor;
    Files& files;
    Shell& shell;
    KeyValueStore& currentUser;
    KeyValueStore& localMachine;
    TempFolderHost& tempFolder;
    Taskbar& taskbar;
    DesktopWallpaper& wallpaper;
    DesktopCapture& desktop;
    const SystemColorSource& systemColors;
};

// Reading pictures and drawing text.
struct ShowImaging {
    PictureLoader& pictures;
    TextRenderer& text;
    // Decodes a picture file's bytes on a worker thread, for the next
    // picture ahead of its tick; it may outlive the show, so it owns what it
    // uses. Empty: nothing is decoded ahead.
    FirstPicturePrefetch::Decoder workerDecoder = {};
};

// Time, chance and the main thread.
struct ShowRuntime {
    Clock& clock;
    // The main thread's random numbers, and the transition worker's own: a
    // generator is never drawn from by two threads.
    RandomSource& random;
    RandomSource& transitionRandom;
    MainThreadInvoker& invoker;
};

// The platform services the show needs, gathered once by the shell.
struct ShowPlatform {
    MainWindow& window;
    ShowTimers timers;
    ShowDisplays displays;
    ShowPlayers players;
    ShowSystem system;
    ShowImaging imaging;
    ShowRuntime runtime;
};

// (TSSWindow.) It implements the small interfaces through which its units
// call back for what the show decides; everything else they do among
// themselves.
class Show final : private SlideShowWindow,
                   private InputHookWindow,
                   private PresentationWindow,
                   private ReadDataWindow,
                   private ItemLoaderWindow,
                   private FlashItemWindow,
                   private WallpaperWindow {
public:
    Show(ShowPlatform& platform, ShowModeFlags& mode);
    ~Show() override;
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // Window events.
    // Starts the mode the flags name (FormCreate). An error of a start step
    // is shown in a message box under the application title and ends the
    // start there; FlashClassNotRegistered is thrown on.
    void start();
    // The window has been shown (FormShow): mouse movement counts from here,
    // and the other monitors get their pictures.
    void shown();
    // The window has been hidden (FormHide): the input hook comes out.
    void hidden();
    // The window's clean-up (FormClose). Runs once, however often the window
    // is closed.
    void close();
    // The window is being destroyed (FormDestroy).
    void destroyed();

    // The configuration box's activation: the payload's reduced read
    // (ScreenSaverConfigBoxActive).
    bool readForConfigBox();

    // The password box is open: the slide timer and the input rules rest.
    void suspend();
    void resume();
    // Ends the show (FinishScreenSaver), unless `exitRequested` is false or
    // the password is refused. While a transition runs it only stops it; the
    // transition's end finishes the show.
    void finish(bool exitRequested);
    // Closes the main window: close(), then the window goes.
    void closeWindow();

    // Every message the loop takes from the queue, while the hook is in
    // (DeactivateScrSaver).
    void onInput(const InputEvent& input);
    // The slide timer's tick (its handler; TimerTimer).
    void onSlideTimer() { slideTimer_.onTick(); }
    // The application was minimised.
    void onMinimized() { presentation_.onMinimized(); }
    // The monitors have changed while the show runs: the windows on monitors
    // that are gone close, new monitors are covered, and the show carries on
    // with the monitors that exist.
    void onDisplayChange();

    // The preview's picture, or black (LoadPreviewImage).
    void showPreviewPicture() override;
    // The exit banner (DisplayExitBanner): once per process, only when the
    // window has closed (the banner unit checks the payload has one).
    void showExitBanner() override;

    // Reads the payload (show modes: whole; configuration box: reduced).
    bool readData(bool fromConfigBox);

    // Where mouse movement is measured from.
    Point savedCursorPos() const { return inputHook_.savedCursorPos(); }

    SlideShowState& state() { return state_; }
    const SlideShowState& state() const { return state_; }
    ShowModeFlags& mode() { return mode_; }
    ShowData& data() { return state_.data; }
    TextTable& textTable() { return textTable_; }
    TransitionEngine& engine() { return engine_; }
    Music* music() { return music_.get(); }
    ItemLoader& itemLoader() { return itemLoader_; }
    GifAnimation& gifAnimation() { return gifAnimation_; }
    FlashItem& flashItem() { return flashItem_; }
    Presentation& presentation() { return presentation_; }
    const NextPicturePrefetch& nextPicture() const { return nextPicture_; }
    // rbPlayMyOwn: the box's radio in the configuration box, the stored
    // choice in a show. The own playlist's files are the user's and stay.
    bool playsOwnPlaylist();
    bool closed() const { return closed_; }

private:
    // The slide timer and the input hook.
    void finishShow(bool exitRequested) override { finish(exitRequested); }
    void stopItem() override;
    void showItem(int index, bool desktopStart) override;
    bool decodingAhead(int index) override;
    void prefetchItem(int index) override;
    void animateGif() override { gifAnimation_.animateGif(); }
    void useShownPictureAsWallpaper() override;

    // The presentation bar.
    void chooseNextCounter() override { slideTimer_.chooseNextCounter(); }
    void hideMainForm() override;
    void closeMainForm() override { closeWindow(); }

    // The payload read.
    void setTitle(std::string_view title) override { platform_.window.setTitle(title); }
    void loadBanner(const ShowData& data) override;
    void renameControls() override;
    void applySettingsToControls(const ShowData& data) override;
    void prepareMelodies(ShowData& data) override;
    void requestQuit() override { platform_.window.requestQuit(); }

    // The item loader.
    int dpi(int monitor) const override;
    void playEnterSound(int index) override;
    void startTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime, int steps,
                         std::function<void()> onComplete) override;
    // The transition to the item has ended (RestartTimer).
    void onTransitionEnded() override;

    // The Flash item and the wallpaper.
    void repaintDisplays() override;
    void drawDisplayText(int x, int y, std::string_view text) override;

    void showStart();
    // Covers each of `monitors` (not covered yet) blank in the window
    // colour. A monitor whose desktop the show needs has it read first.
    void coverOtherMonitors(const std::vector<Rect>& monitors);
    // The window over coveredMonitors_[position] goes: a form that a
    // running transition may still paint on once the transition has ended.
    void uncoverMonitor(size_t position);
    // The main window and the primary display follow the primary monitor
    // to `monitor`; the frames' background is made at its size.
    void followPrimaryMonitor(const Rect& monitor);
    // Without DisableTwoMonitors, each blank cover gives way to a picture
    // form, which shows the monitor's background (or its desktop, for a show
    // that starts from it) and, with `withFirstPicture`, the picture on the
    // primary monitor composed for its own size.
    void makePictureForms(bool withFirstPicture);
    // Forms of gone monitors that a running transition may still paint on
    // go once it has ended.
    void releaseRetiredForms();
    void previewStart();
    void configurationStart();
    void stopPlayers();
    void saveSettings();
    void freeShowObjects();

    ShowPlatform& platform_;
    ShowModeFlags& mode_;
    SlideShowState state_;
    TextTable textTable_;
    // The windows over the monitors besides the primary one: the picture
    // forms (state_.otherMonitors holds their displays, in the same order)
    // and the blank covers.
    struct CoveredMonitor {
        Rect bounds;
        std::unique_ptr<SecondMonitorForm> form;
        std::unique_ptr<MonitorCover> cover;
        // The monitor's desktop, read before its cover went over it, for a
        // desktop background or a show that starts from the desktop (then
        // `desktopFirst`: the form shows it until its first picture).
        std::optional<Bitmap32> desktop;
        bool desktopFirst = false;
    };
    std::vector<CoveredMonitor> coveredMonitors_;
    // What the main window covers: the primary monitor, in virtual-screen
    // pixels.
    Rect primaryMonitor_;
    // The primary monitor changed while a transition ran on it.
    bool repaintPrimaryAfterTransition_ = false;
    // Picture forms of monitors that have gone while a transition ran: it
    // may still paint on one. Declared before the engine, so that the
    // engine has waited for its worker when they go.
    std::vector<std::unique_ptr<SecondMonitorForm>> retiredForms_;
    TransitionEngine engine_;
    // The next picture made ready ahead, which the item loader takes when it
    // loads that item.
    NextPicturePrefetch nextPicture_;
    SlideTimer slideTimer_;
    // Made before the input hook, which calls it.
    Presentation presentation_;
    InputHook inputHook_;
    GifAnimation gifAnimation_;
    FlashItem flashItem_;
    VideoItem videoItem_;
    ItemLoader itemLoader_;
    ExitBanner exitBanner_;
    Wallpaper wallpaper_;
    // Made by the show modes' payload read.
    std::unique_ptr<Music> music_;
    bool closed_ = false;
    // The configuration box's payload read succeeded: only then does closing
    // the box save, so a failed read never overwrites the stored settings.
    bool configurationRead_ = false;
};

}  // namespace kestrel
