#pragma once
// The video player for the modern containers (MP4, MOV, WebM, MKV...):
// Media Foundation's media engine in frame-server mode. The engine decodes
// into a Direct3D 11 texture; on each tick of the main thread's frame timer
// a new frame, if the engine has one for this moment, is transferred into a
// texture, copied to a staging texture, read back and drawn through a DIB
// section into the media panel. Only frames that are shown are transferred
// and drawn; the engine drops what the display has no time for.
//
// The engine reports on threads of its own; its events are posted to a
// message window of ours, so end reports arrive on the main thread between
// other messages, as the MCI player's do. Events of an engine that has been
// closed are dropped.
//
// Looping: SetLoop where the engine honours it; where it still reports an
// end (Wine 8 ignores SetLoop and cannot seek), the player makes a new
// engine on the same file and plays on, without a report.

#include <windows.h>

#include <d3d11.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/video_player.h"
#include "win32/media/mf_frame_surface.h"
#include "win32/media/mf_media_engine_api.h"
#include "win32/media/mf_runtime.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {

class MfEngineEvents;

class MfVideoPlayer final : public VideoPlayer {
public:
    // `panel` is the window the frames are drawn in; it must outlive the
    // player. Throws std::runtime_error when the player's message window
    // cannot be made. Media Foundation itself is loaded at the first open().
    explicit MfVideoPlayer(HWND panel);
    ~MfVideoPlayer() override;
    MfVideoPlayer(const MfVideoPlayer&) = delete;
    MfVideoPlayer& operator=(const MfVideoPlayer&) = delete;

    std::filesystem::path fileName() const override { return file_; }
    void setFileName(const std::filesystem::path& file) override { file_ = file; }
    // Makes an engine for the file and waits until it knows the video's
    // size. Throws MediaError when Media Foundation is missing, the file
    // cannot be read or no decoder takes it; nothing is left open then.
    void open() override;
    void close() override;
    void play(bool notify) override;
    void rewind() override;
    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { onNotify_ = std::move(onNotify); }

    Rect naturalRect() override;
    void setDisplayOnPanel(bool onPanel) override { onPanel_ = onPanel; }
    void setDisplayRect(const Rect& rect) override;
    bool muteAudio() override;
    void setLetterboxColor(Pixel32 color) override;
    bool loopAtEnd() override;

    bool isOpen() const { return static_cast<bool>(engine_); }
    // Frames drawn since the last open(), for tests and measurements.
    int framesDrawn() const { return framesDrawn_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The panel's procedure while a video is open: it paints the last frame.
    static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
    void paintPanel(HDC dc);
    // A new engine on file_, loaded as far as its metadata. Throws MediaError.
    void startEngine();
    void shutdownEngine();
    void onEngineEvent(DWORD event);
    void onFrameTick();
    // Transfers, reads back and draws the frame due now. False when a step failed.
    bool drawFrame();
    void restartForLoop();
    void report(NotifyResult result);

    HWND panel_;
    HWND window_ = nullptr;  // message window: engine events and the frame timer
    std::filesystem::path file_;
    std::function<void(NotifyResult)> onNotify_;
    std::unique_ptr<MfRuntime> runtime_;

    ComPtr<mf::IMediaEngine> engine_;
    ComPtr<MfEngineEvents> events_;
    unsigned generation_ = 0;  // which engine an event came from
    PixelSize videoSize_{};

    ComPtr<ID3D11Texture2D> target_;   // what the engine transfers frames into
    ComPtr<ID3D11Texture2D> staging_;  // read back from here
    std::optional<MfFrameSurface> surface_;

    bool onPanel_ = false;
    bool panelPainted_ = false;  // PanelProc is on the panel
    Rect displayRect_;
    COLORREF letterbox_ = RGB(0, 0, 0);
    bool muted_ = false;
    bool looping_ = false;
    bool notifyPending_ = false;
    int framesDrawn_ = 0;
    std::optional<LONGLONG> shownTime_;  // the frame on screen, by its presentation time
};

}  // namespace kestrel::win32
