#include "win32/media/mci_video_player.h"

#include <gtest/gtest.h>

#include <mmsystem.h>
// After mmsystem.h: it builds on its types.
#include <digitalv.h>

#include <vector>

#include "pump_messages.h"
#include "support/test_files.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::TempDir;

// One second of 64 x 48 Cinepak video with an 8 kHz tone.
const fs::path kVideo = fs::path(KESTREL_FIXTURES_DIR) / "video" / "cinepak_64x48.avi";

// Where the device draws, asked of MCI itself.
HWND DeviceWindow(UINT device) {
    MCI_DGV_STATUS_PARMSW parms{};
    parms.dwItem = MCI_DGV_STATUS_HWND;
    if (mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms))) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(parms.dwReturn);
}

Rect DeviceDestination(UINT device) {
    MCI_DGV_RECT_PARMS parms{};
    mciSendCommandW(device, MCI_WHERE, MCI_DGV_WHERE_DESTINATION | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
    return Rect{parms.rc.left, parms.rc.top, parms.rc.left + parms.rc.right, parms.rc.top + parms.rc.bottom};
}

class MciVideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The show plays its extracted copy from the temporary folder.
        video = dir / "SSIMG.AVI";
        fs::copy_file(kVideo, video);
        player.setOnNotify([this](NotifyResult result) { reports.push_back(result); });
    }

    PanelWindow window{320, 240};
    TempDir dir;
    fs::path video;
    MciVideoPlayer player{window.panel()};
    std::vector<NotifyResult> reports;
};

TEST_F(MciVideoPlayerTest, AVideoOpensAtItsSizeAndPlaysToItsEndInsideThePanel) {
    // In the order the video item uses.
    player.setDisplayOnPanel(false);
    player.close();
    player.setFileName(video);
    player.open();
    EXPECT_EQ(player.naturalRect(), Rect::FromSize(64, 48));

    player.setDisplayOnPanel(true);
    EXPECT_EQ(DeviceWindow(player.deviceId()), window.panel());
    player.setDisplayRect(Rect{10, 20, 138, 116});
    EXPECT_EQ(DeviceDestination(player.deviceId()), (Rect{10, 20, 138, 116}));
    EXPECT_TRUE(player.muteAudio());

    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no end report within 30 s";
    EXPECT_EQ(reports.front(), NotifyResult::Successful);

    // A show of one video plays it again.
    reports.clear();
    player.rewind();
    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no second end report within 30 s";
    EXPECT_EQ(reports.front(), NotifyResult::Successful);

    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_TRUE(IsWindow(window.panel())) << "closing the device took the panel with it";
    EXPECT_EQ(player.fileName(), video);  // kept, so the file can be deleted
    EXPECT_TRUE(fs::remove(video)) << "the closed device still holds the file";
}

TEST_F(MciVideoPlayerTest, ThePanelChosenBeforeOpeningIsUsedOnOpen) {
    player.setDisplayOnPanel(true);
    player.setFileName(video);
    player.open();
    EXPECT_EQ(DeviceWindow(player.deviceId()), window.panel());
    EXPECT_NO_THROW(player.setDisplayOnPanel(false));
}

TEST_F(MciVideoPlayerTest, ClosingAPlayingVideoEndsItAtOnce) {
    // As the end of the show does while a video plays on the panel.
    player.setDisplayOnPanel(true);
    player.setFileName(video);
    player.open();
    player.setDisplayRect(Rect::FromSize(320, 240));
    player.play(true);
    PumpUntil([] { return false; }, std::chrono::seconds(0));
    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_TRUE(fs::remove(video)) << "the closed device still holds the file";
}

TEST_F(MciVideoPlayerTest, WithoutAnOpenVideoTheVideoCommandsFail) {
    EXPECT_THROW(player.naturalRect(), MediaError);
    EXPECT_THROW(player.setDisplayRect(Rect::FromSize(10, 10)), MediaError);
    EXPECT_FALSE(player.muteAudio());
    EXPECT_NO_THROW(player.setDisplayOnPanel(true));

    player.setFileName(dir / "missing.avi");
    EXPECT_THROW(player.open(), MediaError);
    EXPECT_FALSE(player.isOpen());
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace kestrel::win32
