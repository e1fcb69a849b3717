#include "win32/media/mf_video_player.h"

#include <commctrl.h>
#include <oleauto.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

#include "win32/gdi/window_class.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/error_text.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"KestrelVideoFrames";
// wParam: the engine's event; lParam: the generation of the engine.
constexpr UINT kEngineEventMessage = WM_APP + 1;
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kPanelSubclass = 0x4D46;  // "MF"
// Shorter than any frame of a 60 fps video: OnVideoStreamTick says whether
// a new frame is due, so a tick without one costs next to nothing.
constexpr UINT kFrameTickMs = 10;
// How long open() waits for the engine to read the file's header.
constexpr DWORD kLoadTimeoutMs = 15000;

}  // namespace

// The engine's event sink. The engine calls it on threads of its own: it
// wakes open() when the file's metadata or an error has come, and posts
// every event the player acts on to the player's window. detach() stops the
// posts once the player has left the engine.
class MfEngineEvents final : public mf::IMediaEngineNotify {
public:
    MfEngineEvents(HWND window, unsigned generation)
        : window_(window), generation_(generation), loaded_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (!loaded_) throw MediaError("no event for the video's engine");
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == mf::kIidMediaEngineNotify) {
            *object = static_cast<mf::IMediaEngineNotify*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE EventNotify(DWORD event, DWORD_PTR param1, DWORD param2) override {
        switch (event) {
            case mf::kEventLoadedMetadata:
                SetEvent(loaded_);
                break;
            case mf::kEventError:
                errorCode_ = static_cast<DWORD>(param1);
                errorResult_ = static_cast<HRESULT>(param2);
                failed_ = true;
                SetEvent(loaded_);
                post(event);
                break;
            case mf::kEventEnded:
                post(event);
                break;
            default:
                break;
        }
        return S_OK;
    }

    // Waits for the metadata or an error. False on an error or time-out.
    bool waitForMetadata(DWORD timeoutMs) const {
        return WaitForSingleObject(loaded_, timeoutMs) == WAIT_OBJECT_0 && !failed_;
    }
    std::string failure() const {
        if (!failed_) return "the engine did not read it in time";
        // MF_MEDIA_ENGINE_ERR: 2 network, 3 decode, 4 source not supported.
        switch (errorCode_.load()) {
            case 3:
                return "it cannot be decoded (" + HresultText(errorResult_) + ")";
            case 4:
                return "no decoder on this system plays it (" + HresultText(errorResult_) + ")";
            default:
                return "it cannot be read (" + HresultText(errorResult_) + ")";
        }
    }
    void detach() { window_ = nullptr; }

private:
    ~MfEngineEvents() { CloseHandle(loaded_); }
    void post(DWORD event) {
        HWND window = window_.load();
        if (window) PostMessageW(window, kEngineEventMessage, event, static_cast<LPARAM>(generation_));
    }

    std::atomic<ULONG> references_{1};
    std::atomic<HWND> window_;
    const unsigned generation_;
    HANDLE loaded_;
    std::atomic<bool> failed_{false};
    std::atomic<DWORD> errorCode_{0};
    std::atomic<HRESULT> errorResult_{S_OK};
};

MfVideoPlayer::MfVideoPlayer(HWND panel) : panel_(panel) {
    if (!RegisterWindowClass({.name = kWindowClass, .procedure = WindowProc}))
        throw std::runtime_error("the video player's window class cannot be registered");
    window_ =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw std::runtime_error("the video player's window cannot be created");
}

MfVideoPlayer::~MfVideoPlayer() {
    close();
    ForgetWindowObject(window_);
    DestroyWindow(window_);
    runtime_.reset();
}

void MfVideoPlayer::open() {
    close();
    muted_ = false;
    looping_ = false;
    framesDrawn_ = 0;
    if (file_.empty()) throw MediaError("no video file is set");
    if (!runtime_) runtime_ = std::make_unique<MfRuntime>();
    startEngine();
    // While a video is open the panel repaints from its last frame, so that a
    // window uncovering it does not leave it blank until the next frame.
    if (!panelPainted_)
        panelPainted_ =
            SetWindowSubclass(panel_, PanelProc, kPanelSubclass, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

void MfVideoPlayer::startEngine() {
    const std::string name = WideToUtf8(file_.filename().wstring());
    ++generation_;
    *events_.put() = new MfEngineEvents(window_, generation_);
    try {
        ComPtr<IMFAttributes> attributes = runtime_->createAttributes(3);
        attributes->SetUnknown(mf::kAttributeCallback, events_.get());
        attributes->SetUnknown(mf::kAttributeDxgiManager, runtime_->deviceManager());
        attributes->SetUINT32(mf::kAttributeVideoOutputFormat, DXGI_FORMAT_B8G8R8A8_UNORM);
        HRESULT hr = runtime_->engineFactory()->CreateInstance(0, attributes.get(), engine_.put());
        if (FAILED(hr)) throw MediaError("cannot make a media engine for " + name + " (" + HresultText(hr) + ")");

        BSTR url = SysAllocString(file_.wstring().c_str());
        if (!url) throw MediaError("no memory for the name of " + name);
        hr = engine_->SetSource(url);
        SysFreeString(url);
        if (FAILED(hr)) throw MediaError("cannot open " + name + " (" + HresultText(hr) + ")");
        if (!events_->waitForMetadata(kLoadTimeoutMs))
            throw MediaError("cannot play " + name + ": " + events_->failure());

        DWORD width = 0, height = 0;
        if (engine_->HasVideo() && FAILED(engine_->GetNativeVideoSize(&width, &height))) width = height = 0;
        videoSize_ = {static_cast<int>(width), static_cast<int>(height)};
        if (muted_) engine_->SetVolume(0.0);
        if (looping_) engine_->SetLoop(TRUE);
    } catch (...) {
        shutdownEngine();
        throw;
    }
}

void MfVideoPlayer::shutdownEngine() {
    if (window_) KillTimer(window_, kFrameTimer);
    notifyPending_ = false;
    if (events_) events_->detach();
    // Shutdown lets go of the file, so that the show can delete it.
    if (engine_) engine_->Shutdown();
    engine_.reset();
    events_.reset();
    target_.reset();
    staging_.reset();
    surface_.reset();
    shownTime_.reset();
    // Posted events of this engine are dropped from here on.
    ++generation_;
}

void MfVideoPlayer::close() {
    shutdownEngine();
    if (panelPainted_) RemoveWindowSubclass(panel_, PanelProc, kPanelSubclass);
    panelPainted_ = false;
}

void MfVideoPlayer::paintPanel(HDC dc) {
    RECT client{};
    GetClientRect(panel_, &client);
    const Rect area{client.left, client.top, client.right, client.bottom};
    if (surface_ && shownTime_) {
        surface_->draw(dc, displayRect_, area, letterbox_);
        return;
    }
    GdiObject<HBRUSH> brush(CreateSolidBrush(letterbox_));
    FillRect(dc, &client, brush.get());
}

LRESULT CALLBACK MfVideoPlayer::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) {
    auto* self = reinterpret_cast<MfVideoPlayer*>(data);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            WindowPaint paint(window);
            self->paintPanel(paint.dc());
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, PanelProc, kPanelSubclass);
            self->panelPainted_ = false;
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void MfVideoPlayer::play(bool notify) {
    if (!engine_) throw MediaError("no video is open");
    const HRESULT hr = engine_->Play();
    if (FAILED(hr))
        throw MediaError("cannot play " + WideToUtf8(file_.filename().wstring()) + " (" + HresultText(hr) + ")");
    notifyPending_ = notify;
    SetTimer(window_, kFrameTimer, kFrameTickMs, nullptr);
}

void MfVideoPlayer::rewind() {
    if (!engine_) throw MediaError("no video is open");
    if (SUCCEEDED(engine_->SetCurrentTime(0.0))) return;
    // An engine that cannot seek starts again as a new one.
    const bool muted = muted_, looping = looping_;
    shutdownEngine();
    muted_ = muted;
    looping_ = looping;
    startEngine();
}

void MfVideoPlayer::restartForLoop() {
    const bool notify = notifyPending_;
    if (SUCCEEDED(engine_->SetCurrentTime(0.0)) && SUCCEEDED(engine_->Play())) return;
    rewind();
    play(notify);
}

Rect MfVideoPlayer::naturalRect() {
    if (!engine_) throw MediaError("no video is open");
    return Rect::FromSize(videoSize_.width, videoSize_.height);
}

void MfVideoPlayer::setDisplayRect(const Rect& rect) {
    if (!engine_) throw MediaError("no video is open");
    displayRect_ = rect;
}

bool MfVideoPlayer::muteAudio() {
    if (!engine_) return false;
    muted_ = true;
    return SUCCEEDED(engine_->SetVolume(0.0));
}

void MfVideoPlayer::setLetterboxColor(Pixel32 color) { letterbox_ = RGB(PixelR(color), PixelG(color), PixelB(color)); }

bool MfVideoPlayer::loopAtEnd() {
    if (!engine_) return false;
    looping_ = true;
    // Where the engine ignores it, the end report restarts the video here.
    engine_->SetLoop(TRUE);
    return true;
}

void MfVideoPlayer::onEngineEvent(DWORD event) {
    if (event == mf::kEventEnded) {
        if (looping_) {
            try {
                restartForLoop();
                return;
            } catch (const MediaError&) {
                // A video that cannot start again has ended: the show is told
                // so, and goes on instead of holding the last frame.
                KillTimer(window_, kFrameTimer);
                if (std::exchange(notifyPending_, false)) report(NotifyResult::Failure);
                return;
            }
        }
        KillTimer(window_, kFrameTimer);
        if (std::exchange(notifyPending_, false)) report(NotifyResult::Successful);
    } else if (event == mf::kEventError) {
        KillTimer(window_, kFrameTimer);
        if (std::exchange(notifyPending_, false)) report(NotifyResult::Failure);
    }
}

void MfVideoPlayer::onFrameTick() {
    if (!engine_ || !onPanel_ || videoSize_.width <= 0 || videoSize_.height <= 0) return;
    LONGLONG presentationTime = 0;
    // S_OK when a frame is due; the one on screen is not drawn again.
    if (engine_->OnVideoStreamTick(&presentationTime) != S_OK) return;
    if (shownTime_ && *shownTime_ == presentationTime) return;
    if (drawFrame()) shownTime_ = presentationTime;
}

bool MfVideoPlayer::drawFrame() {
    ID3D11Device* device = runtime_->device();
    ID3D11DeviceContext* context = runtime_->context();
    if (!target_) {
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = static_cast<UINT>(videoSize_.width);
        desc.Height = static_cast<UINT>(videoSize_.height);
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        if (FAILED(device->CreateTexture2D(&desc, nullptr, target_.put()))) return false;
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        if (FAILED(device->CreateTexture2D(&desc, nullptr, staging_.put()))) {
            target_.reset();
            return false;
        }
        surface_.emplace(videoSize_);
    }
    const RECT whole{0, 0, videoSize_.width, videoSize_.height};
    MFARGB border{GetBValue(letterbox_), GetGValue(letterbox_), GetRValue(letterbox_), 255};
    if (FAILED(engine_->TransferVideoFrame(target_.get(), nullptr, &whole, &border))) return false;
    context->CopyResource(staging_.get(), target_.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(staging_.get(), 0, D3D11_MAP_READ, 0, &mapped))) return false;
    surface_->copyFrom(mapped.pData, static_cast<ptrdiff_t>(mapped.RowPitch));
    context->Unmap(staging_.get(), 0);

    RECT client{};
    GetClientRect(panel_, &client);
    HDC dc = GetDC(panel_);
    if (!dc) return false;
    surface_->draw(dc, displayRect_, Rect{client.left, client.top, client.right, client.bottom}, letterbox_);
    ReleaseDC(panel_, dc);
    ++framesDrawn_;
    return true;
}

void MfVideoPlayer::report(NotifyResult result) {
    // The handler may set another one, or close this player.
    auto handler = onNotify_;
    if (handler) handler(result);
}

LRESULT CALLBACK MfVideoPlayer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<MfVideoPlayer>(window, message, lParam);
    try {
        if (self && message == kEngineEventMessage) {
            if (static_cast<unsigned>(lParam) == self->generation_) self->onEngineEvent(static_cast<DWORD>(wParam));
            return 0;
        }
        if (self && message == WM_TIMER && wParam == kFrameTimer) {
            self->onFrameTick();
            return 0;
        }
    } catch (...) {
        // A video that fails while playing stays as it is; the show goes on.
        return 0;
    }
    return DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
