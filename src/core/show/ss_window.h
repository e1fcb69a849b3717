#pragma once
// TSSWindow: the logic of the show's main window. It owns the show's state
// and its units (slide timer, music, and the item, input and presentation
// units attached to it) and implements the narrow interfaces those units
// call back through, by delegating. The Windows shell owns the real window
// and forwards its events here: creation, shown, hidden, close, destroy,
// timer ticks, player reports and every queued message (the input hook).
//
// Life of the window: FormCreate starts the mode (the show, the preview or
// the configuration box); FinishScreenSaver ends a show when an exit
// condition is met and the password (if any) is given; FormClose cleans up,
// opens the exit link, saves the settings after the configuration box and
// shows the exit banner.
//
// The units only know their own narrow window interfaces; Links implements
// them all by delegating to this object and to the other units.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
#include "show/slide_timer.h"
#include "show/text_table.h"
#include "show/video_item.h"
#include "show/wallpaper.h"
#include "trans/engine.h"

namespace kestrel {

// The borderless form that covers the second monitor, with its display;
// freed when the show closes.
class SecondMonitorForm {
public:
    virtual ~SecondMonitorForm() = default;
    // SecondImage: fills the form, its bitmap the form's size.
    virtual DisplaySurface& image() = 0;
};

// The configuration box, as far as the main window's life touches it.
class ConfigBoxView {
public:
    virtual ~ConfigBoxView() = default;
    // The banner picture of the payload (errors swallowed).
    virtual void LoadBanner(const ShowData& data) = 0;
    virtual void RenameControls(const TextTable& texts) = 0;
    // The effective settings shown on the controls.
    virtual void ShowSettings(const ShowData& data) = 0;
    // Shows the box, playlist controls adjusted, and starts the preview.
    virtual void StartConfiguration(const ConfigBoxAdjustments& adjustments) = 0;
    // The controls' values back into the header, the strings and the extras,
    // for the one save when the main window closes.
    virtual void CollectSettings(ShowData& data) = 0;
    // rbPlayMyOwn.
    virtual bool PlayMyOwnChecked() const = 0;
};

// The real window and the host component, as the logic drives them.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual void SetColor(Color color) = 0;
    // The window's DPI (96 at a scale of 100 %); the show's pixels are the
    // screen's own.
    virtual int dpi() const = 0;
    // The application title and the window caption.
    virtual void SetTitle(std::string_view title) = 0;
    // Hides the window; the logic runs FormHide itself.
    virtual void HideWindow() = 0;
    // Destroys the window once FormClose has run; the message loop ends.
    virtual void CloseWindow() = 0;
    // Posts the quit message: the current handler finishes first.
    virtual void RequestQuit() = 0;
    // The application-wide message hook that feeds DeactivateScrSaver.
    virtual void InstallInputHook() = 0;
    virtual void RemoveInputHook() = 0;
    // PrintScreen (id 1) and Ctrl+Alt+PrintScreen (id 2), held and ignored.
    virtual void RegisterHotKeys() = 0;
    virtual void UnregisterHotKeys() = 0;
    // The preview's picture stretched over the window, or black for none.
    virtual void ShowPreviewPicture(const Bitmap32* picture) = 0;
    // The host component: whether it is still there, its password check
    // (true when no password is set or it was given), and its destruction,
    // which restores the system keys and the cursor.
    virtual bool HasScreenSaverComponent() const = 0;
    virtual bool VerifyPassword() = 0;
    virtual void DestroyScreenSaverComponent() = 0;
    virtual std::unique_ptr<SecondMonitorForm> CreateSecondForm(const Rect& monitor) = 0;
    // The configuration box, or nullptr outside the configuration mode.
    virtual ConfigBoxView* ConfigBox() = 0;
};

// The platform services the show needs, gathered once by the shell.
struct ShowPlatform {
    kestrel::Timer& Timer;  // the slide timer
    kestrel::Timer& GifTimer;
    kestrel::Timer& FlashTimer;
    kestrel::Timer& PresPanelHideTimer;
    VideoPlayer& MPlay;
    MediaPlayer& SndPlay;
    MediaPlayer& EnterSndPlay;
    DisplaySurface& Image32;
    Control& PanelDisplay;
    PresentationControls bar;  // the presentation bar's panel and its five actions
    FlashControlFactory& flash;
    Taskbar& taskbar;
    DesktopWallpaper& wallpaper;
    ExitBannerWindow& exitBanner;
    Screen& screen;
    CursorVisibility& cursor;
    Files& files;
    Shell& shell;
    KeyValueStore& currentUser;
    KeyValueStore& localMachine;
    TempFolderHost& tempFolder;
    PictureLoader& pictures;
    TextRenderer& text;
    DesktopCapture& desktop;
    const SystemColorSource& systemColors;
    Clock& clock;
    // The main thread's random numbers, and the transition worker's own: a
    // generator is never drawn from by two threads.
    RandomSource& random;
    RandomSource& transitionRandom;
    MainThreadInvoker& invoker;
    MainWindow& window;
    // Decodes a picture file's bytes on a worker thread, for the next
    // picture ahead of its tick; it may outlive the show, so it owns what it
    // uses. Empty: nothing is decoded ahead.
    FirstPicturePrefetch::Decoder workerDecoder = {};
};

// The fields FirstPicture, ShownItem, CurrentItem and FlashShown come from
// ItemWindowState, which the item units write.
class TSSWindow : public ItemWindowState {
public:
    TSSWindow(ShowPlatform& platform, ShowModeFlags& mode);
    ~TSSWindow();
    TSSWindow(const TSSWindow&) = delete;
    TSSWindow& operator=(const TSSWindow&) = delete;

    // Window events.
    // Starts the mode the flags name. An error of a start step is shown in a
    // message box under the application title and ends the start there;
    // FlashClassNotRegistered is thrown on.
    void FormCreate();
    void FormShow();
    void FormHide();
    // Runs once, however often the window is closed.
    void FormClose();
    void FormDestroy();

    // The configuration box's activation: the payload's reduced read.
    bool ScreenSaverConfigBoxActive();

    void Suspend();
    void Resume();
    // Ends the show, unless `exitRequested` is false or the password is
    // refused. While a transition runs it only stops it; the transition's
    // end finishes the show.
    void FinishScreenSaver(bool exitRequested);
    // Closes the main window (FormClose, then the window goes).
    void Close();

    // Every message the loop takes from the queue, while the hook is in.
    void DeactivateScrSaver(const InputEvent& input);

    // Timer ticks and the transition's end (main thread).
    void TimerTimer() { slideTimer_.TimerTimer(); }
    void RestartTimer();
    void ApplicationEventsMinimize();

    void LoadPreviewImage();
    // Once per process, only when the window has closed (the banner unit
    // checks the payload has one).
    void DisplayExitBanner();

    // Reads the payload (show modes: whole; configuration box: reduced).
    bool ReadData(bool fromConfigBox);

    // The window's own run-time fields.
    bool VideoPlaying = false;
    bool DualMonitor = false;
    std::unique_ptr<SecondMonitorForm> SecondForm;
    DisplaySurface* SecondImage = nullptr;
    // Where mouse movement is measured from.
    Point SavedCursorPos() const { return inputHook_.SavedCursorPos(); }

    // What the units share.
    ShowPlatform& platform() { return platform_; }
    ShowModeFlags& mode() { return mode_; }
    ShowData& data() { return data_; }
    TextTable& textTable() { return textTable_; }
    SequenceState& sequence() { return sequence_; }
    TransitionEngine& engine() { return engine_; }
    Music* music() { return music_.get(); }
    ItemLoader& itemLoader() { return *itemLoader_; }
    GifAnimation& gifAnimation() { return *gifAnimation_; }
    FlashItem& flashItem() { return *flashItem_; }
    Presentation& presentation() { return presentation_; }
    const NextPicturePrefetch& nextPicture() const { return nextPicture_; }
    // rbPlayMyOwn: the box's radio in the configuration box, the stored
    // choice in a show. The own playlist's files are the user's and stay.
    bool PlayMyOwn();
    bool closed() const { return closed_; }

private:
    class Links;

    void showStart();
    void previewStart();
    void configurationStart();
    void stopPlayers();
    void saveSettings();
    void freeShowObjects();
    void stopItem();
    void setCurrentImageAsWallpaper();
    void prefetchItem(int index);

    ShowPlatform& platform_;
    ShowModeFlags& mode_;
    ShowData data_;
    MemberFiles memberFiles_;
    TextTable textTable_;
    SequenceState sequence_;
    TransitionEngine engine_;
    std::unique_ptr<Links> links_;
    // The next picture made ready ahead, which the item loader takes when it
    // loads that item.
    NextPicturePrefetch nextPicture_;
    SlideTimer slideTimer_;
    InputHook inputHook_;
    Presentation presentation_;
    std::unique_ptr<ItemLoader> itemLoader_;
    std::unique_ptr<GifAnimation> gifAnimation_;
    std::unique_ptr<FlashItem> flashItem_;
    std::unique_ptr<VideoItem> videoItem_;
    std::unique_ptr<ExitBanner> exitBanner_;
    std::unique_ptr<Wallpaper> wallpaper_;
    std::unique_ptr<Music> music_;
    bool closed_ = false;
    // The configuration box's payload read succeeded: only then does closing
    // the box save, so a failed read never overwrites the stored settings.
    bool configurationRead_ = false;
};

}  // namespace kestrel
