// The show's video player hands each file to the engine its extension names,
// closes the other engine's video when it changes, and passes on end reports
// only from the engine in use.

#include "show/video_player_by_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_video_player.h"

namespace kestrel {
namespace {

using testing::FakeVideoPlayer;

class VideoPlayerByEngineTest : public ::testing::Test {
protected:
    VideoPlayerByEngineTest() {
        player.setOnNotify([this](NotifyResult result) { reports.push_back(result); });
    }

    FakeVideoPlayer classic;
    FakeVideoPlayer modern;
    VideoPlayerByEngine player{classic, modern};
    std::vector<NotifyResult> reports;
};

TEST_F(VideoPlayerByEngineTest, EachFileGoesToTheEngineItsExtensionNames) {
    struct Case {
        const char* file;
        bool modern;
    };
    const Case cases[] = {{"SSIMG.avi", false}, {"SSIMG.mp4", true}, {"SSIMG.WEBM", true}, {"SSIMG.mpeg", false},
                          {"SSIMG.mkv", true},  {"SSIMG.mov", true}, {"SSIMG.wmv", false}, {"SSIMG.xyz", false},
                          {"SSIMG", false},     {"SSIMG.m4v", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        player.setFileName(c.file);
        FakeVideoPlayer& expected = c.modern ? modern : classic;
        EXPECT_EQ(&player.inUse(), &expected);
        EXPECT_EQ(expected.fileName(), c.file);
        expected.media.commands.clear();
        player.setDisplayOnPanel(true);
        player.setLetterboxColor(MakePixel(1, 2, 3));
        player.muteAudio();
        EXPECT_EQ(expected.media.commands, (std::vector<std::string>{"window panel", "setaudio volume 0"}));
        EXPECT_EQ(expected.letterbox, MakePixel(1, 2, 3));
    }
}

TEST_F(VideoPlayerByEngineTest, ChangingEngineClosesTheOtherOnesVideo) {
    player.setFileName("SSIMG.avi");
    classic.media.commands.clear();
    player.setFileName("SSIMG.mp4");
    EXPECT_EQ(classic.media.commands, std::vector<std::string>{"close"});
    // The same engine again: its own open() replaces the video; the other
    // engine is not touched.
    classic.media.commands.clear();
    player.setFileName("SSIMG.webm");
    EXPECT_TRUE(classic.media.commands.empty());
    EXPECT_EQ(modern.media.commands, (std::vector<std::string>{"file SSIMG.mp4", "file SSIMG.webm"}));
}

TEST_F(VideoPlayerByEngineTest, OnlyTheEngineInUseReports) {
    player.setFileName("SSIMG.avi");
    classic.media.deliver(NotifyResult::Successful);
    modern.media.deliver(NotifyResult::Successful);  // a video the show has left
    player.setFileName("SSIMG.mp4");
    classic.media.deliver(NotifyResult::Aborted);
    modern.media.deliver(NotifyResult::Failure);
    EXPECT_EQ(reports, (std::vector<NotifyResult>{NotifyResult::Successful, NotifyResult::Failure}));
}

}  // namespace
}  // namespace kestrel
