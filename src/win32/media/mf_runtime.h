#pragma once
// Media Foundation and a Direct3D 11 device for the media engine, loaded by
// hand on first use: mfplat.dll is missing on N editions and
// MFCreateDXGIDeviceManager before Windows 8, and a program linked to them
// would not start there at all. Here their absence is an error of the video
// that needed them.

#include <windows.h>

#include <d3d11.h>
#include <mfobjects.h>

#include "win32/media/mf_media_engine_api.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {

class MfRuntime {
public:
    // Loads the libraries, starts Media Foundation and makes the device
    // (video support, multithread protected) and its DXGI device manager.
    // Throws MediaError naming what is missing.
    MfRuntime();
    ~MfRuntime();
    MfRuntime(const MfRuntime&) = delete;
    MfRuntime& operator=(const MfRuntime&) = delete;

    ID3D11Device* device() const { return device_.get(); }
    ID3D11DeviceContext* context() const { return context_.get(); }
    IMFDXGIDeviceManager* deviceManager() const { return deviceManager_.get(); }
    mf::IMediaEngineClassFactory* engineFactory() const { return engineFactory_.get(); }
    // MFCreateAttributes. Throws MediaError.
    ComPtr<IMFAttributes> createAttributes(UINT32 size) const;

private:
    // Everything made so far, in reverse order; safe to call twice.
    void release();

    using StartupFn = HRESULT(WINAPI*)(ULONG, DWORD);
    using ShutdownFn = HRESULT(WINAPI*)();
    using CreateAttributesFn = HRESULT(WINAPI*)(IMFAttributes**, UINT32);
    using CreateDeviceManagerFn = HRESULT(WINAPI*)(UINT*, IMFDXGIDeviceManager**);

    HMODULE mfplat_ = nullptr;
    HMODULE d3d11_ = nullptr;
    ShutdownFn shutdown_ = nullptr;
    CreateAttributesFn createAttributes_ = nullptr;
    bool started_ = false;
    ComPtr<ID3D11Device> device_;
    ComPtr<ID3D11DeviceContext> context_;
    ComPtr<IMFDXGIDeviceManager> deviceManager_;
    ComPtr<mf::IMediaEngineClassFactory> engineFactory_;
};

}  // namespace kestrel::win32
