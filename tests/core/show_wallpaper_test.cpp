// The picture on screen as the desktop wallpaper: the file written into the
// Windows folder, the registry values, the system's call, and the one
// message a failure brings.

#include "show/wallpaper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_desktop_wallpaper.h"
#include "fakes/fake_files.h"
#include "fakes/fake_picture_loader.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_temp_folder.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/memory_registry.h"
#include "gfx/bmp_reader.h"
#include "gfx/bmp_writer.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktopWallpaper;
using testing::FakeFiles;
using testing::FakePictureLoader;
using testing::FakeShell;
using testing::FakeTempFolder;
using testing::FixedTextRenderer;
using testing::MemoryRegistry;
using testing::TempDir;

// Fills a picture with a gradient: the first channel is x × 9 and the second y × 7, so pixel (3,
// 2) is (27, 14, 0x55). The uint8_t cast wraps for x above 28, which these small sizes never
// reach. Pixel (0, 0) gets alpha 0 so tests can see how transparency is written.
Bitmap32 Picture(int width, int height) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = MakePixel(uint8_t(x * 9), uint8_t(y * 7), 0x55);
    picture.at(0, 0) = MakePixel(200, 100, 50, 0);  // transparent
    return picture;
}

// The key the fixture's Value() reads back. SetWallpaper's own writes are recorded under
// "\\Control Panel\\Desktop", as the ValuesByStyle test expects.
const std::string kDesktop = "Control Panel\\Desktop";

// The fixture is also the WallpaperWindow, so the notice drawn while the wallpaper is set ends up
// in `notices`.
class WallpaperTest : public ::testing::Test, public WallpaperWindow {
protected:
    // The payload is appended after 900 unrelated bytes, so ReadPayload has to find it past
    // leading data in the program file. The JPEG is stored compressed and the BMP stored plain.
    // The show starts on item 0, the JPEG.
    WallpaperTest() {
        fs::create_directories(files.windows);
        fs::create_directories(temp);
        // Item 0 a JPEG (compressed), item 1 a BMP (stored), item 2 a GIF.
        PayloadContent content;
        content.previewPicture = testing::PatternBytes(100, 3);
        ItemRecord jpeg, bmp, gif;
        jpeg.Ext = ".JPG";
        bmp.Ext = ".bmp";
        gif.Ext = ".gif";
        content.items.push_back({jpeg, CompressMember(jpegBytes)});
        content.items.push_back({bmp, StoreMember(bmpBytes)});
        content.items.push_back({gif, StoreMember(testing::PatternBytes(300, 6))});
        std::vector<uint8_t> file = testing::PatternBytes(900, 8);
        std::vector<uint8_t> payload = BuildPayload(content);
        file.insert(file.end(), payload.begin(), payload.end());
        testing::WriteFile(files.own, file);
        state.data.payload = ReadPayload(files.own);
        state.data.programFile = files.own;
        state.data.title = "My Show";
        state.shownItem = 0;
    }

    // Notices are recorded as "x,y text", for example "100,200 Setting this picture as wallpaper".
    void drawDisplayText(int x, int y, std::string_view text) override {
        notices.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
    }

    // Builds a fresh Wallpaper on every call, so each call sees the state and fakes as the test
    // has just arranged them.
    Wallpaper Make() { return Wallpaper(state, {host, files, loader, registry, desktop, shell}, *this); }

    // Returns nullopt for a value never written. std::get throws if the stored value is not a
    // string.
    std::optional<std::string> Value(const std::string& name) {
        auto value = registry.get(kDesktop, name);
        if (!value) return std::nullopt;
        return std::get<std::string>(*value);
    }
    fs::path wallpaper() const { return files.windows / "Screen Saver Wallpaper.bmp"; }

    TempDir dir;
    FakeFiles files{dir.path()};
    // The empty last element gives the folder a trailing separator, so file names can be appended
    // to it.
    fs::path temp = dir.path() / "temp" / "";
    FakeTempFolder host{temp};
    std::vector<uint8_t> jpegBytes = testing::PatternBytes(4000, 4);
    std::vector<uint8_t> bmpBytes = EncodeBmp(Picture(5, 3));
    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    std::vector<ItemRecord>& items = state.data.payload.items;
    int& shownItem = state.shownItem;
    // The loader returns a 12 × 7 picture whatever bytes it is given. The wallpaper's size
    // therefore comes from the decoded picture, not from the member.
    FakePictureLoader loader{Picture(12, 7)};
    MemoryRegistry registry;
    FakeDesktopWallpaper desktop;
    FakeShell shell;
    std::vector<std::string> notices;
};

// The JPEG is extracted as SSWIMG.JPG, decoded, written out as a 12 × 7 bitmap, and its temp copy
// deleted. Only the low 24 bits are compared because the written file carries no alpha.
TEST_F(WallpaperTest, APictureBecomesABitmapOfItsSize) {
    Make().useShownPictureAsWallpaper();

    EXPECT_EQ(notices, std::vector<std::string>{"100,200 Setting this picture as wallpaper"});
    ASSERT_EQ(loader.loads.size(), 1u);
    EXPECT_EQ(loader.loads[0].path, temp / "SSWIMG.JPG");
    EXPECT_EQ(loader.loads[0].bytes, jpegBytes);
    Bitmap32 written = ReadBmpFile(wallpaper());
    EXPECT_EQ(written.width(), 12);
    EXPECT_EQ(written.height(), 7);
    EXPECT_EQ(written.at(3, 2) & 0xFFFFFF, Picture(12, 7).at(3, 2) & 0xFFFFFF);
    // A transparent pixel shows what is behind it in a file without alpha: black.
    EXPECT_EQ(written.at(0, 0) & 0xFFFFFF, 0u);
    EXPECT_FALSE(fs::exists(temp / "SSWIMG.JPG"));
    EXPECT_TRUE(shell.messages.empty());
}

// A BMP member skips the loader entirely. Its stored bytes replace any existing wallpaper file
// unchanged, and no temp copy is left behind.
TEST_F(WallpaperTest, ABitmapIsCopiedByteForByte) {
    shownItem = 1;
    testing::WriteFile(wallpaper(), testing::PatternBytes(10));  // an older wallpaper is replaced
    Make().useShownPictureAsWallpaper();
    EXPECT_TRUE(loader.loads.empty());
    EXPECT_EQ(testing::ReadFile(wallpaper()), bmpBytes);
    EXPECT_FALSE(fs::exists(temp / "SSWIMG.bmp"));
}

// Stretch 1 maps to style "2", and modes 0, 3 and 5 all map to "0". The registry is not reset
// between cases, so each case's values overwrite the last. onApply checks that the values were
// already written before the system call ran.
TEST_F(WallpaperTest, RegistryValuesThenTheSystemCall) {
    struct Case {
        int stretch;
        const char* style;
    };
    // Only stretching stretches; every other sizing mode centres.
    const Case cases[] = {{1, "2"}, {0, "0"}, {3, "0"}, {5, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        header.Stretch = c.stretch;
        desktop = FakeDesktopWallpaper();
        desktop.onApply = [&](const fs::path&) {
            // Applied once the values are in place.
            EXPECT_EQ(Value("Wallpaper"), wallpaper().string());
            EXPECT_EQ(Value("WallpaperStyle"), c.style);
        };
        Make().useShownPictureAsWallpaper();
        EXPECT_EQ(Value("Wallpaper"), wallpaper().string());
        EXPECT_EQ(Value("TileWallpaper"), "0");
        EXPECT_EQ(Value("WallpaperStyle"), c.style);
        EXPECT_EQ(Value("WallpaperOriginX"), "0");
        EXPECT_EQ(Value("WallpaperOriginY"), "0");
        EXPECT_EQ(desktop.applied, std::vector<fs::path>{wallpaper()});
    }
}

// The notice is readable on any picture: the canvas's brush fills the box
// the text takes, and the text is drawn over it.
TEST(WallpaperNotice, TheTextStandsOnTheCanvasBrush) {
    const Pixel32 dark = MakePixel(10, 20, 30);
    struct Case {
        const char* what;
        int x;
        int y;
        Rect box;  // what the brush covers, clipped to the display
    };
    const int width = static_cast<int>(kWallpaperNotice.size()) * FixedTextRenderer::kCharWidth;
    const Case cases[] = {
        {"where the show writes it", kWallpaperNoticeX, kWallpaperNoticeY, {100, 200, 100 + width, 218}},
        {"over the right and bottom edges", 300, 290, {300, 290, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap32 display(400, 300);
        display.clear(dark);
        FixedTextRenderer text;
        DrawCanvasText(display, text, c.x, c.y, kWallpaperNotice);

        // Every pixel is checked: the brush must fill exactly the box and leave the rest of the
        // display dark.
        for (int y = 0; y < display.height(); ++y)
            for (int x = 0; x < display.width(); ++x)
                ASSERT_EQ(display.at(x, y), c.box.contains(x, y) ? kDisplayCanvasBrush : dark) << x << "," << y;
        ASSERT_EQ(text.drawn.size(), 1u);
        EXPECT_EQ(text.drawn[0].text, kWallpaperNotice);
        EXPECT_EQ(text.drawn[0].rect.left, c.x);
        EXPECT_EQ(text.drawn[0].rect.top, c.y);
        EXPECT_EQ(text.drawn[0].color, kDisplayCanvasText);
        EXPECT_EQ(text.drawn[0].font.name, kDisplayCanvasFont.name);
    }
}

// Style 0 writes tile "1" with style "0". Every other style writes tile "0" and its own number,
// even −1 and 6. Only style 3 writes the given origin, 17 and −4; the others write "0", "0".
TEST(SetWallpaper, ValuesByStyle) {
    struct Case {
        int style;
        std::vector<std::string> values;  // tile, style, x, y
    };
    const Case cases[] = {
        {0, {"1", "0", "0", "0"}},   {1, {"0", "0", "0", "0"}}, {2, {"0", "2", "0", "0"}},
        {3, {"0", "0", "17", "-4"}}, {6, {"0", "6", "0", "0"}}, {-1, {"0", "-1", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MemoryRegistry registry;
        FakeDesktopWallpaper desktop;
        SetWallpaper(registry, desktop, "C:\\WINDOWS\\Screen Saver Wallpaper.bmp", c.style, 17, -4);
        std::vector<std::string> names;
        for (const auto& w : registry.writes) {
            EXPECT_EQ(w.key, "\\Control Panel\\Desktop");
            names.push_back(w.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Wallpaper", "TileWallpaper", "WallpaperStyle", "WallpaperOriginX",
                                                   "WallpaperOriginY"}));
        std::vector<std::string> values;
        // Starts at index 1 to skip the Wallpaper path, leaving the tile, style and origin values
        // in write order.
        for (size_t i = 1; i < registry.writes.size(); ++i)
            values.push_back(std::get<std::string>(registry.writes[i].value));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(desktop.applied.size(), 1u);
    }
}

// shownItem −1 means no picture item is on screen, so nothing at all happens: no notice, load,
// file, registry write, apply or message.
TEST_F(WallpaperTest, NothingWhileAFlashOrVideoItemIsOnScreen) {
    shownItem = -1;
    Make().useShownPictureAsWallpaper();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(loader.loads.empty());
    EXPECT_FALSE(fs::exists(wallpaper()));
    EXPECT_TRUE(registry.writes.empty());
    EXPECT_TRUE(desktop.applied.empty());
    EXPECT_TRUE(shell.messages.empty());
}

// Each failure ends in exactly one error message, captioned with the show's title. No registry
// write, no system call and no file left in temp follow it.
TEST_F(WallpaperTest, FailuresShowOneMessageAndChangeNothingElse) {
    struct Case {
        const char* name;
        int item;
        std::function<void()> arrange;
        const char* textHas;
    };
    const Case cases[] = {
        {"picture unreadable", 0, [this] { loader.reject = true; }, "damaged picture"},
        {"member damaged", 1, [this] { items[1].Size = 1 << 30; }, "Screen Saver Wallpaper.bmp"},
        {"Windows folder missing", 2, [this] { fs::remove_all(files.windows); }, "Screen Saver Wallpaper.bmp"},
        {"unsafe extension", 0, [this] { items[0].Ext = ".\\..\\x"; }, "file type"},
    };
    // The state is restored before each case: the Windows folder is recreated, the old wallpaper
    // removed, the loader and shell reset, and the items re-read from the file so the previous
    // case's damage is undone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(files.windows);
        fs::remove(wallpaper());
        loader.reject = false;
        shell = FakeShell();
        Payload read = ReadPayload(files.own);
        items = read.items;
        c.arrange();
        shownItem = c.item;
        Make().useShownPictureAsWallpaper();
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].text.find(c.textHas), std::string::npos) << shell.messages[0].text;
        EXPECT_EQ(shell.messages[0].caption, "My Show");
        EXPECT_EQ(shell.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(registry.writes.empty());
        EXPECT_TRUE(desktop.applied.empty());
        EXPECT_TRUE(fs::is_empty(temp));
    }
}

// A registry that refuses to create the key yields a message naming that key, and the wallpaper is
// never applied.
TEST_F(WallpaperTest, ARegistryThatRefusesIsReported) {
    registry.refuseCreate = true;
    Make().useShownPictureAsWallpaper();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("Control Panel\\Desktop"), std::string::npos);
    EXPECT_TRUE(desktop.applied.empty());
}

}  // namespace
}  // namespace kestrel
