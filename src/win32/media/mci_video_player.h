#pragma once
// The video player over the system's media control interface: the music
// player's device and end reports, plus the commands of digital-video
// devices — the natural size, the window the picture goes to and where in
// it, and the sound volume.
//
// The picture goes into the media panel given at construction; MCI draws
// into that window itself. Like the music player, it lives on the main
// thread and reports through that thread's message loop.

#include <windows.h>

#include "platform/video_player.h"
#include "win32/media/mci_media_player.h"

namespace kestrel::win32 {

class MciVideoPlayer final : public VideoPlayer {
public:
    // `panel` is the window the picture is drawn in; it must outlive the
    // player's open device. Throws MediaError as MciMediaPlayer does.
    explicit MciVideoPlayer(HWND panel);

    std::filesystem::path fileName() const override { return device_.fileName(); }
    void setFileName(const std::filesystem::path& file) override { device_.setFileName(file); }
    void open() override;
    void close() override { device_.close(); }
    void play(bool notify) override { device_.play(notify); }
    void rewind() override { device_.rewind(); }
    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { device_.setOnNotify(std::move(onNotify)); }

    Rect naturalRect() override;
    // With no device open this only records the choice; open() applies it.
    void setDisplayOnPanel(bool onPanel) override;
    void setDisplayRect(const Rect& rect) override;
    bool muteAudio() override;
    // MCI paints its own window, borders included.
    void setLetterboxColor(Pixel32) override {}
    // The show rewinds the device at each end.
    bool loopAtEnd() override { return false; }

    bool isOpen() const { return device_.isOpen(); }
    UINT deviceId() const { return device_.deviceId(); }

private:
    void applyDisplayWindow();

    MciMediaPlayer device_;
    HWND panel_;
    bool onPanel_ = false;
};

}  // namespace kestrel::win32
