#pragma once
// The Flash player control hosted as an in-place ActiveX control inside the
// media panel. Each FlashHost is one control instance in a window of ours
// (a child of the panel, filling it unless moved); the control draws in its
// own window inside that one. Properties and commands go through the
// control's IDispatch.
//
// COM must already run as a single-threaded apartment on the calling thread
// (OleInitialize, done once by the program's entry point), and the control
// lives on that thread: its window gets its messages from that thread's
// message loop.
//
// With Menu false, the control's right button (down, up and the context-menu
// request) never reaches it: the control's window is subclassed to drop
// those, so no player menu comes up over the show.

#include <windows.h>

#include <ole2.h>

#include <memory>
#include <type_traits>

#include "platform/flash_control.h"
#include "win32/media/ole_site.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {

// A window of ours, destroyed with its owner.
struct WindowDestroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

class FlashHost final : public FlashControl {
public:
    // Creates the control in a new child window of `panel`, in-place active
    // and filling the panel's client area, shown. Throws
    // FlashClassNotRegistered when the control's class (or its file) is
    // missing on this machine, FlashError for any other failure.
    explicit FlashHost(HWND panel);
    ~FlashHost() override;
    FlashHost(const FlashHost&) = delete;
    FlashHost& operator=(const FlashHost&) = delete;

    // Control: the site window, in the panel's client coordinates.
    Rect bounds() const override;
    void setBounds(const Rect& bounds) override;
    bool visible() const override;
    void setVisible(bool visible) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;

    // FlashControl; each throws FlashError when the control refuses.
    std::filesystem::path movie() const override;
    void setMovie(const std::filesystem::path& movie) override;
    bool playing() const override;
    void setPlaying(bool playing) override;
    bool menu() const override;
    void setMenu(bool menu) override;
    void play() override;
    void stop() override;
    bool isPlaying() override;

    // The window we made for the control and the control's own window
    // (null if it has none).
    HWND siteWindow() const { return siteWindow_.get(); }
    HWND controlWindow() const { return controlWindow_; }

private:
    static LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self);
    void activate(HWND panel);
    void teardown();
    DISPID methodId(const wchar_t* name) const;
    void getProperty(DISPID id, VARTYPE type, VARIANT& result) const;
    void putProperty(DISPID id, VARIANT& value);
    void call(DISPID id, VARIANT* result);

    // Released in this order by teardown(): the control lets go of the site
    // before the site's window goes.
    OwnedWindow siteWindow_;
    HWND controlWindow_ = nullptr;  // the control's, subclassed while we know it
    ComPtr<OleSite> site_;
    ComPtr<IOleObject> object_;
    ComPtr<IOleInPlaceObject> inPlace_;
    ComPtr<IDispatch> dispatch_;
    DISPID playId_ = DISPID_UNKNOWN;
    DISPID stopId_ = DISPID_UNKNOWN;
    DISPID isPlayingId_ = DISPID_UNKNOWN;
};

// Makes FlashHosts inside one panel.
class FlashHostFactory final : public FlashControlFactory {
public:
    explicit FlashHostFactory(HWND panel) : panel_(panel) {}
    std::unique_ptr<FlashControl> createFlashControl() override { return std::make_unique<FlashHost>(panel_); }

private:
    HWND panel_;
};

// Whether CoCreateInstance's result means the class cannot be had on this
// machine (not registered, or its file missing or unloadable), as opposed to
// a control that exists and failed.
bool IsClassMissing(HRESULT result);

}  // namespace kestrel::win32
