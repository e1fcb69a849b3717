/*
 * Loads mfplat.dll and d3d11.dll at run time and resolves the needed entry points by name. It
 * starts Media Foundation, makes a Direct3D 11 device with video support (hardware, else WARP),
 * binds it to a DXGI device manager and creates the media engine class factory. Any step that
 * fails throws MediaError, and release() undoes what was done so far. release() also serves the
 * destructor, so an MfRuntime exists only when fully built. createAttributes() goes through the
 * resolved MFCreateAttributes pointer.
 */
#include "win32/media/mf_runtime.h"

#include <d3d10.h>

#include <string>
#include <utility>

#include "platform/media_player.h"
#include "win32/platform/error_text.h"

namespace kestrel::win32 {

namespace {

// MF_VERSION of the Windows 7 and later SDKs; MinGW's value depends on the
// targeted Windows version.
constexpr ULONG kMediaFoundationVersion = 0x00020070;

template <class Function>
Function Lookup(HMODULE module, const char* name, const char* library) {
    // A null module is treated like a missing export, so callers may pass a handle whose load
    // failed without checking it first.
    auto address = module ? GetProcAddress(module, name) : nullptr;
    if (!address) throw MediaError(std::string("Media Foundation is not available: ") + library + " has no " + name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

void Check(HRESULT hr, const char* what) {
    // Only failure codes throw; S_FALSE and other success codes pass silently.
    if (FAILED(hr)) throw MediaError(std::string(what) + " failed (" + HresultText(hr) + ")");
}

}  // namespace

MfRuntime::MfRuntime() {
    try {
        mfplat_ = LoadLibraryW(L"mfplat.dll");
        if (!mfplat_) throw MediaError("Media Foundation is not available: mfplat.dll is missing");
        d3d11_ = LoadLibraryW(L"d3d11.dll");
        if (!d3d11_) throw MediaError("Media Foundation is not available: d3d11.dll is missing");
        auto startup = Lookup<StartupFn>(mfplat_, "MFStartup", "mfplat.dll");
        shutdown_ = Lookup<ShutdownFn>(mfplat_, "MFShutdown", "mfplat.dll");
        createAttributes_ = Lookup<CreateAttributesFn>(mfplat_, "MFCreateAttributes", "mfplat.dll");
        auto createManager = Lookup<CreateDeviceManagerFn>(mfplat_, "MFCreateDXGIDeviceManager", "mfplat.dll");
        auto createDevice = Lookup<PFN_D3D11_CREATE_DEVICE>(d3d11_, "D3D11CreateDevice", "d3d11.dll");

        Check(startup(kMediaFoundationVersion, 0 /* MFSTARTUP_FULL */), "MFStartup");
        // Set only after MFStartup succeeded, so release() calls MFShutdown only for a start that
        // took place.
        started_ = true;

        // The engine decodes into textures of this device; the frames are
        // read back to the CPU, so a software device serves where no
        // hardware one is made.
        const UINT flags = D3D11_CREATE_DEVICE_VIDEO_SUPPORT | D3D11_CREATE_DEVICE_BGRA_SUPPORT;
        HRESULT hr = createDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, nullptr, 0, D3D11_SDK_VERSION,
                                  device_.put(), nullptr, context_.put());
        // For example, where no hardware driver can make the device, the WARP software rasterizer
        // is tried with the same flags, and only its result is checked.
        if (FAILED(hr))
            hr = createDevice(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, flags, nullptr, 0, D3D11_SDK_VERSION,
                              device_.put(), nullptr, context_.put());
        Check(hr, "D3D11CreateDevice");
        // The engine's threads use the device together with ours.
        ComPtr<ID3D10Multithread> multithread;
        Check(device_->QueryInterface(__uuidof(ID3D10Multithread), multithread.putVoid()),
              "the device's multithread protection");
        // Without this, calls from the engine's threads and ours on the same immediate context
        // would not be serialized.
        multithread->SetMultithreadProtected(TRUE);

        UINT token = 0;
        // The token returned here is the only value ResetDevice accepts for this manager.
        Check(createManager(&token, deviceManager_.put()), "MFCreateDXGIDeviceManager");
        Check(deviceManager_->ResetDevice(device_.get(), token), "the DXGI device manager's ResetDevice");
        Check(CoCreateInstance(mf::kClsidMediaEngineClassFactory, nullptr, CLSCTX_INPROC_SERVER,
                               mf::kIidMediaEngineClassFactory, engineFactory_.putVoid()),
              "the media engine's class factory");
    } catch (...) {
        // A constructor that throws never runs the destructor, so this is the only cleanup for a
        // partly built object.
        release();
        throw;
    }
}

MfRuntime::~MfRuntime() { release(); }

// COM objects go first and MFShutdown comes next, while mfplat.dll, which holds shutdown_, is
// still loaded; the libraries are freed last.
void MfRuntime::release() {
    engineFactory_.reset();
    deviceManager_.reset();
    context_.reset();
    device_.reset();
    if (started_ && shutdown_) shutdown_();
    // Cleared so that a second call skips MFShutdown.
    started_ = false;
    // std::exchange nulls the handle, so a second call frees nothing twice.
    if (d3d11_) FreeLibrary(std::exchange(d3d11_, nullptr));
    if (mfplat_) FreeLibrary(std::exchange(mfplat_, nullptr));
}

// size is the initial number of entries the store is made for; it grows past it.
ComPtr<IMFAttributes> MfRuntime::createAttributes(UINT32 size) const {
    ComPtr<IMFAttributes> attributes;
    Check(createAttributes_(attributes.put(), size), "MFCreateAttributes");
    return attributes;
}

}  // namespace kestrel::win32
