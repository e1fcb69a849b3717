#include "win32/media/mci_video_player.h"

#include <mmsystem.h>
// After mmsystem.h: it builds on its types.
#include <digitalv.h>

#include <string>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

MciVideoPlayer::MciVideoPlayer(HWND panel) : panel_(panel) {}

void MciVideoPlayer::open() {
    device_.open();
    // A device opened by file name starts with a window of its own; one
    // asked for the panel beforehand goes there at once.
    if (onPanel_) {
        try {
            applyDisplayWindow();
        } catch (...) {
            device_.close();
            throw;
        }
    }
}

Rect MciVideoPlayer::naturalRect() {
    if (!isOpen()) throw MediaError("no media device is open");
    MCI_DGV_RECT_PARMS parms{};
    const MCIERROR error = mciSendCommandW(device_.deviceId(), MCI_WHERE, MCI_DGV_WHERE_SOURCE | MCI_WAIT,
                                           reinterpret_cast<DWORD_PTR>(&parms));
    if (error)
        throw MediaError("cannot read the size of " + WideToUtf8(fileName().wstring()) + ": " + MciErrorText(error));
    // MCI rectangles hold a width and a height where RECT has its right and
    // bottom edges.
    return Rect::FromSize(parms.rc.right, parms.rc.bottom);
}

void MciVideoPlayer::setDisplayOnPanel(bool onPanel) {
    onPanel_ = onPanel;
    if (isOpen()) applyDisplayWindow();
}

void MciVideoPlayer::applyDisplayWindow() {
    MCI_DGV_WINDOW_PARMSW parms{};
    parms.hWnd = onPanel_ ? panel_ : MCI_DGV_WINDOW_DEFAULT;
    const MCIERROR error = mciSendCommandW(device_.deviceId(), MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT,
                                           reinterpret_cast<DWORD_PTR>(&parms));
    if (error)
        throw MediaError("cannot place the video of " + WideToUtf8(fileName().wstring()) + ": " + MciErrorText(error));
}

void MciVideoPlayer::setDisplayRect(const Rect& rect) {
    if (!isOpen()) throw MediaError("no media device is open");
    MCI_DGV_PUT_PARMS parms{};
    parms.rc = RECT{rect.left, rect.top, rect.width(), rect.height()};
    const MCIERROR error =
        mciSendCommandW(device_.deviceId(), MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&parms));
    if (error)
        throw MediaError("cannot place the video of " + WideToUtf8(fileName().wstring()) + ": " + MciErrorText(error));
}

bool MciVideoPlayer::muteAudio() {
    if (!isOpen()) return false;
    // The device's own volume to 0, so the show's music goes on.
    MCI_DGV_SETAUDIO_PARMSW volume{};
    volume.dwItem = MCI_DGV_SETAUDIO_VOLUME;
    volume.dwValue = 0;
    if (mciSendCommandW(device_.deviceId(), MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&volume)) == 0) {
        return true;
    }
    // Devices without a volume control may still switch their sound off.
    MCI_SET_PARMS off{};
    off.dwAudio = MCI_SET_AUDIO_ALL;
    return mciSendCommandW(device_.deviceId(), MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF | MCI_WAIT,
                           reinterpret_cast<DWORD_PTR>(&off)) == 0;
}

}  // namespace kestrel::win32
