/*
 * Tests for the loader that puts one show item on screen, and for the helpers that size its
 * transitions. Each test builds a runtime file in a temporary directory with the given items, one
 * mask and one enter sound, and reads it back. It then wires an ItemLoader to pretend display
 * surfaces, a picture loader, scripted random draws, virtual timers, a recording window and
 * recording media players. Finally it calls showItem and checks the recorded calls and
 * transitions, the painted pixels, the member files left on disk and the show's state fields.
 */
#include "show/item_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/placement.h"
#include "fakes/fake_display_surface.h"
#include "fakes/fake_picture_loader.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/invokers.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "fakes/virtual_timers.h"
#include "gfx/bmp_writer.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "show/gif_animation.h"
#include "support/pictures.h"
#include "support/test_files.h"
#include "trans/engine.h"

namespace kestrel {
namespace {

using testing::FakeDisplaySurface;
using testing::FakePictureLoader;
using testing::Filled;
using testing::FixedTextRenderer;
using testing::PatternBytes;
using testing::SamePixels;
using testing::ScriptedRandom;
using testing::TempDir;
using testing::VirtualTimers;
using Kind = FakeDisplaySurface::Kind;

// The window size. A 20 × 10 picture centred in it starts at ((40 − 20) / 2, (30 − 10) / 2) = (10,
// 10), which gives Show::kCentred.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
// Surfaces start in kOldScreen, so a screen still in that colour was never painted, while kBack,
// kPicture and kDesktop tell which source a painted pixel came from.
constexpr Pixel32 kBack = MakePixel(10, 20, 30);
constexpr Pixel32 kPicture = MakePixel(200, 100, 50);
constexpr Pixel32 kOldScreen = MakePixel(1, 1, 1);
constexpr Pixel32 kDesktop = MakePixel(90, 90, 90);

class FixedDesktop : public DesktopCapture {
public:
    // Fills the whole canvas, whatever its size, so a desktop start shows one flat colour.
    void captureDesktop(Bitmap32& canvas) override { canvas.clear(kDesktop); }
};

// The still-picture fake, which also hands out frames for a ".gif".
class ItemPictureLoader : public FakePictureLoader {
public:
    using FakePictureLoader::FakePictureLoader;
    // Handed out only with pictures whose format is Gif; other formats keep the loader's own
    // value.
    std::shared_ptr<GifFrames> gif;
    std::optional<Bitmap32> picture;  // instead of the one given at construction
    // A set override is cloned on every load, so each call gets its own bitmap and the stored one
    // stays as the test set it.
    Picture load(const std::filesystem::path& path) override {
        Picture loaded = FakePictureLoader::load(path);
        if (picture) loaded.bitmap = picture->clone();
        if (loaded.format == PictureFormat::Gif) loaded.gif = gif;
        return loaded;
    }
};

// The show and the GIF animation as showItem sees them: GIF calls go to a
// real animation, and every call is recorded in order.
class RecordingWindow : public ItemLoaderWindow, public GifItemPlayer {
public:
    // The arguments of one startTransition call. The frame is kept as a clone, so the test
    // compares it as it was when handed over.
    struct Transition {
        TransitionTarget* target;
        Bitmap32 frame;
        int effectNo, frameTime, steps;
        std::function<void()> onComplete;
    };
    std::vector<std::string> calls;
    std::vector<Transition> transitions;

    // Ignores its argument: every monitor reports the same windowDpi.
    int dpi(int) const override { return windowDpi; }
    // The GIF calls need gif set first, as the Show constructor does; each one records its name
    // before forwarding.
    void stopGif() override {
        calls.push_back("StopGif");
        gif->stopGif();
    }
    Bitmap32 loadGif(const std::filesystem::path& file, const GifFrames& frames) override {
        calls.push_back("LoadGif");
        return gif->loadGif(file, frames);
    }
    void animateGif() override {
        calls.push_back("AnimateGif");
        gif->animateGif();
    }
    // Only records the index; no sound is played.
    void playEnterSound(int index) override { calls.push_back("LoadEnterSound " + std::to_string(index)); }
    // Without an engine nothing runs, and onComplete is kept so the test can end the transition by
    // hand.
    void startTransition(TransitionTarget& target, const Bitmap32& frame, int effectNo, int frameTime, int steps,
                         std::function<void()> onComplete) override {
        calls.push_back("StartTransition");
        transitions.push_back({&target, frame.clone(), effectNo, frameTime, steps, onComplete});
        if (engine != nullptr) engine->start(target, frame, effectNo, frameTime, steps, onComplete);
    }
    // Tests look for "RestartTimer" as the sign that a transition has ended; the call then resumes
    // the GIF animation.
    void onTransitionEnded() override {
        calls.push_back("RestartTimer");
        gif->animateGif();
    }

    int windowDpi = 96;
    GifAnimation* gif = nullptr;
    // When set, transitions really run.
    TransitionEngine* engine = nullptr;
};

// The Flash and video players, recording what they were handed.
class RecordingMedia {
public:
    // fileThere is taken when the player is called, so it shows whether the member file existed at
    // that moment.
    struct Call {
        std::string kind;
        int index;
        std::filesystem::path file;
        int mode;
        bool fileThere;
    };
    // Both players forward to the same RecordingMedia and differ only in the kind label they
    // record.
    class Player : public MediaItemPlayer {
    public:
        Player(RecordingMedia& media, const char* kind) : media_(media), kind_(kind) {}
        void showItem(int index, const std::filesystem::path& file, int mode) override {
            media_.record(kind_, index, file, mode);
        }

    private:
        RecordingMedia& media_;
        const char* kind_;
    };

    std::vector<Call> calls;
    bool fail = false;
    Player flash{*this, "Flash"};
    Player video{*this, "Video"};

private:
    // The call is recorded before the throw, so a refused file still shows up in calls.
    void record(const char* kind, int index, const std::filesystem::path& file, int mode) {
        calls.push_back({kind, index, file, mode, std::filesystem::exists(file)});
        if (fail) throw std::runtime_error("the player refuses the file");
    }
};

// An item record with the options the tests vary.
ItemRecord Item(std::string ext) {
    // Every field except Ext keeps the record's default.
    ItemRecord item;
    item.Ext = std::move(ext);
    return item;
}

// A runtime file with the given items (their members are pattern bytes:
// the fake loader does not decode them), one black BMP mask and one enter
// sound, read back as the show reads it; and everything showItem works on.
struct Show {
    // Declaration order matters: dir comes before temp, and fields comes before the references
    // into it, which bind to its members.
    TempDir dir;
    std::filesystem::path temp = dir.path() / "temp";
    SlideShowState fields;
    Payload& payload = fields.data.payload;
    MemberFiles& files = fields.memberFiles;
    std::string& effect = payload.strings.Effect;

    BackgroundImages& background = fields.data.background;
    std::optional<Bitmap32>& logo = fields.data.logo;
    // Both displays start in kOldScreen.
    FakeDisplaySurface image32{kWidth, kHeight, kOldScreen};
    FakeDisplaySurface secondImage{kWidth, kHeight, kOldScreen};
    // Adds the second monitor's display, the same size as the main window's.
    void addSecondMonitor() {
        // The second monitor sits to the right of the main window and has its own kBack
        // background.
        fields.otherMonitors.push_back(
            {Rect{kWidth, 0, 2 * kWidth, kHeight}, &secondImage, Filled(kWidth, kHeight, kBack)});
    }
    // By default every load gives a 20 × 10 picture in kPicture.
    ItemPictureLoader loader{Filled(20, 10, kPicture)};
    FixedTextRenderer text;
    SystemColorTable colors;
    ScriptedRandom random;
    FixedDesktop desktop;

    VirtualTimers timers;
    // Created by name from the same VirtualTimers, so timers.advance drives it; the constructor
    // connects it to the animation's onTimer.
    VirtualTimers::VirtualTimer& gifTimer = timers.create("GifTimer");
    RecordingWindow window;
    RecordingMedia media;
    std::unique_ptr<ItemLoader> items;
    std::unique_ptr<GifAnimation> gif;

    // `damaged` items get a compressed member that is not zlib data.
    explicit Show(std::vector<ItemRecord> records, PayloadHeader header = {}, std::vector<int> damaged = {}) {
        std::filesystem::create_directory(temp);
        PayloadContent content;
        content.header = header;
        for (size_t i = 0; i < records.size(); ++i) {
            PayloadEntry<ItemRecord> entry{records[i], PackMember(PatternBytes(64, static_cast<uint32_t>(i)))};
            if (std::find(damaged.begin(), damaged.end(), static_cast<int>(i)) != damaged.end())
                entry.member = PackedMember{PatternBytes(40, 7), 64, true, {}};
            content.items.push_back(entry);
        }
        // A 2 × 2 black BMP, stored as the only mask (index 0).
        PayloadEntry<MaskRecord> mask{{}, StoreMember(EncodeBmp(Filled(2, 2, MakePixel(0, 0, 0))))};
        content.masks = {mask};
        PayloadEntry<EnterSoundRecord> sound;
        sound.record.Ext = ".wav";
        sound.member = StoreMember(PatternBytes(30));
        content.enterSounds = {sound};

        // The payload goes after 500 filler bytes. files then records the path, the size
        // ReadPayload reports and the member directory with a trailing separator.
        std::vector<uint8_t> file = PatternBytes(500, 9);
        const std::vector<uint8_t> bytes = BuildPayload(content);
        file.insert(file.end(), bytes.begin(), bytes.end());
        const auto path = dir.path() / "show.scr";
        testing::WriteFile(path, file);
        payload = ReadPayload(path);
        files = {path, payload.fileSize, temp / ""};
        background.BackgroundBitmap = Filled(kWidth, kHeight, kBack);

        // As the main window wires them: the animation reads the display
        // state that showItem keeps.
        items = std::make_unique<ItemLoader>(fields, ItemLoaderServices{image32, loader, text, colors, random, desktop},
                                             window, ItemPlayers{window, media.flash, media.video});
        gif = std::make_unique<GifAnimation>(fields, GifAnimationServices{gifTimer, colors, timers});
        gifTimer.setOnTimer([this] { gif->onTimer(); });
        // The window forwards GIF calls to this animation, which reads the same fields that
        // showItem writes.
        window.gif = gif.get();
    }

    void showItem(int index, bool desktopStart = false) { items->showItem(index, desktopStart); }
    const ItemDisplay& state() const { return fields.display; }
    // Members are extracted under this name. Tests expect it to be gone after a still picture and
    // still present after a media item.
    std::filesystem::path memberFile(const std::string& ext) const { return temp / ("SSIMG" + ext); }
    // The picture of a 20 × 10 item centred at its own size.
    static constexpr Rect kCentred{10, 10, 30, 20};
};

// The background with the picture in `rect`.
Bitmap32 FrameWith(const Rect& rect) {
    Bitmap32 frame = Filled(kWidth, kHeight, kBack);
    const Rect shown = Intersect(rect, frame.bounds());
    for (int y = shown.top; y < shown.bottom; ++y)
        for (int x = shown.left; x < shown.right; ++x) frame.at(x, y) = kPicture;
    return frame;
}

ItemRecord Item(std::string ext, int32_t sizeMode) {
    ItemRecord item = Item(std::move(ext));
    item.SizeMode = sizeMode;
    return item;
}

PayloadHeader Header(int32_t stretch) {
    PayloadHeader header;
    header.Stretch = stretch;
    return header;
}

// The partly transparent copy has an alpha of 128 at (2, 1). Taking the bitmap by value and
// blending it through a reference must agree in both cases.
TEST(StillItemBitmap, TakingThePictureGivesTheSamePixelsAsBlendingIt) {
    Bitmap32 opaque = Filled(5, 3, kPicture);
    opaque.at(4, 2) = MakePixel(1, 2, 3);
    Bitmap32 partly = opaque.clone();
    partly.at(2, 1) = MakePixel(200, 100, 50, 128);
    for (const Bitmap32* picture : {&opaque, &partly}) {
        const Bitmap32 blended = StillItemBitmap(*picture);
        const Bitmap32 taken = StillItemBitmap(picture->clone());
        EXPECT_TRUE(SamePixels(taken, blended)) << (picture == &opaque ? "opaque" : "partly transparent");
    }
    // The opaque picture is kept, not copied.
    Bitmap32 picture = opaque.clone();
    const Pixel32* pixels = picture.row(0);
    // Equal row pointers show that the moved buffer itself came back.
    EXPECT_EQ(StillItemBitmap(std::move(picture)).row(0), pixels);
}

// Sizing modes as the results trace them. A mode of 2, the item's or the global one, centres the
// picture at its own size, and 1 fills the window. An item mode of −1 falls back to the global
// mode.
TEST(showItem, TheItemsSizingModeGoesBeforeTheGlobalOne) {
    struct Case {
        int32_t global, own;
        Rect rect;
    };
    for (const auto& c : {Case{1, 2, Show::kCentred}, Case{2, -1, Show::kCentred}, Case{2, 1, {0, 0, kWidth, kHeight}},
                          Case{1, -1, {0, 0, kWidth, kHeight}}}) {
        Show show({Item(".jpg", c.own)}, Header(c.global));
        show.showItem(0);
        EXPECT_EQ(show.state().itemRect, c.rect) << "global " << c.global << ", own " << c.own;
        ASSERT_EQ(show.window.transitions.size(), 1u);
        EXPECT_TRUE(SamePixels(show.window.transitions[0].frame, FrameWith(c.rect)));
    }
}

// A picture read reduced (the loader's bitmap stands for a larger one) is
// placed exactly where the whole picture would be, with the same random
// draws, in every sizing mode; the loader is asked for the size of that place,
// and a GIF is never read reduced.
TEST(showItem, AReducedPictureIsPlacedByItsOwnSize) {
    // The whole picture's size before it is read reduced, which the loader reports as fullSize.
    struct Case {
        int mode;
        PixelSize full;
    };
    const Case cases[] = {
        {kSizeFit, {200, 100}},
        {kSizeFit, {90, 300}},
        {kSizeStretch, {200, 100}},
        {kSizeUnchanged, {200, 100}},
        {kSizeUnchangedRandom, {200, 100}},
        {kSizeReduce, {200, 100}},
        {kSizeReduce, {30, 20}},
        {kSizeReduceRandom, {200, 100}},
        {kSizeReduceRandom, {30, 20}},
        {7, {90, 300}},
        {-5, {200, 100}},
    };
    // Each case runs two shows: one with the full-size bitmap, and one whose bitmap is a tenth of
    // each side (at least 1) while the loader reports the full size.
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.full.width) + " x " +
                     std::to_string(c.full.height));
        Show whole({Item(".jpg", c.mode)});
        whole.loader.picture = Filled(c.full.width, c.full.height, kPicture);
        whole.showItem(0);

        Show reduced({Item(".jpg", c.mode)});
        reduced.loader.picture = Filled(std::max(c.full.width / 10, 1), std::max(c.full.height / 10, 1), kPicture);
        reduced.loader.fullSize = c.full;
        reduced.showItem(0);

        const Rect rect = whole.state().itemRect;
        EXPECT_EQ(reduced.state().itemRect, rect);
        // Equal draw counts mean the random modes pick their position from the full size as well.
        EXPECT_EQ(reduced.random.asked, whole.random.asked);
        EXPECT_EQ(reduced.loader.wanted, (std::vector<PixelSize>{{rect.width(), rect.height()}}));
        ASSERT_EQ(reduced.window.transitions.size(), 1u);
        EXPECT_TRUE(SamePixels(reduced.window.transitions[0].frame, FrameWith(rect)));
    }

    // A GIF is loaded once and with no wanted size.
    Show gif({Item(".gif", kSizeFit)});
    gif.showItem(0);
    EXPECT_EQ(gif.loader.loads.size(), 1u);
    EXPECT_TRUE(gif.loader.wanted.empty());
}

TEST(showItem, TheFirstPictureGoesOnScreenAtOnce) {
    // Global mode 2 centres the default 20 × 10 picture.
    Show show({Item(".jpg")}, Header(2));
    show.fields.firstPicture = true;
    show.showItem(0);

    const Bitmap32 frame = FrameWith(Show::kCentred);
    EXPECT_TRUE(SamePixels(show.image32.screen, frame));
    EXPECT_TRUE(SamePixels(show.image32.image, frame));
    // Painted directly inside an update bracket, with no transition; the GIF animation restarts at
    // once.
    EXPECT_EQ(show.image32.kinds(), (std::vector{Kind::Begin, Kind::End, Kind::Paint}));
    EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif", "AnimateGif"}));
    EXPECT_FALSE(show.fields.firstPicture);
    EXPECT_EQ(show.fields.shownItem, 0);
    EXPECT_EQ(show.fields.currentItem, 0);
    EXPECT_EQ(show.state().target, &show.image32);
    EXPECT_FALSE(std::filesystem::exists(show.memberFile(".jpg")));
}

// itemSpeed −1 leaves the speed and the effect selection to the header and the show's Effect
// string. randomAnswer picks the entry of the selection in use, and effect and steps are what the
// transition must receive.
struct EffectCase {
    const char* name;
    int32_t itemSpeed;
    std::string itemEffects;
    std::string globalEffect;
    int32_t globalSpeed;
    int randomAnswer;
    int effect;
    int steps;
};

class LoadImageTransition : public ::testing::TestWithParam<EffectCase> {};

// Later pictures are written into the display's bitmap inside an update
// bracket, so the window still shows the old picture when the transition
// takes its snapshot, and the transition brings the new frame.
TEST_P(LoadImageTransition, StartsWithTheItemsEffectAndStepCount) {
    // Item mode 2 keeps the picture centred, so the expected frame is FrameWith(kCentred) in every
    // case.
    const EffectCase& c = GetParam();
    ItemRecord item = Item(".jpg", 2);
    item.EffectSpeed = c.itemSpeed;
    item.Effects = c.itemEffects;
    PayloadHeader header;
    header.EffectSpeed = c.globalSpeed;
    Show show({item}, header);
    show.effect = c.globalEffect;
    show.random = ScriptedRandom{c.randomAnswer};
    show.showItem(0);

    ASSERT_EQ(show.window.transitions.size(), 1u);
    const auto& t = show.window.transitions[0];
    EXPECT_EQ(t.effectNo, c.effect);
    EXPECT_EQ(t.steps, c.steps);
    // The frame time is 9 in every case.
    EXPECT_EQ(t.frameTime, 9);
    EXPECT_EQ(t.target, &show.image32.canvas());
    EXPECT_TRUE(SamePixels(t.frame, FrameWith(Show::kCentred)));

    // Begin holds the old screen and End the new frame, so the screen itself still shows
    // kOldScreen until the transition paints.
    ASSERT_EQ(show.image32.kinds(), (std::vector{Kind::Begin, Kind::End}));
    EXPECT_TRUE(SamePixels(show.image32.events[0].bitmap, Filled(kWidth, kHeight, kOldScreen)));
    EXPECT_TRUE(SamePixels(show.image32.events[1].bitmap, t.frame));
    EXPECT_TRUE(SamePixels(show.image32.screen, Filled(kWidth, kHeight, kOldScreen)));
    EXPECT_FALSE(std::filesystem::exists(show.memberFile(".jpg")));

    if (c.effect == 0) {
        // No worker, no completion: the GIF animation starts here.
        EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif", "StartTransition", "AnimateGif"}));
    } else {
        EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif", "StartTransition"}));
        t.onComplete();
        EXPECT_EQ(show.window.calls.back(), "RestartTimer");
    }
}

// 40 pixels wide: speed 3 gives 4 × ((40 div 3) div 4) = 12 steps, speed 5 gives 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadImageTransition,
    ::testing::Values(EffectCase{"GlobalSelection", -1, "\x0B", "\x05\x07", 3, 1, 7, 12},
                      EffectCase{"ItemsOwnSelectionAndSpeed", 5, "\x0B\x0C", "\x05\x07", 3, 0, 11, 8},
                      EffectCase{"ItemsOwnEmptySelectionMeansNoTransition", 3, "", "\x05", 5, 0, 0, 12}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The step count is taken from the window's width at a scale of 100 %: a
// window of 40 pixels at 192 DPI paces its transitions as one of 20 at 96.
TEST(LoadImageTransition, StepCountIsTakenAtTheWindowsEffectiveWidth) {
    struct Case {
        int dpi;
        int steps;  // at speed 1: the width rounded down to a multiple of 4
    };
    // 40 at 144 DPI is 40 × 96 / 144 ≈ 26.7, which rounds to 27 and gives 24 steps at speed 1. At
    // 120 DPI it is exactly 32. A DPI of 0 leaves the width at 40.
    for (const Case& c : {Case{96, 40}, Case{192, 20}, Case{144, 24}, Case{120, 32}, Case{0, 40}}) {
        ItemRecord item = Item(".jpg", 2);
        PayloadHeader header;
        header.EffectSpeed = 1;
        Show show({item}, header);
        show.effect = "\x05";
        show.window.windowDpi = c.dpi;
        show.showItem(0);
        ASSERT_EQ(show.window.transitions.size(), 1u) << c.dpi << " DPI";
        EXPECT_EQ(show.window.transitions[0].steps, c.steps) << c.dpi << " DPI";
    }
}

TEST(StepCountWidth, IsTheClientWidthIn96DpiUnitsRoundedToTheNearest) {
    struct Case {
        int width, dpi, logical;
    };
    // Rounding to the nearest: 1366 × 96 / 120 = 1092.8 gives 1093, and 1001 × 96 / 192 = 500.5
    // gives 501. A DPI of zero or below leaves the width unchanged, and a width of 0 stays 0.
    for (const Case& c : {Case{1920, 96, 1920}, Case{1023, 96, 1023}, Case{3840, 192, 1920}, Case{2880, 144, 1920},
                          Case{3360, 168, 1920}, Case{2560, 120, 2048}, Case{1366, 120, 1093}, Case{1000, 144, 667},
                          Case{1001, 192, 501}, Case{1920, 0, 1920}, Case{1920, -96, 1920}, Case{0, 192, 0}}) {
        EXPECT_EQ(StepCountWidth(c.width, c.dpi), c.logical) << c.width << " at " << c.dpi << " DPI";
    }
    // A 4K window at 200 % has the pace of a 1920-wide one at 100 % at every
    // speed, and one of 1600 at 200 % that of 800 at 100 %, whose steps come
    // from a table of their own.
    for (int speed = 1; speed <= 10; ++speed) {
        EXPECT_EQ(StepCount(StepCountWidth(3840, 192), speed), StepCount(1920, speed)) << "speed " << speed;
        EXPECT_EQ(StepCount(StepCountWidth(1600, 192), speed), StepCount(800, speed)) << "speed " << speed;
    }
    // 1920 at speed 5: 4 × ((1920 div 5) div 4) = 4 × 96 = 384.
    EXPECT_EQ(StepCount(StepCountWidth(3840, 192), 5), 384);
}

TEST(showItem, DesktopStartShowsTheDesktopAndTheNextTickTheItem) {
    // The enter sound at index 0 plays even on a desktop start.
    ItemRecord item = Item(".jpg", 2);
    item.EnterSound = 0;
    Show show({item});
    show.fields.firstPicture = true;
    show.showItem(0, true);

    // The member is extracted and removed again but never decoded: the desktop takes the picture's
    // place.
    EXPECT_TRUE(show.loader.loads.empty());  // extracted, not loaded
    EXPECT_TRUE(SamePixels(show.image32.screen, Filled(kWidth, kHeight, kDesktop)));
    EXPECT_TRUE(SamePixels(show.image32.image, Filled(kWidth, kHeight, kDesktop)));
    EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif", "LoadEnterSound 0", "AnimateGif"}));
    EXPECT_FALSE(show.fields.firstPicture);
    // No item counts as shown, so the next call shows item 0 through a transition, over the
    // desktop still on screen.
    EXPECT_EQ(show.fields.shownItem, -1);
    EXPECT_FALSE(std::filesystem::exists(show.memberFile(".jpg")));

    show.image32.events.clear();
    show.showItem(0);
    ASSERT_EQ(show.window.transitions.size(), 1u);
    EXPECT_TRUE(SamePixels(show.image32.screen, Filled(kWidth, kHeight, kDesktop)));
    EXPECT_EQ(show.fields.shownItem, 0);
}

TEST(showItem, NoItemShowsNothing) {
    // With one item in the show, 1 and 7 are past the end and −1 is before it; none may change any
    // state.
    for (int index : {-1, 1, 7}) {
        Show show({Item(".jpg")});
        show.fields.firstPicture = true;
        show.showItem(index);
        EXPECT_TRUE(show.window.calls.empty()) << index;
        EXPECT_TRUE(show.image32.events.empty()) << index;
        EXPECT_TRUE(show.loader.loads.empty()) << index;
        EXPECT_TRUE(show.fields.firstPicture) << index;
        EXPECT_FALSE(show.state().itemIsGif) << index;
    }
}

// memberFileLeft is whether the item's member file is expected to stay on disk after the failure.
struct FailureCase {
    const char* name;
    bool damagedMember;
    bool reject;
    bool emptyPicture;
    bool memberFileLeft;
};

class LoadImageFailure : public ::testing::TestWithParam<FailureCase> {};

// Item 1 fails after item 0 went on screen: nothing of item 1 is shown.
TEST_P(LoadImageFailure, LeavesThePreviousItemOnScreen) {
    const FailureCase& c = GetParam();
    std::vector<int> damaged;
    if (c.damagedMember) damaged.push_back(1);
    // Item 1 is a PNG in mode 0. Its member is the damaged one when the case asks for that, while
    // item 0 always loads.
    Show show({Item(".jpg", 2), Item(".png", 0)}, {}, damaged);
    show.showItem(0);
    show.image32.events.clear();

    show.loader.reject = c.reject;
    // An empty bitmap stands in for a picture that loads with no pixels.
    if (c.emptyPicture) show.loader.picture = Bitmap32();
    show.fields.firstPicture = true;
    show.showItem(1);

    EXPECT_TRUE(show.image32.events.empty());
    EXPECT_EQ(show.window.transitions.size(), 1u);
    // firstPicture stays set, and neither item counter moves from item 0.
    EXPECT_TRUE(show.fields.firstPicture);
    EXPECT_EQ(show.fields.shownItem, 0);
    EXPECT_EQ(show.fields.currentItem, 0);
    EXPECT_EQ(std::filesystem::exists(show.memberFile(".png")), c.memberFileLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadImageFailure,
                         ::testing::Values(FailureCase{"DamagedMember", true, false, false, false},
                                           FailureCase{"RefusedPicture", false, true, false, true},
                                           FailureCase{"EmptyPictureInFitMode", false, false, true, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(showItem, TwoMonitorsTakePicturesInTurnStartingWithThePrimary) {
    Show show({Item(".jpg", 2)});
    show.addSecondMonitor();
    show.fields.firstPicture = true;

    // The first picture is painted on both displays without a transition, and the target stays the
    // primary.
    show.showItem(0);
    // The first picture goes onto both screens at once.
    const Bitmap32 frame = FrameWith(Show::kCentred);
    EXPECT_TRUE(SamePixels(show.image32.screen, frame));
    EXPECT_TRUE(SamePixels(show.secondImage.screen, frame));
    EXPECT_TRUE(SamePixels(show.secondImage.image, frame));
    EXPECT_EQ(show.state().target, &show.image32);

    // Each later call switches monitor: the second one takes the next transition, then the primary
    // takes the one after.
    show.showItem(0);
    show.showItem(0);
    ASSERT_EQ(show.window.transitions.size(), 2u);
    EXPECT_EQ(show.window.transitions[0].target, &show.secondImage.canvas());
    EXPECT_EQ(show.window.transitions[1].target, &show.image32.canvas());
    EXPECT_EQ(show.state().target, &show.image32);
    // The second display had exactly one update bracket: the one for its transition.
    EXPECT_EQ(show.secondImage.count(Kind::Begin), 1);
}

TEST(showItem, MaskAndEnterSoundOnlyFromInsideTheirTables) {
    struct Case {
        const char* name;
        int32_t mask, sound;
        bool mute;
        bool masked;
        bool sounds;
    };
    // The show has one mask and one sound, so index 1 is beyond both tables. Mute suppresses the
    // sound even at a valid index, and a mask of −1 means none.
    for (const auto& c : {Case{"both", 0, 0, false, true, true}, Case{"beyond the tables", 1, 1, false, false, false},
                          Case{"muted", -1, 0, true, false, false}}) {
        ItemRecord item = Item(".jpg", 2);
        item.MaskIndex = c.mask;
        item.EnterSound = c.sound;
        PayloadHeader header;
        header.Mute = c.mute;
        Show show({item}, header);
        show.showItem(0);

        ASSERT_EQ(show.window.transitions.size(), 1u) << c.name;
        // The mask is black: it hides the picture. (It is not held once the
        // picture is composed.)
        EXPECT_FALSE(show.state().itemMask.has_value()) << c.name;
        // (15, 15) lies inside kCentred, so it shows the picture unless the black mask hides it.
        EXPECT_EQ(show.window.transitions[0].frame.at(15, 15), c.masked ? kBack : kPicture) << c.name;
        const bool sounded = std::find(show.window.calls.begin(), show.window.calls.end(), "LoadEnterSound 0") !=
                             show.window.calls.end();
        EXPECT_EQ(sounded, c.sounds) << c.name;
    }
}

TEST(showItem, AGifPlaysOverItsBaseOnceItsTransitionHasEnded) {
    constexpr Pixel32 kLogo = MakePixel(0, 255, 0);
    // Two 20 × 10 frames in palette colours 0 and 1; pixel (0, 0) is
    // transparent (index 2) in both.
    auto gif = std::make_shared<GifFrames>();
    gif->width = 20;
    gif->height = 10;
    // Index 2 is transparent and is never painted, so its colour is never seen.
    gif->globalPalette = {{255, 0, 0}, {0, 0, 255}, {7, 7, 7}};
    for (uint8_t k : {0, 1}) {
        GifRawFrame frame;
        frame.rect = Rect::FromSize(20, 10);
        frame.indices.assign(200, k);
        frame.indices[0] = 2;
        frame.transparentIndex = 2;
        // A delay of 5 hundredths of a second: 50 in the timers' units, the step used below.
        frame.delayCs = 5;
        gif->frames.push_back(frame);
    }

    Show show({Item(".gif", 2)});
    show.loader.gif = gif;
    // A 2 × 2 logo in the top-left corner. It lands in the GIF's base and stays on screen under
    // the animation.
    show.logo = Filled(2, 2, kLogo);
    show.effect = "\x05";
    show.showItem(0);

    EXPECT_TRUE(show.state().itemIsGif);
    EXPECT_EQ(show.state().gifBase.at(0, 0), kLogo);
    EXPECT_EQ(show.state().gifBase.at(15, 15), kBack);
    EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif", "LoadGif", "StartTransition"}));
    ASSERT_EQ(show.window.transitions.size(), 1u);
    const Bitmap32& frame = show.window.transitions[0].frame;
    // (10, 10) is the picture's own pixel (0, 0), the transparent one.
    EXPECT_EQ(frame.at(10, 10), kBack);  // transparent: the background shows
    EXPECT_EQ(frame.at(11, 10), MakePixel(255, 0, 0));
    // Even a GIF's member file is removed once its frames are read.
    EXPECT_FALSE(std::filesystem::exists(show.memberFile(".gif")));

    // Ending the transition by hand restarts the animation. After one tick the first frame is
    // still shown, and after the 50-unit delay the second.
    show.window.transitions[0].onComplete();
    show.timers.advance(1);
    EXPECT_EQ(show.image32.screen.at(11, 10), MakePixel(255, 0, 0));
    show.timers.advance(50);
    EXPECT_EQ(show.image32.screen.at(11, 10), MakePixel(0, 0, 255));
    EXPECT_EQ(show.image32.screen.at(10, 10), kBack);
    EXPECT_EQ(show.image32.screen.at(0, 0), kLogo);
}

TEST(showItem, WithTheEngineTheTransitionEndsOnTheFrameAndRestartsTheTimer) {
    // Work posted by the engine is queued and runs only when the test pumps the invoker.
    testing::QueueInvoker invoker;
    testing::VirtualClock clock;
    ScriptedRandom workerRandom;
    TransitionEngine engine(invoker, clock, workerRandom);
    Show show({Item(".jpg", 2)});
    show.window.engine = &engine;
    show.effect = "\x01";  // a slide: several paints
    show.showItem(0);

    // pump runs queued work until the predicate holds; the transition's end must be reached this
    // way.
    ASSERT_TRUE(invoker.pump([&] { return show.window.calls.back() == "RestartTimer"; }));
    EXPECT_GT(show.image32.count(Kind::Paint), 1);
    EXPECT_TRUE(SamePixels(show.image32.screen, FrameWith(Show::kCentred)));
}

// kind is the player expected to receive the extension.
struct MediaCase {
    const char* ext;
    const char* kind;
};

class LoadImageMedia : public ::testing::TestWithParam<MediaCase> {};

// The header's Stretch of 3 reaches the player as its mode, and DesktopStart is set to see that a
// media item clears it.
TEST_P(LoadImageMedia, GoesToItsPlayerAndEndsTheDesktopStart) {
    const MediaCase& c = GetParam();
    ItemRecord item = Item(c.ext);
    item.EnterSound = 0;
    PayloadHeader header = Header(3);
    header.DesktopStart = true;
    Show show({item}, header);
    show.fields.firstPicture = true;
    show.showItem(0);

    ASSERT_EQ(show.media.calls.size(), 1u);
    const auto& call = show.media.calls[0];
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.file, show.memberFile(c.ext));
    EXPECT_EQ(call.mode, 3);
    EXPECT_TRUE(call.fileThere);
    // The member file is not removed, because the player goes on reading it.
    EXPECT_TRUE(std::filesystem::exists(show.memberFile(c.ext)));  // the player holds it

    // Playing a media item ends the desktop start even though this item is the first one shown.
    EXPECT_FALSE(show.payload.header.DesktopStart);
    EXPECT_FALSE(show.fields.firstPicture);
    EXPECT_EQ(show.fields.shownItem, -1);
    EXPECT_EQ(show.fields.currentItem, 0);
    EXPECT_EQ(show.fields.flashShown, std::string(c.kind) == "Flash");
    EXPECT_EQ(show.window.calls, (std::vector<std::string>{"StopGif"}));  // no sound, no transition
    EXPECT_TRUE(show.loader.loads.empty());
    // Around the movie's panel: the background.
    EXPECT_EQ(show.image32.kinds(), (std::vector{Kind::Repaint}));
    EXPECT_TRUE(SamePixels(show.image32.screen, Filled(kWidth, kHeight, kBack)));
}

// The player throws after its call was recorded; no state set before the throw may remain.
TEST_P(LoadImageMedia, APlayerThatFailsChangesNothing) {
    const MediaCase& c = GetParam();
    PayloadHeader header;
    header.DesktopStart = true;
    Show show({Item(c.ext)}, header);
    show.media.fail = true;
    show.fields.firstPicture = true;
    show.showItem(0);

    EXPECT_TRUE(show.payload.header.DesktopStart);
    EXPECT_TRUE(show.fields.firstPicture);
    // currentItem keeps its starting value, −1, because the failed item never became current.
    EXPECT_EQ(show.fields.currentItem, -1);
    EXPECT_FALSE(show.fields.flashShown);
}

// Mixed-case extensions go to the same players as lower-case ones. The test name is the extension
// without its dot.
INSTANTIATE_TEST_SUITE_P(Cases, LoadImageMedia,
                         ::testing::Values(MediaCase{".swf", "Flash"}, MediaCase{".FLA", "Flash"},
                                           MediaCase{".Mpg", "Video"}, MediaCase{".avi", "Video"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.ext + 1); });

}  // namespace
}  // namespace kestrel
