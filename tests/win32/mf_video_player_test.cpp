// The Media Foundation video player in a real panel: the video's size, its
// frames drawn into the display rectangle with the letterbox around it, the
// end report, the rewind that starts it again, the loop that needs no
// report, and the files it cannot play. Runs under Wine with GStreamer's
// plugins (scripts/setup installs them).

#include "win32/media/mf_video_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pump_messages.h"
#include "support/test_files.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::TempDir;

// One second of solid blue, 64 x 48, H.264 at 10 frames a second:
// ffmpeg -f lavfi -i color=c=blue:size=64x48:rate=10:duration=1 -c:v libx264 -pix_fmt yuv420p -movflags +faststart
const fs::path kVideo = fs::path(KESTREL_FIXTURES_DIR) / "video" / "h264_blue_64x48.mp4";

// What the panel shows at (x, y), read back from the window.
COLORREF PanelPixel(HWND panel, int x, int y) {
    HDC dc = GetDC(panel);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(panel, dc);
    return colour;
}

bool Near(COLORREF colour, int r, int g, int b) {
    return std::abs(GetRValue(colour) - r) <= 40 && std::abs(GetGValue(colour) - g) <= 40 &&
           std::abs(GetBValue(colour) - b) <= 40;
}

class MfVideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The show plays its extracted copy from the temporary folder.
        video = dir / "SSIMG.mp4";
        fs::copy_file(kVideo, video);
        player.setOnNotify([this](NotifyResult result) { reports.push_back(result); });
    }

    PanelWindow window{320, 240};
    TempDir dir;
    fs::path video;
    MfVideoPlayer player{window.panel()};
    std::vector<NotifyResult> reports;
};

TEST_F(MfVideoPlayerTest, AVideoDrawsItsFramesInTheDisplayRectangleAndReportsItsEnd) {
    // In the order the video item uses.
    player.setDisplayOnPanel(false);
    player.close();
    player.setFileName(video);
    player.open();
    EXPECT_EQ(player.naturalRect(), Rect::FromSize(64, 48));
    player.setDisplayOnPanel(true);
    player.setDisplayRect(Rect{10, 20, 138, 116});
    EXPECT_TRUE(player.muteAudio());
    player.setLetterboxColor(MakePixel(255, 0, 0));

    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no end report within 30 s";
    EXPECT_EQ(reports, std::vector<NotifyResult>{NotifyResult::Successful});
    // Each of the video's 10 frames is drawn once at most, however often the
    // frame timer ticks.
    EXPECT_GT(player.framesDrawn(), 0);
    EXPECT_LE(player.framesDrawn(), 10);
    // The frame stretched over the display rectangle, the letterbox colour
    // around it.
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 74, 68), 0, 0, 255)) << std::hex << PanelPixel(window.panel(), 74, 68);
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 137, 115), 0, 0, 255));
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 5, 5), 255, 0, 0)) << std::hex << PanelPixel(window.panel(), 5, 5);
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 200, 200), 255, 0, 0));

    // Something drawn over the panel (a window that has gone) is painted
    // over with the last frame when the panel repaints.
    HDC dc = GetDC(window.panel());
    const RECT all{0, 0, 320, 240};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window.panel(), dc);
    RedrawWindow(window.panel(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 74, 68), 0, 0, 255)) << std::hex << PanelPixel(window.panel(), 74, 68);
    EXPECT_TRUE(Near(PanelPixel(window.panel(), 5, 5), 255, 0, 0)) << std::hex << PanelPixel(window.panel(), 5, 5);

    // A show of one video that cannot loop by itself plays it again.
    reports.clear();
    player.rewind();
    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no second end report within 30 s";
    EXPECT_EQ(reports, std::vector<NotifyResult>{NotifyResult::Successful});

    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.fileName(), video);  // kept, so the file can be deleted
    EXPECT_TRUE(fs::remove(video)) << "the closed engine still holds the file";
}

TEST_F(MfVideoPlayerTest, ALoopingVideoPlaysOnWithoutEndReports) {
    player.setFileName(video);
    player.open();
    player.setDisplayOnPanel(true);
    player.setDisplayRect(Rect::FromSize(64, 48));
    EXPECT_TRUE(player.loopAtEnd());
    player.play(true);
    // One pass has 10 frames; more means it started again.
    ASSERT_TRUE(PumpUntil([&] { return player.framesDrawn() > 15 || !reports.empty(); }))
        << "the video did not play on: " << player.framesDrawn() << " frames";
    EXPECT_TRUE(reports.empty());
    player.close();
    EXPECT_TRUE(fs::remove(video)) << "the closed engine still holds the file";
}

TEST_F(MfVideoPlayerTest, AFileItCannotPlayFailsToOpenAndIsLetGo) {
    std::ofstream(dir / "damaged.mp4", std::ios::binary) << std::string(4000, 'x');
    std::ofstream(dir / "empty.webm", std::ios::binary);
    for (const fs::path& file : {dir / "missing.mp4", dir / "damaged.mp4", dir / "empty.webm"}) {
        SCOPED_TRACE(file.filename().string());
        player.setFileName(file);
        EXPECT_THROW(player.open(), MediaError);
        EXPECT_FALSE(player.isOpen());
        EXPECT_THROW(player.play(true), MediaError);
        if (fs::exists(file)) {
            EXPECT_TRUE(fs::remove(file)) << "the failed engine still holds the file";
        }
    }
    PumpUntil([] { return false; }, std::chrono::seconds(0));
    EXPECT_TRUE(reports.empty());
}

TEST_F(MfVideoPlayerTest, WithoutAnOpenVideoTheVideoCommandsFail) {
    EXPECT_THROW(player.naturalRect(), MediaError);
    EXPECT_THROW(player.setDisplayRect(Rect::FromSize(10, 10)), MediaError);
    EXPECT_THROW(player.rewind(), MediaError);
    EXPECT_FALSE(player.muteAudio());
    EXPECT_FALSE(player.loopAtEnd());
    EXPECT_NO_THROW(player.close());
}

}  // namespace
}  // namespace kestrel::win32
