/*
 * Routes every call to whichever of the two players is in use. Their end reports are filtered, so
 * only reports from that player reach the one handler set through setOnNotify.
 */
#include "show/video_player_by_engine.h"

#include "payload/media_kinds.h"

namespace kestrel {

VideoPlayerByEngine::VideoPlayerByEngine(VideoPlayer& mediaControl, VideoPlayer& mediaFoundation)
    : mediaControl_(mediaControl), mediaFoundation_(mediaFoundation), inUse_(&mediaControl) {
    // Each lambda passes its own player so forward can tell the two apart. The destructor clears
    // both, since the lambdas capture this.
    mediaControl_.setOnNotify([this](NotifyResult result) { forward(mediaControl_, result); });
    mediaFoundation_.setOnNotify([this](NotifyResult result) { forward(mediaFoundation_, result); });
}

VideoPlayerByEngine::~VideoPlayerByEngine() {
    mediaControl_.setOnNotify(nullptr);
    mediaFoundation_.setOnNotify(nullptr);
}

void VideoPlayerByEngine::setFileName(const std::filesystem::path& file) {
    VideoPlayer* chosen = VideoEngineOfExtension(file.extension().string()) == VideoEngine::MediaFoundation
                              ? &mediaFoundation_
                              : &mediaControl_;
    // The outgoing player is closed before the switch, so its video does not keep playing.
    if (chosen != inUse_) inUse_->close();
    inUse_ = chosen;
    inUse_->setFileName(file);
}

void VideoPlayerByEngine::forward(const VideoPlayer& from, NotifyResult result) const {
    // A report the other player still had on its way belongs to a video the
    // show has left.
    if (&from != inUse_ || !onNotify_) return;
    // When no handler is set, the report is dropped.
    onNotify_(result);
}

}  // namespace kestrel
