/*
 * Wraps a FakeMediaPlayer so the playback calls go straight to it, while the video calls add their
 * command text to the same media.commands list and keep what they were given in public fields the
 * test reads. naturalRect and setDisplayRect throw MediaError while no device is open, and
 * muteAudio then returns false, so the player must be opened before asking its size, placing its
 * picture or muting it.
 */
#pragma once
// A video player: the fake media player (which the test ends with end() or
// deliver()) plus the video's natural size, where its picture goes and
// whether its sound was turned off.

#include <filesystem>
#include <functional>
#include <utility>

#include "fakes/fake_media_player.h"
#include "platform/video_player.h"

namespace kestrel::testing {

class FakeVideoPlayer : public VideoPlayer {
public:
    std::filesystem::path fileName() const override { return media.fileName(); }
    void setFileName(const std::filesystem::path& file) override { media.setFileName(file); }
    void open() override {
        media.open();
        // Each open starts unmuted, so a mute has to be asked for again after every reopen.
        muted = false;
    }
    void close() override { media.close(); }
    void play(bool notify) override { media.play(notify); }
    void rewind() override { media.rewind(); }
    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { media.setOnNotify(std::move(onNotify)); }

    Rect naturalRect() override {
        media.commands.push_back("where source");
        if (!media.isOpen()) throw MediaError("no device open");
        return natural;
    }
    void setDisplayOnPanel(bool onPanel) override {
        media.commands.push_back(onPanel ? "window panel" : "window none");
        displayOnPanel = onPanel;
    }
    void setDisplayRect(const Rect& rect) override {
        media.commands.push_back("put destination");
        if (!media.isOpen()) throw MediaError("no device open");
        displayRect = rect;
    }
    bool muteAudio() override {
        media.commands.push_back("setaudio volume 0");
        // The command is recorded even when the mute fails, whether because nothing is open or
        // because the test set refuseMute.
        if (!media.isOpen() || refuseMute) return false;
        muted = true;
        return true;
    }
    void setLetterboxColor(Pixel32 color) override { letterbox = color; }
    bool loopAtEnd() override {
        media.commands.push_back("loop");
        return loopsByItself;
    }

    FakeMediaPlayer media;
    Rect natural = Rect::FromSize(320, 240);
    bool displayOnPanel = false;
    Rect displayRect;
    bool muted = false;
    bool refuseMute = false;
    Pixel32 letterbox = 0;
    bool loopsByItself = false;  // what loopAtEnd() answers
};

}  // namespace kestrel::testing
