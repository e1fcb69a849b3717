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
    // The per-channel factors differ, so neighbouring pixels differ in some channel; the products
    // wrap within uint8_t.
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = MakePixel(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 53),
                                          static_cast<uint8_t>(x * 7 + 90), alpha);
    return picture;
}

// Two pictures on a two-colour gradient, in order.
PayloadContent TwoPictures() {
    // Both items are stored members with different bytes. Their content does not matter, because
    // the fake loader returns the case's picture for every load.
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
        // Set: the picture stands for one of this size read at a reduced scale.
        PixelSize fullSize{};
    };
    const Case cases[] = {
        {"fitted on a gradient", [](PayloadContent&) {}, Pattern(16, 6)},
        {"stretched, mirrored, flipped and grey",
         [](PayloadContent& c) {
             c.items[0].record.SizeMode = kSizeStretch;
             c.items[0].record.PictureFlags = 7;
         },
         Pattern(10, 10)},
        {"stretched over the whole frame, as decoded",
         [](PayloadContent& c) { c.items[0].record.SizeMode = kSizeStretch; }, Pattern(10, 10)},
        {"at its own size, larger than the screen", [](PayloadContent& c) { c.header.Stretch = kSizeUnchanged; },
         Pattern(80, 20)},
        {"reduced, half transparent", [](PayloadContent& c) { c.items[0].record.SizeMode = kSizeReduce; },
         Pattern(100, 30, 128)},
        {"a caption in its box",
         [](PayloadContent& c) {
             ItemRecord& item = c.items[0].record;
             item.Caption = "Tulips in spring";
             item.CaptionBoxColor = 0x0000FF00;
             item.CaptionNoBox = 0;
         },
         Pattern(16, 12)},
        {"a logo with its transparent colour",
         [](PayloadContent& c) {
             c.header.LogoExt = ".png";
             c.header.LogoPos = 2;
             c.header.LogoTransparent = 0x005A0000;  // the pattern's top-left pixel, red 0, green 0, blue 90
             c.logo = CompressMember(PatternBytes(40, 5));
         },
         Pattern(10, 8)},
        {"repainted for every item, in system colours",
         [](PayloadContent& c) {
             c.header.BackPerItem = true;
             c.header.BackColor1 = static_cast<int32_t>(0x80000005);
         },
         Pattern(16, 12)},
        {"read at a reduced scale, fitted by its own size", [](PayloadContent&) {}, Pattern(16, 6), {160, 90}},
        {"read at a reduced scale, mirrored and reduced",
         [](PayloadContent& c) {
             c.items[0].record.SizeMode = kSizeReduce;
             c.items[0].record.PictureFlags = 1;
         },
         Pattern(20, 10),
         {200, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PayloadContent content = TwoPictures();
        c.change(content);
        ShowRig rig(content);
        // System colour 5 gets a value, so a background colour naming it, as in one case, resolves
        // through the same table in both paths.
        rig.p.systemColors.set(5, 0x00336699);
        // Every load, the logo's included, returns a copy of the case's picture, and fullSize,
        // when set, reports the larger size it was reduced from.
        rig.p.pictures = testing::FakePictureLoader(c.picture.clone());
        rig.p.pictures.fullSize = c.fullSize;

        // As the program does: the prediction, then the frame from it.
        const std::optional<EarlyPictureFile> early = ReadFirstPictureFile(rig.p.files.own, rig.p.currentUser);
        ASSERT_TRUE(early.has_value());
        const Bitmap32& screen = rig.p.image32.bitmap();
        // The fake loader gives the logo the item's picture too.
        Picture picture;
        picture.bitmap = c.picture.clone();
        picture.fullSize = c.fullSize;
        const std::optional<Bitmap32> frame =
            ComposeFirstFrame(*early, picture, early->logo ? &c.picture : nullptr, screen.width(), screen.height(),
                              rig.p.text, rig.p.systemColors);
        ASSERT_TRUE(frame.has_value());

        // The show is started from the same payload, and its first frame must match pixel for
        // pixel; the first mismatch stops the comparison.
        rig.StartShow();
        ASSERT_EQ(rig.window->state().currentItem, 0);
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
        std::function<void(EarlyPictureFile&)> change;
    };
    // Each change makes the first frame depend on more than the first picture, starting from a
    // baseline that is composable.
    const Case cases[] = {
        {"random colours", [](EarlyPictureFile& f) { f.header.RandomColors = true; }},
        {"a random style", [](EarlyPictureFile& f) { f.header.RandomStyle = true; }},
        {"the desktop as background", [](EarlyPictureFile& f) { f.header.BackDesktop = true; }},
        {"a start from the desktop", [](EarlyPictureFile& f) { f.header.DesktopStart = true; }},
        {"a background picture", [](EarlyPictureFile& f) { f.header.BackPicturePackedSize = 10; }},
        {"a logo that could not be read", [](EarlyPictureFile& f) { f.header.LogoPackedSize = 10; }},
        {"a mask", [](EarlyPictureFile& f) { f.item.MaskIndex = 0; }},
        {"an animated picture", [](EarlyPictureFile& f) { f.item.Ext = ".GIF"; }},
        {"a video", [](EarlyPictureFile& f) { f.item.Ext = ".avi"; }},
        {"a random place of its own", [](EarlyPictureFile& f) { f.item.SizeMode = kSizeUnchangedRandom; }},
        {"a random place for all", [](EarlyPictureFile& f) { f.header.Stretch = kSizeReduceRandom; }},
        {"a sizing mode past the known ones", [](EarlyPictureFile& f) { f.item.SizeMode = 9; }},
    };
    testing::FixedTextRenderer text;
    SystemColorTable colors;
    const Bitmap32 bitmap = Pattern(4, 3);
    Picture picture;
    picture.bitmap = bitmap.clone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EarlyPictureFile file;
        file.item.Ext = ".jpg";
        ASSERT_TRUE(FirstFrameComposable(file));
        c.change(file);
        EXPECT_FALSE(FirstFrameComposable(file));
        // Even with a logo bitmap at hand, such a file gives no frame.
        EXPECT_FALSE(ComposeFirstFrame(file, picture, &bitmap, 64, 48, text, colors).has_value());
    }

    // A logo that was read but did not decode: the show's own may not either.
    EarlyPictureFile withLogo;
    withLogo.item.Ext = ".jpg";
    withLogo.header.LogoPackedSize = 10;
    // The logo was read from the file, so the file counts as composable. The frame still needs the
    // decoded logo, so a null logo gives nothing while a bitmap gives a frame.
    withLogo.logo = EarlyMember{"SSLG.png", PatternBytes(10, 1)};
    EXPECT_TRUE(FirstFrameComposable(withLogo));
    EXPECT_FALSE(ComposeFirstFrame(withLogo, picture, nullptr, 64, 48, text, colors).has_value());
    EXPECT_TRUE(ComposeFirstFrame(withLogo, picture, &bitmap, 64, 48, text, colors).has_value());
}

}  // namespace
}  // namespace kestrel
