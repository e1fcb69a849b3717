#pragma once
// The show's one video player over the two that Windows offers: the media
// control interface's for the classic formats and Media Foundation's for the
// modern containers, chosen by the extension of the file it is given (the
// table of media kinds says which). One video plays at a time: giving a file
// of the other engine closes the player that had the last one, and only the
// player in use reports ends.

#include <filesystem>
#include <functional>

#include "platform/video_player.h"

namespace kestrel {

class VideoPlayerByEngine final : public VideoPlayer {
public:
    // Both players must outlive this one. The classic one is in use first.
    VideoPlayerByEngine(VideoPlayer& mediaControl, VideoPlayer& mediaFoundation);
    ~VideoPlayerByEngine() override;
    VideoPlayerByEngine(const VideoPlayerByEngine&) = delete;
    VideoPlayerByEngine& operator=(const VideoPlayerByEngine&) = delete;

    std::filesystem::path fileName() const override { return inUse_->fileName(); }
    // Picks the engine by the file's extension; one that is not a video's
    // goes to the classic player, as it always did.
    void setFileName(const std::filesystem::path& file) override;
    void open() override { inUse_->open(); }
    void close() override { inUse_->close(); }
    void play(bool notify) override { inUse_->play(notify); }
    void rewind() override { inUse_->rewind(); }
    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { onNotify_ = std::move(onNotify); }

    Rect naturalRect() override { return inUse_->naturalRect(); }
    void setDisplayOnPanel(bool onPanel) override { inUse_->setDisplayOnPanel(onPanel); }
    void setDisplayRect(const Rect& rect) override { inUse_->setDisplayRect(rect); }
    bool muteAudio() override { return inUse_->muteAudio(); }
    void setLetterboxColor(Pixel32 color) override { inUse_->setLetterboxColor(color); }
    bool loopAtEnd() override { return inUse_->loopAtEnd(); }

    // The player the calls go to now.
    const VideoPlayer& inUse() const { return *inUse_; }

private:
    void forward(const VideoPlayer& from, NotifyResult result) const;

    VideoPlayer& mediaControl_;
    VideoPlayer& mediaFoundation_;
    VideoPlayer* inUse_;
    std::function<void(NotifyResult)> onNotify_;
};

}  // namespace kestrel
