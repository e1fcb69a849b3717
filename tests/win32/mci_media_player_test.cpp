#include "win32/media/mci_media_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/test_files.h"

namespace kestrel::win32 {
namespace {

using kestrel::testing::TempDir;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A WAV file: 8 kHz, mono, 16-bit PCM, `seconds` of a 440 Hz tone.
std::vector<uint8_t> ToneWav(double seconds) {
    constexpr uint32_t kRate = 8000;
    const uint32_t samples = static_cast<uint32_t>(kRate * seconds);
    const uint32_t dataSize = samples * 2;
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, 36 + dataSize, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);          // PCM
    PutLe(out, 1, 2);          // mono
    PutLe(out, kRate, 4);      // samples per second
    PutLe(out, kRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);          // block size
    PutLe(out, 16, 2);         // bits per sample
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, dataSize, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const double tone = std::sin(2 * 3.14159265358979 * 440 * i / kRate);
        PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * tone)), 2);
    }
    return out;
}

// Runs this thread's messages until `done` holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Runs the messages already queued, so reports on their way arrive.
void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class MciMediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wav = dir / "tone.wav";
        kestrel::testing::WriteFile(wav, ToneWav(0.2));
        player.setOnNotify([this](NotifyResult result) { reports.push_back(result); });
    }

    TempDir dir;
    std::filesystem::path wav;
    MciMediaPlayer player;
    std::vector<NotifyResult> reports;
};

// The hidden windows of message-only kind with the players' class.
int ReportWindows() {
    int count = 0;
    for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, L"KestrelMciNotify", nullptr));) ++count;
    return count;
}

// A show makes three players and most shows use one or none: a player
// makes its report window when it first opens, and takes it along when it goes.
TEST_F(MciMediaPlayerTest, AReportWindowIsMadeByTheFirstOpenOnly) {
    const int before = ReportWindows();
    {
        MciMediaPlayer unused;
        EXPECT_EQ(ReportWindows(), before);
        MciMediaPlayer used;
        used.setFileName(wav);
        used.open();
        used.open();
        EXPECT_EQ(ReportWindows(), before + 1);
    }
    EXPECT_EQ(ReportWindows(), before);
}

TEST_F(MciMediaPlayerTest, APlayWithNotifyReportsSuccessOnTheMessageLoop) {
    player.setFileName(wav);
    player.open();
    EXPECT_TRUE(player.isOpen());
    player.play(true);
    EXPECT_TRUE(reports.empty()) << "the report came from inside the command";
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no end report within 30 s";
    EXPECT_EQ(reports.front(), NotifyResult::Successful);

    // Rewound, the same device plays again and reports again.
    reports.clear();
    player.rewind();
    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no second end report within 30 s";
    EXPECT_EQ(reports.front(), NotifyResult::Successful);

    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.fileName(), wav);  // kept, so that whoever stops can delete it
}

TEST_F(MciMediaPlayerTest, TheHandlerCanStartTheNextPlay) {
    // As the playlist does: on success, close and start another play.
    int plays = 1;
    player.setOnNotify([&](NotifyResult result) {
        reports.push_back(result);
        if (result == NotifyResult::Successful && plays < 2) {
            ++plays;
            player.close();
            player.open();
            player.play(true);
        }
    });
    player.setFileName(wav);
    player.open();
    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return reports.size() >= 2; })) << "got " << reports.size() << " reports in 30 s";
    EXPECT_EQ(reports[0], NotifyResult::Successful);
    EXPECT_EQ(reports[1], NotifyResult::Successful);
    EXPECT_EQ(plays, 2);
}

TEST_F(MciMediaPlayerTest, CommandsThatCannotWorkThrowMediaError) {
    player.setFileName(dir / "missing.wav");
    try {
        player.open();
        FAIL() << "a missing file opened";
    } catch (const MediaError& error) {
        EXPECT_NE(std::string(error.what()), "") << "the error carries the system's text";
    }
    EXPECT_FALSE(player.isOpen());
    EXPECT_THROW(player.play(true), MediaError);
    EXPECT_THROW(player.rewind(), MediaError);

    MciMediaPlayer unnamed;
    EXPECT_THROW(unnamed.open(), MediaError);

    // A file MCI has no device for.
    const auto text = dir / "notes.kestrel-unknown";
    kestrel::testing::WriteFile(text, {1, 2, 3});
    player.setFileName(text);
    EXPECT_THROW(player.open(), MediaError);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MciMediaPlayerTest, ClosingWhilePlayingEndsThePlayQuietly) {
    kestrel::testing::WriteFile(wav, ToneWav(3.0));
    player.setFileName(wav);
    player.open();
    player.play(true);
    player.close();
    player.close();  // closing a closed player does nothing
    EXPECT_FALSE(player.isOpen());
    // The play may already have ended, or MCI may report it ended early;
    // either way at most one report, and never a failure.
    PumpPending();
    EXPECT_LE(reports.size(), 1u);
    for (NotifyResult result : reports) EXPECT_NE(result, NotifyResult::Failure);

    // The player is usable again after that.
    reports.clear();
    kestrel::testing::WriteFile(wav, ToneWav(0.2));
    player.open();
    player.play(true);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); })) << "no end report within 30 s";
    EXPECT_EQ(reports.back(), NotifyResult::Successful);
}

TEST_F(MciMediaPlayerTest, DestroyingAPlayingPlayerDropsItsReports) {
    bool called = false;
    {
        MciMediaPlayer other;
        other.setOnNotify([&](NotifyResult) { called = true; });
        other.setFileName(wav);
        other.open();
        other.play(true);
    }
    PumpPending();
    EXPECT_FALSE(called) << "the handler of a destroyed player ran";
}

}  // namespace
}  // namespace kestrel::win32
