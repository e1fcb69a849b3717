// The first frame composed ahead of the show: exactly the frame the show's
// start puts on screen, and nothing for the shows whose first frame depends
// on more than the first picture.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/placement.h"
#include "fakes/fake_show_platform.h"
#include "show/first_frame.h"
#include "show/first_picture.h"

namespace kestrel {
namespace {

using testing::PatternBytes;
using testing::ShowRig;

// A picture whose every pixel differs from its neighbours, so that a shift,
// a mirror or a different scaling shows.
Bitmap32 Pattern(int width, int height, uint8_t alpha = 255) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = MakePixel(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 53),
                                          static_cast<uint8_t>(x * 7 + 90), alpha);
    return picture;
}

// Two pictures on a two-colour gradient, in order.
PayloadContent TwoPictures() {
    PayloadContent content;
    content.header.DisplayOrder = 0;
    content.header.Seconds = 5;
    content.header.BackColor1 = 0x00204080;
    content.header.BackColor2 = 0x00C0A020;
    content.header.BackStyle = 3;
    content.strings.SaverName = "Tulips";
    for (int i = 0; i < 2; ++i) {
        ItemRecord item;
        item.Ext = ".jpg";
        content.items.push_back({item, StoreMember(PatternBytes(64, static_cast<uint32_t>(30 + i)))});
    }
    return content;
}

TEST(FirstFrame, IsTheFrameTheShowStartsWith) {
    struct Case {
        const char* what;
        std::function<void(PayloadContent&)> change;
        Bitmap32 picture;
    };
    const Case cases[] = {
        {"fitted on a gradient", [](PayloadContent&) {}, Pattern(16, 6)},
        {"stretched, mirrored, flipped and grey",
         [](PayloadContent& c) {
             c.items[0].record.SizeMode = kSizeStretch;
             c.items[0].record.PictureFlags = 7;
         },
         Pattern(10, 10)},
        {"at its own size, larger than the screen",
         [](PayloadContent& c) { c.header.Stretch = kSizeUnchanged; }, Pattern(80, 20)},
        {"reduced, half transparent",
         [](PayloadContent& c) { c.items[0].record.SizeMode = kSizeReduce; }, Pattern(100, 30, 128)},
        {"a caption in its box",
         [](PayloadContent& c) {
             ItemRecord& item = c.items[0].record;
             item.Caption = "Tulips in spring";
             item.CaptionBoxColor = 0x0000FF00;
             item.CaptionNoBox = 0;
         },
         Pattern(16, 12)},
        {"repainted for every item, in system colours",
         [](PayloadContent& c) {
             c.header.BackPerItem = true;
             c.header.BackColor1 = static_cast<int32_t>(0x80000005);
         },
         Pattern(16, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PayloadContent content = TwoPictures();
        c.change(content);
        ShowRig rig(content);
        rig.p.systemColors.set(5, 0x00336699);
        rig.p.pictures = testing::FakePictureLoader(c.picture.clone());

        // As the program does: the prediction, then the frame from it.
        const std::optional<EarlyPictureFile> early = ReadFirstPictureFile(rig.p.files.own, rig.p.currentUser);
        ASSERT_TRUE(early.has_value());
        const Bitmap32& screen = rig.p.image32.bitmap();
        const std::optional<Bitmap32> frame = ComposeFirstFrame(early->header, early->item, c.picture, screen.width(),
                                                                screen.height(), rig.p.text, rig.p.systemColors);
        ASSERT_TRUE(frame.has_value());

        rig.StartShow();
        ASSERT_EQ(rig.window->CurrentItem, 0);
        const Bitmap32& shown = rig.p.image32.bitmap();
        ASSERT_EQ(frame->bounds(), shown.bounds());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(frame->row(y)[x], shown.row(y)[x]) << "at " << x << ", " << y;
    }
}

TEST(FirstFrame, IsNotComposedWhenTheFrameDependsOnMoreThanThePicture) {
    struct Case {
        const char* what;
        std::function<void(PayloadHeader&, ItemRecord&)> change;
    };
    const Case cases[] = {
        {"random colours", [](PayloadHeader& h, ItemRecord&) { h.RandomColors = true; }},
        {"a random style", [](PayloadHeader& h, ItemRecord&) { h.RandomStyle = true; }},
        {"the desktop as background", [](PayloadHeader& h, ItemRecord&) { h.BackDesktop = true; }},
        {"a start from the desktop", [](PayloadHeader& h, ItemRecord&) { h.DesktopStart = true; }},
        {"a background picture", [](PayloadHeader& h, ItemRecord&) { h.BackPicturePackedSize = 10; }},
        {"a logo", [](PayloadHeader& h, ItemRecord&) { h.LogoPackedSize = 10; }},
        {"a mask", [](PayloadHeader&, ItemRecord& i) { i.MaskIndex = 0; }},
        {"an animated picture", [](PayloadHeader&, ItemRecord& i) { i.Ext = ".GIF"; }},
        {"a video", [](PayloadHeader&, ItemRecord& i) { i.Ext = ".avi"; }},
        {"a random place of its own", [](PayloadHeader&, ItemRecord& i) { i.SizeMode = kSizeUnchangedRandom; }},
        {"a random place for all", [](PayloadHeader& h, ItemRecord&) { h.Stretch = kSizeReduceRandom; }},
        {"a sizing mode past the known ones", [](PayloadHeader&, ItemRecord& i) { i.SizeMode = 9; }},
    };
    testing::FixedTextRenderer text;
    SystemColorTable colors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PayloadHeader header;
        ItemRecord item;
        item.Ext = ".jpg";
        ASSERT_TRUE(FirstFrameComposable(header, item));
        c.change(header, item);
        EXPECT_FALSE(FirstFrameComposable(header, item));
        EXPECT_FALSE(ComposeFirstFrame(header, item, Pattern(4, 3), 64, 48, text, colors).has_value());
    }
}

}  // namespace
}  // namespace kestrel
