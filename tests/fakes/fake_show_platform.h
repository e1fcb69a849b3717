#pragma once
// Everything a Show needs from the platform, as fakes in one object:
// virtual timers, recording players, an in-memory current-user and
// local-machine store, a folder under a test directory as the temporary
// folder, and a main window that records what the logic asked of it.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_control.h"
#include "fakes/fake_desktop_wallpaper.h"
#include "fakes/fake_display_surface.h"
#include "fakes/fake_files.h"
#include "fakes/fake_flash_control.h"
#include "fakes/fake_media_player.h"
#include "fakes/fake_picture_loader.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_taskbar.h"
#include "fakes/fake_temp_folder.h"
#include "fakes/fake_video_player.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/invokers.h"
#include "fakes/memory_registry.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "fakes/virtual_timers.h"
#include "payload/writer.h"
#include "platform/desktop_capture.h"
#include "platform/system_colors.h"
#include "show/show.h"
#include "support/test_files.h"

namespace kestrel::testing {

// The scripted random source, or, once seeded, a uniform one. It notes
// every thread that draws from it (the note alone is guarded: the draws are
// not, as a generator meant for one thread is not).
class TestRandom : public ScriptedRandom {
public:
    void seed(uint32_t value) { engine_.emplace(value); }
    int next(int n) override {
        noteCaller();
        if (!engine_) return ScriptedRandom::next(n);
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(*engine_);
    }
    std::set<std::thread::id> callers() const {
        std::lock_guard lock(callersMutex_);
        return callers_;
    }

private:
    void noteCaller() {
        std::lock_guard lock(callersMutex_);
        callers_.insert(std::this_thread::get_id());
    }

    std::optional<std::mt19937> engine_;
    mutable std::mutex callersMutex_;
    std::set<std::thread::id> callers_;
};

// An uncompressed Flash movie whose frame is 550 x 400 pixels.
inline std::vector<uint8_t> FlashMovie() {
    const unsigned bits = 15;
    const unsigned fields[] = {0, 11000, 0, 8000};  // Xmin, Xmax, Ymin, Ymax in twips
    std::vector<bool> stream;
    for (int i = 4; i >= 0; --i) stream.push_back((bits >> i) & 1);
    for (unsigned field : fields)
        for (int i = static_cast<int>(bits) - 1; i >= 0; --i) stream.push_back((field >> i) & 1);
    std::vector<uint8_t> movie{'F', 'W', 'S', 6, 0, 0, 0, 0};
    for (size_t i = 0; i < stream.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t j = 0; j < 8; ++j)
            byte = static_cast<uint8_t>(byte << 1 | (i + j < stream.size() && stream[i + j]));
        movie.push_back(byte);
    }
    movie.resize(64, 0x40);
    movie[4] = static_cast<uint8_t>(movie.size());
    return movie;
}

// A runtime file: some program bytes, then the payload.
inline void WriteProgramFile(const std::filesystem::path& path, const PayloadContent& content) {
    std::vector<uint8_t> file = PatternBytes(512, 9);
    std::vector<uint8_t> payload = BuildPayload(content);
    file.insert(file.end(), payload.begin(), payload.end());
    WriteFile(path, file);
}

inline std::vector<uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

// A stand-in browser at `path`, a path the program builds with backslashes:
// on Windows its folders must exist; elsewhere the backslashes are part of
// one file name in an existing folder.
inline void WriteBrowser(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, TextBytes("MZ"));
}

// A desktop of one colour on the primary monitor; the others show
// `otherColor`. Captures of other monitors are recorded by their origin.
class FakeDesktopCapture : public DesktopCapture {
public:
    void captureDesktop(Bitmap32& canvas) override {
        ++captures;
        canvas.clear(color);
    }
    void captureDesktopAt(Bitmap32& canvas, Point origin) override {
        if (origin == Point{0, 0}) return captureDesktop(canvas);
        origins.push_back(origin);
        canvas.clear(otherColor);
    }
    Pixel32 color = MakePixel(10, 20, 30);
    Pixel32 otherColor = MakePixel(40, 50, 60);
    int captures = 0;
    std::vector<Point> origins;
};

// A display counting the transitions that started on it, and on every
// display that shares `total`: each worker snapshots the window once, on the
// main thread, before it starts.
class CountingDisplay : public FakeDisplaySurface {
public:
    CountingDisplay(int width, int height, int* total = nullptr) : FakeDisplaySurface(width, height), total_(total) {}
    TransitionTarget& canvas() override { return counting_; }
    int transitionsStarted() const { return counting_.snapshots; }

private:
    class Counting : public TransitionTarget {
    public:
        explicit Counting(CountingDisplay& owner) : owner_(owner) {}
        void snapshot(Bitmap32& into) override {
            ++snapshots;
            if (owner_.total_ != nullptr) ++*owner_.total_;
            owner_.FakeDisplaySurface::canvas().snapshot(into);
        }
        void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
            owner_.FakeDisplaySurface::canvas().paint(source, sourceRect, destRect);
        }
        int snapshots = 0;

    private:
        CountingDisplay& owner_;
    };
    int* total_;
    Counting counting_{*this};
};

class FakeSecondForm : public SecondMonitorForm {
public:
    FakeSecondForm(Rect monitor, int& alive, int* transitions = nullptr)
        : bounds(monitor), surface(monitor.width(), monitor.height(), transitions), alive_(alive) {
        ++alive_;
    }
    ~FakeSecondForm() override { --alive_; }
    DisplaySurface& display() override { return surface; }
    int dpi() const override { return monitorDpi; }
    // Shown: its window paints what the display holds.
    void show() override {
        visible = true;
        firstShown = surface.image.clone();
        surface.repaint();
    }
    Rect bounds;
    CountingDisplay surface;
    bool visible = false;
    int monitorDpi = 96;
    // What the display held when the form was shown.
    Bitmap32 firstShown;

private:
    int& alive_;
};

class FakeMonitorCover : public MonitorCover {
public:
    FakeMonitorCover(Rect monitor, Color coverColor, int& alive) : bounds(monitor), color(coverColor), alive_(alive) {
        ++alive_;
    }
    ~FakeMonitorCover() override { --alive_; }
    Rect bounds;
    Color color;

private:
    int& alive_;
};

class FakeConfigBox : public ConfigBoxView {
public:
    void loadBanner(const ShowData&) override { events.push_back("banner"); }
    void renameControls(const TextTable&) override { events.push_back("rename"); }
    void showSettings(const ShowData&) override { events.push_back("show settings"); }
    void startConfiguration(const ConfigBoxAdjustments& a) override {
        events.push_back("start");
        adjustments = a;
    }
    void collectSettings(ShowData& data) override {
        events.push_back("collect");
        if (collect) collect(data);
    }
    bool playMyOwnChecked() const override { return playMyOwn; }

    std::vector<std::string> events;
    std::optional<ConfigBoxAdjustments> adjustments;
    std::function<void(ShowData&)> collect;
    bool playMyOwn = false;
};

// The window and the host component. `log` keeps every request in order,
// with other fakes able to add their own entries to it.
class FakeMainWindow : public MainWindow {
public:
    void setColor(Color c) override { color = c; }
    int dpi() const override { return windowDpi; }
    void setTitle(std::string_view t) override { title = std::string(t); }
    void hideWindow() override {
        log.push_back("hide");
        visible = false;
    }
    void closeWindow() override { log.push_back("close window"); }
    // The window over the monitor, its display (when it has one) given a
    // new black bitmap of that size.
    void followPrimaryMonitor(const Rect& monitor) override {
        log.push_back("follow primary");
        primaryMonitors.push_back(monitor);
        if (primaryDisplay == nullptr) return;
        primaryDisplay->image = Bitmap32(monitor.width(), monitor.height());
        primaryDisplay->screen = Bitmap32(monitor.width(), monitor.height());
    }
    void requestQuit() override {
        log.push_back("quit");
        ++quitRequests;
    }
    void installInputHook() override {
        log.push_back("install hook");
        hook = true;
    }
    void removeInputHook() override {
        log.push_back("remove hook");
        hook = false;
    }
    void registerHotKeys() override { log.push_back("register hot keys"); }
    void unregisterHotKeys() override { log.push_back("unregister hot keys"); }
    void showPreviewPicture(const Bitmap32* picture) override {
        log.push_back(picture ? "preview picture" : "preview black");
        if (picture) previewSize = picture->bounds();
    }
    bool hasScreenSaverComponent() const override { return component; }
    bool verifyPassword() override {
        log.push_back("password");
        ++passwordQuestions;
        if (onPassword) onPassword();
        return passwordAccepted;
    }
    void destroyScreenSaverComponent() override {
        log.push_back("destroy component");
        component = false;
    }
    // The forms and covers made, in order; each is valid while it lives.
    std::unique_ptr<SecondMonitorForm> createSecondForm(const Rect& monitor) override {
        if (failSecondForms) throw std::runtime_error("a monitor's window cannot be created");
        log.push_back("second form");
        auto form = std::make_unique<FakeSecondForm>(monitor, secondFormsAlive, transitionsStarted);
        secondForms.push_back(form.get());
        return form;
    }
    std::unique_ptr<MonitorCover> createMonitorCover(const Rect& monitor, Color coverColor) override {
        log.push_back("monitor cover");
        auto cover = std::make_unique<FakeMonitorCover>(monitor, coverColor, coversAlive);
        covers.push_back(cover.get());
        return cover;
    }
    ConfigBoxView* configBox() override { return box; }

    std::vector<std::string> log;
    Color color = -1;
    int windowDpi = 96;
    std::string title;
    bool visible = true;
    bool hook = false;
    bool component = true;
    bool passwordAccepted = true;
    int passwordQuestions = 0;
    int quitRequests = 0;
    int secondFormsAlive = 0;
    int coversAlive = 0;
    // Where the forms count the transitions started on them.
    int* transitionsStarted = nullptr;
    std::vector<FakeSecondForm*> secondForms;
    std::vector<FakeMonitorCover*> covers;
    // createSecondForm throws, as a window the system refuses.
    bool failSecondForms = false;
    // The primary monitors the window followed, and its display.
    std::vector<Rect> primaryMonitors;
    FakeDisplaySurface* primaryDisplay = nullptr;
    Rect previewSize;
    std::function<void()> onPassword;
    // What configBox() gives: the configuration box, or null outside its mode.
    ConfigBoxView* box = nullptr;
};

// The exit banner's window: records and closes at once.
class FakeExitBannerWindow : public ExitBannerWindow {
public:
    explicit FakeExitBannerWindow(std::vector<std::string>& log) : log_(log) {}
    ExitBannerClose showModal(const Bitmap32& picture, const Rect&, bool) override {
        log_.push_back("exit banner");
        ++shown;
        size = picture.bounds();
        return ExitBannerClose::Closed;
    }
    int shown = 0;
    Rect size;

private:
    std::vector<std::string>& log_;
};

// The main thread's queue, counting the posted work it has run: a
// transition's worker posts exactly one completion as its last act.
class CountingInvoker : public QueueInvoker {
public:
    void post(std::function<void()> work) override {
        QueueInvoker::post([this, work = std::move(work)] {
            work();
            ++postedRun;
        });
    }
    std::atomic<int> postedRun{0};
};

// All of it, wired into one ShowPlatform. `root` holds the program file
// (files.own), the temporary folder and the Windows folder.
struct FakeShowPlatform {
    explicit FakeShowPlatform(const std::filesystem::path& root) : files(root), tempFolder(root / "temp" / "") {
        std::filesystem::create_directories(root / "temp");
        std::filesystem::create_directories(files.windows);
        // The screen is the display's size, as the full-screen window is.
        screen.monitorList = {Rect::FromSize(64, 48)};
        screen.cursor = {32, 24};
        window.transitionsStarted = &transitionsStarted;
        window.primaryDisplay = &image32;
    }

    std::filesystem::path temp() { return GetTempFolder(tempFolder); }

    // Runs the main thread's side of every transition started so far, up to
    // and including its completion handler.
    void settle() {
        invoker.pump([&] { return invoker.postedRun.load() == transitionsStarted; });
    }

    VirtualTimers timers;
    VirtualTimers::VirtualTimer& slideTimer = timers.create("Timer");
    VirtualTimers::VirtualTimer& gifTimer = timers.create("GifTimer");
    VirtualTimers::VirtualTimer& flashTimer = timers.create("FlashTimer");
    VirtualTimers::VirtualTimer& presPanelHideTimer = timers.create("PresPanelHideTimer");
    FakeVideoPlayer mplay;
    FakeMediaPlayer sndPlay, enterSndPlay;
    // Transitions started on any display.
    int transitionsStarted = 0;
    CountingDisplay image32{64, 48, &transitionsStarted};
    FakeControl panelDisplay, presPanel, actPlay, actPause, actBack, actNext, actClose;
    FakeFlashFactory flash;
    FakeTaskbar taskbar;
    FakeDesktopWallpaper wallpaper;
    FakeScreen screen;
    CursorVisibility cursor{screen};
    FakeFiles files;
    FakeShell shell;
    MemoryRegistry currentUser, localMachine;
    FakeTempFolder tempFolder;
    FakePictureLoader pictures{Bitmap32(4, 3)};
    FixedTextRenderer text;
    FakeDesktopCapture desktop;
    SystemColorTable systemColors;
    TestRandom random;
    TestRandom transitionRandom;  // the transition worker's
    // The transitions' clock: their frame pacing takes no time of the timers.
    VirtualClock clock;
    CountingInvoker invoker;
    FakeMainWindow window;
    FakeExitBannerWindow exitBanner{window.log};

    ShowPlatform platform{
        .window = window,
        .timers = {.slide = slideTimer, .gif = gifTimer, .flash = flashTimer, .barHide = presPanelHideTimer},
        .displays = {.primary = image32,
                     .mediaPanel = panelDisplay,
                     .bar = {presPanel, actPlay, actPause, actBack, actNext, actClose},
                     .exitBanner = exitBanner},
        .players = {.video = mplay, .music = sndPlay, .enterSound = enterSndPlay, .flash = flash},
        .system = {.screen = screen,
                   .cursor = cursor,
                   .files = files,
                   .shell = shell,
                   .currentUser = currentUser,
                   .localMachine = localMachine,
                   .tempFolder = tempFolder,
                   .taskbar = taskbar,
                   .wallpaper = wallpaper,
                   .desktop = desktop,
                   .systemColors = systemColors},
        .imaging = {.pictures = pictures, .text = text},
        .runtime = {.clock = clock, .random = random, .transitionRandom = transitionRandom, .invoker = invoker}};
};

// A show ready to run: a payload of three still pictures (item 1 shown for
// 3 seconds, the others for the global 5), two built-in melodies, an exit
// link and an exit banner; effect 1 between pictures.
inline PayloadContent ShowContent() {
    PayloadContent content;
    content.header.Seconds = 5;
    content.header.DisplayOrder = 0;
    content.header.EffectSpeed = 5;
    content.strings.SaverName = "Tulips";
    content.strings.ExitLink = "http://example.com/bye";
    content.strings.Effect = std::string(1, '\x01');
    for (int i = 0; i < 3; ++i) {
        ItemRecord item;
        item.Ext = ".BMP";
        item.Duration = i == 1 ? 3 : 0;
        content.items.push_back({item, StoreMember(PatternBytes(64, static_cast<uint32_t>(10 + i)))});
    }
    for (const char* tune : {"m0", "m1"}) {
        MelodyRecord melody;
        melody.Ext = ".wav";
        content.melodies.push_back({melody, StoreMember(TextBytes(tune))});
    }
    content.header.ExitBannerExt = ".BMP";
    content.exitBanner = CompressMember(PatternBytes(32, 7));
    return content;
}

// A Show on the fake platform, with the input the hook sees.
class ShowRig {
public:
    ShowRig() { WriteProgramFile(p.files.own, ShowContent()); }
    explicit ShowRig(const PayloadContent& content) { WriteProgramFile(p.files.own, content); }
    ~ShowRig() {
        // A worker still waiting for the main thread would keep the engine
        // from ending.
        if (window) {
            window->engine().stopRequested = true;
            p.settle();
        }
    }

    // Creates the window in the mode the flags name and shows it, as the
    // entry point and the message loop do.
    Show& Start() {
        window = std::make_unique<Show>(p.platform, mode);
        if (!mode.mainSaverActive && !mode.previewActive) window->readForConfigBox();
        window->start();
        window->shown();
        return *window;
    }
    Show& StartShow() {
        mode.mainSaverActive = true;
        return Start();
    }

    // Moves virtual time on tick by tick, letting every transition that a
    // tick starts run to its end before the next tick.
    void Advance(uint64_t milliseconds) {
        uint64_t end = p.timers.now() + milliseconds;
        while (p.timers.now() < end) {
            int ticks = p.timers.advance(end - p.timers.now(), 1);
            p.settle();
            if (ticks == 0) break;
        }
    }

    void Send(const InputEvent& input) {
        window->onInput(input);
        p.settle();
    }
    void MoveMouseTo(int x, int y) {
        p.screen.cursor = {x, y};
        Send(InputEvent::Moved());
    }
    void Press(Key key) { Send(InputEvent::Pressed(key)); }

    TempDir dir;
    FakeShowPlatform p{dir.path()};
    ShowModeFlags mode;
    std::unique_ptr<Show> window;
};

}  // namespace kestrel::testing
