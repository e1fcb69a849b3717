/*
 * Drives one MCI device, opened by file name, and routes the device's completion notices to a
 * handler. open closes any earlier device, creates the message-only report window on first use and
 * opens the file. play names that window as the MCI callback, so MM_MCINOTIFY arrives in
 * WindowProc, which passes the flag to report to be mapped to a NotifyResult. The destructor
 * unlinks the window from the player before closing, so no late notice reaches a player that is
 * being destroyed.
 */
#include "win32/media/mci_media_player.h"

#include <mmsystem.h>

#include <string>

#include "win32/gdi/window_class.h"
#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"KestrelMciNotify";

}  // namespace

std::string MciErrorText(DWORD error) {
    wchar_t text[MAXERRORLENGTH] = {};
    // When the system has no text for the code, the result falls back to "media error" followed by
    // the number.
    if (!mciGetErrorStringW(error, text, MAXERRORLENGTH)) return "media error " + std::to_string(error);
    return WideToUtf8(text);
}

MciMediaPlayer::~MciMediaPlayer() {
    // No handler runs once the player goes, not even for the close's own
    // abort report; reports still queued for the window are dropped with it.
    if (hwnd_) ForgetWindowObject(hwnd_);
    close();
    // The window is destroyed only after close, so the close runs while the window still exists.
    if (hwnd_) DestroyWindow(hwnd_);
}

void MciMediaPlayer::createReportWindow() {
    // An early return lets later opens reuse the same window.
    if (hwnd_) return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass({.name = kWindowClass, .procedure = &MciMediaPlayer::WindowProc});
    // HWND_MESSAGE makes the window message-only, so it is never shown. `this` is passed as the
    // creation parameter for WindowObject to find.
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!hwnd_) throw MediaError("cannot create the window for media reports");
}

LRESULT CALLBACK MciMediaPlayer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* player = WindowObject<MciMediaPlayer>(hwnd, message, lParam);
    if (message == MM_MCINOTIFY) {
        // A notice that arrives with no player linked is still consumed.
        if (player) player->report(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void MciMediaPlayer::report(WPARAM flags) {
    NotifyResult result = NotifyResult::Failure;
    // Any flag not listed, including MCI_NOTIFY_FAILURE, maps to Failure.
    switch (flags) {
        case MCI_NOTIFY_SUCCESSFUL:
            result = NotifyResult::Successful;
            break;
        case MCI_NOTIFY_SUPERSEDED:
            result = NotifyResult::Superseded;
            break;
        case MCI_NOTIFY_ABORTED:
            result = NotifyResult::Aborted;
            break;
        default:
            result = NotifyResult::Failure;
            break;
    }
    // The handler may replace itself or the device; it runs from a copy.
    if (std::function<void(NotifyResult)> handler = onNotify_) handler(result);
}

void MciMediaPlayer::open() {
    // Closing first means a reopen drops the old device. An empty name or a failed open therefore
    // leaves the player closed, and device_ is set only after success.
    close();
    if (fileName_.empty()) throw MediaError("no file to open");
    createReportWindow();
    const std::wstring file = fileName_.wstring();
    MCI_OPEN_PARMSW parms{};
    parms.lpstrElementName = file.c_str();
    const MCIERROR error =
        mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
    if (error) throw MediaError("cannot open " + WideToUtf8(file) + ": " + MciErrorText(error));
    device_ = parms.wDeviceID;
}

void MciMediaPlayer::close() {
    if (!device_) return;
    const UINT device = device_;
    // device_ is zeroed before the command, so a close reached again sees the player as closed.
    // Errors from MCI_CLOSE are ignored.
    device_ = 0;
    MCI_GENERIC_PARMS parms{};
    mciSendCommandW(device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
}

void MciMediaPlayer::play(bool notify) {
    if (!device_) throw MediaError("no media device is open");
    MCI_PLAY_PARMS parms{};
    parms.dwCallback = reinterpret_cast<DWORD_PTR>(hwnd_);
    const MCIERROR error =
        mciSendCommandW(device_, MCI_PLAY, notify ? MCI_NOTIFY : 0, reinterpret_cast<DWORD_PTR>(&parms));
    if (error) throw MediaError("cannot play " + WideToUtf8(fileName_.wstring()) + ": " + MciErrorText(error));
}

void MciMediaPlayer::rewind() {
    if (!device_) throw MediaError("no media device is open");
    MCI_SEEK_PARMS parms{};
    const MCIERROR error =
        mciSendCommandW(device_, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
    if (error) throw MediaError("cannot rewind " + WideToUtf8(fileName_.wstring()) + ": " + MciErrorText(error));
}

}  // namespace kestrel::win32
