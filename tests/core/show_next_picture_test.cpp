// The next picture decoded ahead on a worker thread while the current item is
// on screen: handed over at its tick, waited for without blocking the main
// thread, and dropped when the guess was wrong, the decode failed or the show
// ends. The show runs on the fake platform in virtual time; the decoder is
// one the test holds open.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/placement.h"
#include "fakes/fake_show_platform.h"
#include "fakes/held_decoder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::HeldDecoder;
using testing::PatternBytes;
using testing::ShowRig;

// The member bytes of item i of ShowContent.
std::vector<uint8_t> ItemBytes(int i) { return PatternBytes(64, static_cast<uint32_t>(10 + i)); }

class NextPictureTest : public ::testing::Test {
protected:
    explicit NextPictureTest(const PayloadContent& content = testing::ShowContent()) : rig(content) {}

    Show& start() {
        rig.p.platform.imaging.workerDecoder = decoder.decoder();
        return rig.StartShow();
    }
    // Waits (without a clock) until the worker has handed its result to the
    // show, so that the next tick finds the decode done.
    void waitForPrefetch(size_t decodes) {
        decoder.waitFinished(decodes);
        while (rig.window->nextPicture().decoding(rig.window->nextPicture().item())) std::this_thread::yield();
    }
    const ItemDisplay& display() { return rig.window->state().display; }

    ShowRig rig;
    HeldDecoder decoder;
};

TEST_F(NextPictureTest, TheNextPictureIsDecodedFromMemoryAndHandedOverAtItsTick) {
    Show& w = start();
    ASSERT_EQ(rig.p.pictures.loads.size(), 1u);  // item 0, by the show's loader
    waitForPrefetch(1);
    // The worker read item 1's member without writing its file.
    const std::vector<HeldDecoder::Decode> decodes = decoder.decodes();
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_EQ(decodes[0].name, "SSIMG.BMP");
    EXPECT_EQ(decodes[0].bytes, ItemBytes(1));
    EXPECT_FALSE(fs::exists(rig.p.temp() / "SSIMG.BMP"));
    // Read only as large as its place: fitted into the 64 x 48 display.
    EXPECT_EQ(decodes[0].wanted, PictureRectSize(w.data().header().Stretch, 64, 48, HeldDecoder::kPictureSize.width,
                                                 HeldDecoder::kPictureSize.height));

    rig.Advance(5000);
    EXPECT_EQ(w.state().currentItem, 1);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);  // no second decode
    EXPECT_EQ(display().readSize, HeldDecoder::kPictureSize);
    // Composed on the frame, the still picture is not held beside it while
    // the next one is read.
    EXPECT_EQ(display().itemBitmap.width(), 0);
    EXPECT_FALSE(fs::exists(rig.p.temp() / "SSIMG.BMP"));

    // Item 1 is on screen: item 2 comes next and is decoded ahead in turn.
    waitForPrefetch(2);
    ASSERT_EQ(decoder.decodes().size(), 2u);
    EXPECT_EQ(decoder.decodes()[1].bytes, ItemBytes(2));
    rig.Advance(3000);
    EXPECT_EQ(w.state().currentItem, 2);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);
}

TEST_F(NextPictureTest, ATickWhileTheDecodeRunsComesAgainShortlyAndLoadsOnceItIsDone) {
    decoder.hold();
    Show& w = start();
    decoder.waitStarted(1);

    rig.Advance(5000);
    EXPECT_EQ(w.state().currentItem, 0);
    EXPECT_EQ(rig.p.slideTimer.interval(), kDecodeAheadRetry);
    EXPECT_TRUE(rig.p.slideTimer.enabled());
    rig.Advance(3 * kDecodeAheadRetry);
    EXPECT_EQ(w.state().currentItem, 0);
    EXPECT_EQ(rig.p.image32.transitionsStarted(), 0);

    decoder.release();
    waitForPrefetch(1);
    rig.Advance(kDecodeAheadRetry);
    EXPECT_EQ(w.state().currentItem, 1);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);
    EXPECT_EQ(display().readSize, HeldDecoder::kPictureSize);
    EXPECT_EQ(rig.p.slideTimer.interval(), 3000);  // item 1's own period again
}

TEST_F(NextPictureTest, EscapeWhileTheNextPictureDecodesEndsTheShowWithoutWaiting) {
    decoder.hold();
    Show& w = start();
    decoder.waitStarted(1);
    rig.Advance(5000 + kDecodeAheadRetry);

    rig.Press(Key::Escape);
    EXPECT_TRUE(w.closed());
    // The window goes while the decode is still held: it lets the worker go.
    rig.window.reset();
    decoder.release();
    decoder.waitFinished(1);
}

TEST_F(NextPictureTest, AWrongGuessOrAFailedDecodeLoadsThroughTheShowsLoader) {
    struct Case {
        const char* name;
        bool failDecode;
        bool stepBack;  // Back moves the show to item 2 instead of item 1
        int item;
    };
    for (const Case& c : {Case{"failed decode", true, false, 1}, Case{"Back", false, true, 2}}) {
        SCOPED_TRACE(c.name);
        ShowRig show;
        HeldDecoder held;
        if (c.failDecode) held.failDecodes();
        show.p.platform.imaging.workerDecoder = held.decoder();
        Show& w = show.StartShow();
        held.waitFinished(1);
        while (w.nextPicture().decoding(1)) std::this_thread::yield();

        if (c.stepBack) w.presentation().back();
        show.Advance(5000);
        EXPECT_EQ(w.state().currentItem, c.item);
        ASSERT_EQ(show.p.pictures.loads.size(), 2u);
        EXPECT_EQ(show.p.pictures.loads[1].bytes, ItemBytes(c.item));
        EXPECT_EQ(w.state().display.readSize.width, 4);  // the show's loader's picture
        EXPECT_EQ(held.decodes()[0].bytes, ItemBytes(1));
    }
}

TEST_F(NextPictureTest, OnlyStillPicturesAreDecodedAhead) {
    struct Case {
        const char* ext;
        size_t decodes;
    };
    for (const Case& c : {Case{".JPG", 1}, Case{".GIF", 0}, Case{".SWF", 0}, Case{".AVI", 0}}) {
        SCOPED_TRACE(c.ext);
        PayloadContent content = testing::ShowContent();
        content.items[1].record.Ext = c.ext;
        ShowRig show(content);
        HeldDecoder held;
        show.p.platform.imaging.workerDecoder = held.decoder();
        Show& w = show.StartShow();
        if (c.decodes > 0) held.waitFinished(c.decodes);
        EXPECT_EQ(held.decodes().size(), c.decodes);
        EXPECT_EQ(w.nextPicture().item(), c.decodes > 0 ? 1 : -1);
    }
}

TEST_F(NextPictureTest, RandomOrderDecodesNothingAheadAndDrawsAsBefore) {
    PayloadContent content = testing::ShowContent();
    content.header.DisplayOrder = 1;
    auto run = [&](bool decodeAhead) {
        ShowRig show(content);
        HeldDecoder held;
        if (decodeAhead) show.p.platform.imaging.workerDecoder = held.decoder();
        show.StartShow();
        show.Advance(20000);
        EXPECT_TRUE(held.decodes().empty());
        return std::pair(show.p.random.asked, show.p.pictures.loads.size());
    };
    const auto without = run(false);
    EXPECT_EQ(run(true), without);
    EXPECT_GE(without.second, 4u);
}

// A picture whose every pixel differs from its neighbours, so that a shift,
// a mirror or a different scaling shows.
Bitmap32 Pattern(int width, int height) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = MakePixel(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 53),
                                          static_cast<uint8_t>(x * 7 + 90));
    return picture;
}

// ShowContent with a logo over every picture and a caption in its box on
// item 1, on a gradient.
PayloadContent DressedShow() {
    PayloadContent content = testing::ShowContent();
    content.header.BackColor1 = 0x00204080;
    content.header.BackColor2 = 0x00C0A020;
    content.header.BackStyle = 3;
    content.header.LogoExt = ".png";
    content.header.LogoPos = kBottomRight;
    content.logo = CompressMember(PatternBytes(40, 5));
    ItemRecord& item = content.items[1].record;
    item.Caption = "Tulips";
    item.CaptionBoxColor = 0x0000FF00;
    item.CaptionNoBox = 0;
    return content;
}

// What item 1's tick put on screen, and how it got there.
struct ItemOneShown {
    std::vector<Pixel32> pixels;
    Rect rect;
    std::vector<int> randomAsked;
    // Pictures the show's loader read at the tick (the item's, a mask).
    size_t loadsAtTick = 0;
    int currentItem = -1;
    // The worker had composed item 1's frame before its tick.
    bool composedAhead = false;
};

// Shows item 0 of `content`, then item 1 at its tick: made ready ahead by a
// worker (`ahead`) or loaded at the tick as without one; either way item 1's
// picture is `picture` (standing for one of `fullSize`). `beforeTick` runs
// once the worker is done.
ItemOneShown ShowItemOne(const PayloadContent& content, bool ahead, const Bitmap32& picture, PixelSize fullSize = {},
                         const std::function<void(ShowRig&)>& beforeTick = {}) {
    ShowRig show(content);
    show.p.pictures.setPicture(Pattern(9, 7));  // item 0 and the logo
    HeldDecoder held;
    held.givePicture(picture, fullSize);
    if (ahead) show.p.platform.imaging.workerDecoder = held.decoder();
    Show& w = show.StartShow();
    ItemOneShown shown;
    if (ahead) {
        held.waitFinished(1);
        while (w.nextPicture().decoding(1)) std::this_thread::yield();
        shown.composedAhead = w.nextPicture().frameReady(1);
    }
    show.p.pictures.setPicture(picture);
    show.p.pictures.fullSize = fullSize;
    if (beforeTick) beforeTick(show);
    const size_t loadsBefore = show.p.pictures.loads.size();
    show.Advance(5000);
    const Bitmap32& screen = show.p.image32.bitmap();
    for (int y = 0; y < screen.height(); ++y)
        shown.pixels.insert(shown.pixels.end(), screen.row(y), screen.row(y) + screen.width());
    shown.rect = w.state().display.itemRect;
    shown.randomAsked = show.p.random.asked;
    shown.loadsAtTick = show.p.pictures.loads.size() - loadsBefore;
    shown.currentItem = w.state().currentItem;
    return shown;
}

TEST_F(NextPictureTest, TheFrameMadeAheadIsTheOneTheTickWouldCompose) {
    struct Case {
        const char* what;
        std::function<void(PayloadContent&)> change;
        Bitmap32 picture;
        PixelSize fullSize;
        // The frame is composed ahead; else only the picture is made ready.
        bool composedAhead;
    };
    const Case cases[] = {
        {"fitted, mirrored and grey, with logo and caption",
         [](PayloadContent& c) { c.items[1].record.PictureFlags = kPictureMirror | kPictureGrey; },
         Pattern(30, 11),
         {},
         true},
        {"stretched and flipped",
         [](PayloadContent& c) {
             c.items[1].record.SizeMode = kSizeStretch;
             c.items[1].record.PictureFlags = kPictureFlip;
         },
         Pattern(10, 10),
         {},
         true},
        {"at its own size, larger than the frame",
         [](PayloadContent& c) { c.header.Stretch = kSizeUnchanged; },
         Pattern(100, 70),
         {},
         true},
        {"reduced", [](PayloadContent& c) { c.header.Stretch = kSizeReduce; }, Pattern(90, 20), {}, true},
        {"read at a reduced scale, fitted by its own size", [](PayloadContent&) {}, Pattern(40, 30), {160, 120}, true},
        {"at a random place",
         [](PayloadContent& c) { c.header.Stretch = kSizeUnchangedRandom; },
         Pattern(20, 10),
         {},
         false},
        {"fitted at a random place",
         [](PayloadContent& c) { c.items[1].record.SizeMode = 9; },
         Pattern(20, 10),
         {},
         false},
        {"through a mask",
         [](PayloadContent& c) {
             PayloadEntry<MaskRecord> mask;
             mask.record.Format = 1;
             mask.member = StoreMember(PatternBytes(30, 6));
             c.masks = {mask};
             c.items[1].record.MaskIndex = 0;
         },
         Pattern(30, 11),
         {},
         false},
        {"on a background repainted in random colours for every item",
         [](PayloadContent& c) {
             c.header.BackPerItem = true;
             c.header.RandomColors = true;
         },
         Pattern(30, 11),
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PayloadContent content = DressedShow();
        c.change(content);
        const ItemOneShown atTick = ShowItemOne(content, false, c.picture, c.fullSize);
        const ItemOneShown ahead = ShowItemOne(content, true, c.picture, c.fullSize);
        EXPECT_EQ(ahead.composedAhead, c.composedAhead);
        EXPECT_EQ(atTick.currentItem, 1);
        EXPECT_EQ(ahead.currentItem, 1);
        EXPECT_EQ(ahead.loadsAtTick, atTick.loadsAtTick - 1);  // item 1 was decoded ahead
        EXPECT_EQ(ahead.rect, atTick.rect);
        EXPECT_EQ(ahead.randomAsked, atTick.randomAsked);  // the same draws, in the same order
        EXPECT_TRUE(ahead.pixels == atTick.pixels);
    }
}

TEST_F(NextPictureTest, WhatChangedBeforeTheTickIsLoadedOrComposedAnew) {
    struct Case {
        const char* what;
        std::function<void(ShowRig&)> change;
        // The picture made ahead still serves: only the frame is composed anew.
        bool pictureKept;
    };
    const Case cases[] = {
        {"the logo moved", [](ShowRig& s) { s.window->data().payload.header.LogoX = 7; }, true},
        {"the caption changed", [](ShowRig& s) { s.window->data().payload.items[1].Caption = "Roses"; }, true},
        {"the item's flags", [](ShowRig& s) { s.window->data().payload.items[1].PictureFlags = kPictureMirror; },
         false},
        {"the sizing mode", [](ShowRig& s) { s.window->data().payload.header.Stretch = kSizeStretch; }, false},
        {"the frame's size", [](ShowRig& s) { s.p.image32.bitmap().setSize(40, 36); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap32 picture = Pattern(30, 11);
        const ItemOneShown atTick = ShowItemOne(DressedShow(), false, picture, {}, c.change);
        const ItemOneShown ahead = ShowItemOne(DressedShow(), true, picture, {}, c.change);
        EXPECT_TRUE(ahead.composedAhead);
        EXPECT_EQ(ahead.currentItem, 1);
        EXPECT_EQ(ahead.loadsAtTick, c.pictureKept ? 0u : 1u);
        EXPECT_EQ(ahead.rect, atTick.rect);
        EXPECT_TRUE(ahead.pixels == atTick.pixels);
    }
}

TEST_F(NextPictureTest, TheTickOfAReadyPictureReadsNothingFromTheProgramFile) {
    Show& w = start();
    waitForPrefetch(1);
    ASSERT_TRUE(w.nextPicture().frameReady(1));
    // The member was read ahead: a program file that can no longer give it
    // does not matter to the tick.
    std::filesystem::resize_file(rig.p.files.own, 0);
    rig.Advance(5000);
    EXPECT_EQ(w.state().currentItem, 1);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);
    EXPECT_EQ(rig.p.image32.transitionsStarted(), 1);
    EXPECT_FALSE(fs::exists(rig.p.temp() / "SSIMG.BMP"));
}

}  // namespace
}  // namespace kestrel
