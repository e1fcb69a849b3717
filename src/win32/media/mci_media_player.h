#pragma once
// The media player over the system's media control interface. The device is
// opened by file name, so MCI picks the device type from the extension.
//
// End reports arrive as MM_MCINOTIFY at a hidden message-only window that
// the player creates on the thread that constructs it (the main thread);
// they reach the handler from that thread's message loop, never from inside
// a command. The window goes with the player, and reports still on their way
// then go with it.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/media_player.h"

namespace kestrel::win32 {

// The system's text for an MCI error code (MCIERROR).
std::string MciErrorText(DWORD error);

class MciMediaPlayer : public MediaPlayer {
public:
    // The hidden window that receives the device's reports is made by the
    // first open: most shows never play some of their players.
    MciMediaPlayer() = default;
    ~MciMediaPlayer() override;
    MciMediaPlayer(const MciMediaPlayer&) = delete;
    MciMediaPlayer& operator=(const MciMediaPlayer&) = delete;

    std::filesystem::path fileName() const override { return fileName_; }
    void setFileName(const std::filesystem::path& file) override { fileName_ = file; }

    void open() override;
    void close() override;
    void play(bool notify) override;
    void rewind() override;

    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { onNotify_ = std::move(onNotify); }

    bool isOpen() const { return device_ != 0; }
    // The open device (MCIDEVICEID), 0 when closed: players of one kind of
    // media send their own commands to it.
    UINT deviceId() const { return device_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Throws MediaError when the window cannot be created.
    void createReportWindow();
    void report(WPARAM flags);

    HWND hwnd_ = nullptr;
    UINT device_ = 0;  // MCIDEVICEID; 0 when closed
    std::filesystem::path fileName_;
    std::function<void(NotifyResult)> onNotify_;
};

}  // namespace kestrel::win32
