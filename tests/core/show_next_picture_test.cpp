// The next picture decoded ahead on a worker thread while the current item is
// on screen: handed over at its tick, waited for without blocking the main
// thread, and dropped when the guess was wrong, the decode failed or the show
// ends. The show runs on the fake platform in virtual time; the decoder is
// one the test holds open.

#include <gtest/gtest.h>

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

    TSSWindow& start() {
        rig.p.platform.workerDecoder = decoder.decoder();
        return rig.StartShow();
    }
    // Waits (without a clock) until the worker has handed its result to the
    // show, so that the next tick finds the decode done.
    void waitForPrefetch(size_t decodes) {
        decoder.waitFinished(decodes);
        while (rig.window->nextPicture().decoding(rig.window->nextPicture().item())) std::this_thread::yield();
    }
    const ItemDisplayState& display() { return rig.window->itemLoader().state(); }

    ShowRig rig;
    HeldDecoder decoder;
};

TEST_F(NextPictureTest, TheNextPictureIsDecodedFromMemoryAndHandedOverAtItsTick) {
    TSSWindow& w = start();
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
    EXPECT_EQ(w.CurrentItem, 1);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);  // no second decode
    EXPECT_EQ(display().ItemBitmap.width(), HeldDecoder::kPictureSize.width);
    EXPECT_FALSE(fs::exists(rig.p.temp() / "SSIMG.BMP"));

    // Item 1 is on screen: item 2 comes next and is decoded ahead in turn.
    waitForPrefetch(2);
    ASSERT_EQ(decoder.decodes().size(), 2u);
    EXPECT_EQ(decoder.decodes()[1].bytes, ItemBytes(2));
    rig.Advance(3000);
    EXPECT_EQ(w.CurrentItem, 2);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);
}

TEST_F(NextPictureTest, ATickWhileTheDecodeRunsComesAgainShortlyAndLoadsOnceItIsDone) {
    decoder.hold();
    TSSWindow& w = start();
    decoder.waitStarted(1);

    rig.Advance(5000);
    EXPECT_EQ(w.CurrentItem, 0);
    EXPECT_EQ(rig.p.slideTimer.interval(), kDecodeAheadRetry);
    EXPECT_TRUE(rig.p.slideTimer.enabled());
    rig.Advance(3 * kDecodeAheadRetry);
    EXPECT_EQ(w.CurrentItem, 0);
    EXPECT_EQ(rig.p.image32.transitionsStarted(), 0);

    decoder.release();
    waitForPrefetch(1);
    rig.Advance(kDecodeAheadRetry);
    EXPECT_EQ(w.CurrentItem, 1);
    EXPECT_EQ(rig.p.pictures.loads.size(), 1u);
    EXPECT_EQ(display().ItemBitmap.width(), HeldDecoder::kPictureSize.width);
    EXPECT_EQ(rig.p.slideTimer.interval(), 3000);  // item 1's own period again
}

TEST_F(NextPictureTest, EscapeWhileTheNextPictureDecodesEndsTheShowWithoutWaiting) {
    decoder.hold();
    TSSWindow& w = start();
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
        show.p.platform.workerDecoder = held.decoder();
        TSSWindow& w = show.StartShow();
        held.waitFinished(1);
        while (w.nextPicture().decoding(1)) std::this_thread::yield();

        if (c.stepBack) w.presentation().ActBackExecute();
        show.Advance(5000);
        EXPECT_EQ(w.CurrentItem, c.item);
        ASSERT_EQ(show.p.pictures.loads.size(), 2u);
        EXPECT_EQ(show.p.pictures.loads[1].bytes, ItemBytes(c.item));
        EXPECT_EQ(w.itemLoader().state().ItemBitmap.width(), 4);  // the show's loader's picture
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
        show.p.platform.workerDecoder = held.decoder();
        TSSWindow& w = show.StartShow();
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
        if (decodeAhead) show.p.platform.workerDecoder = held.decoder();
        show.StartShow();
        show.Advance(20000);
        EXPECT_TRUE(held.decodes().empty());
        return std::pair(show.p.random.asked, show.p.pictures.loads.size());
    };
    const auto without = run(false);
    EXPECT_EQ(run(true), without);
    EXPECT_GE(without.second, 4u);
}

}  // namespace
}  // namespace kestrel
