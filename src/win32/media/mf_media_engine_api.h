/*
 * Declares by hand the media engine's class factory, the engine itself and its notification
 * callback as COM interfaces, with the GUIDs and attribute keys used to create and configure them.
 * The factory's CreateInstance takes an IMFAttributes whose entries are keyed by the attribute
 * GUIDs, and it returns an IMediaEngine. The engine then reports progress by calling EventNotify
 * with event numbers that EngineEvent names. Because each struct maps onto a vtable, the
 * declaration order of the methods is what a call binds to.
 */
#pragma once
// The parts of Media Foundation's media engine that the video player uses.
// MinGW-w64 ships no mfmediaengine.h, so the three interfaces, their
// identifiers, the attribute keys and the event numbers are declared here as
// Windows defines them (Windows 8 SDK, mfmediaengine.h). The vtable order is
// the ABI: every method is listed, used or not. Nothing else belongs here.

#include <windows.h>

#include <mfobjects.h>
#include <unknwn.h>

// winbase.h makes GetCurrentTime a macro; the engine has a method of that name.
#undef GetCurrentTime

namespace kestrel::win32::mf {

// {b44392da-499b-446b-a4cb-005fead0e6d5}
inline constexpr GUID kClsidMediaEngineClassFactory = {
    0xb44392da, 0x499b, 0x446b, {0xa4, 0xcb, 0x00, 0x5f, 0xea, 0xd0, 0xe6, 0xd5}};
// {4d645ace-26aa-4688-9be1-df3516990b93}
inline constexpr GUID kIidMediaEngineClassFactory = {
    0x4d645ace, 0x26aa, 0x4688, {0x9b, 0xe1, 0xdf, 0x35, 0x16, 0x99, 0x0b, 0x93}};
// {fee7c112-e776-42b5-9bbf-0048524e2bd5}
inline constexpr GUID kIidMediaEngineNotify = {
    0xfee7c112, 0xe776, 0x42b5, {0x9b, 0xbf, 0x00, 0x48, 0x52, 0x4e, 0x2b, 0xd5}};

// Attribute keys of CreateInstance.
inline constexpr GUID kAttributeCallback = {
    0xc60381b8, 0x83a4, 0x41f8, {0xa3, 0xd0, 0xde, 0x05, 0x07, 0x68, 0x49, 0xa9}};
inline constexpr GUID kAttributeDxgiManager = {
    0x065702da, 0x1094, 0x486d, {0x86, 0x17, 0xee, 0x7c, 0xc4, 0xee, 0x46, 0x48}};
inline constexpr GUID kAttributeVideoOutputFormat = {
    0x5066893c, 0x8cf9, 0x42bc, {0x8b, 0x8a, 0x47, 0x22, 0x12, 0xe5, 0x27, 0x26}};

// MF_MEDIA_ENGINE_EVENT values the player acts on.
enum EngineEvent : DWORD {
    // An event arrives as the DWORD first argument of EventNotify and is compared with these
    // values; numbers not listed here are not named.
    kEventError = 5,
    kEventLoadedMetadata = 10,
    kEventEnded = 19,
};

// A normalised source rectangle (0..1 each way).
struct NormalizedRect {
    // For example, {0, 0, 1, 1} is the whole frame and {0, 0, 0.5, 0.5} its top-left quarter.
    float left, top, right, bottom;
};

// IUnknown takes the first three vtable slots, and GetError is the fourth. Inserting, removing or
// reordering a method would shift every later slot, so calls would land on the wrong method.
// Members returning USHORT, int, BOOL or double give their value directly rather than an HRESULT.
struct IMediaEngine : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetError(IUnknown** error) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetErrorCode(int error) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSourceElements(IUnknown* elements) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSource(BSTR url) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSource(BSTR* url) = 0;
    virtual USHORT STDMETHODCALLTYPE GetNetworkState() = 0;
    virtual int STDMETHODCALLTYPE GetPreload() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPreload(int preload) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuffered(IUnknown** buffered) = 0;
    virtual HRESULT STDMETHODCALLTYPE Load() = 0;
    virtual HRESULT STDMETHODCALLTYPE CanPlayType(BSTR type, int* answer) = 0;
    virtual USHORT STDMETHODCALLTYPE GetReadyState() = 0;
    virtual BOOL STDMETHODCALLTYPE IsSeeking() = 0;
    virtual double STDMETHODCALLTYPE GetCurrentTime() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentTime(double time) = 0;
    virtual double STDMETHODCALLTYPE GetStartTime() = 0;
    virtual double STDMETHODCALLTYPE GetDuration() = 0;
    virtual BOOL STDMETHODCALLTYPE IsPaused() = 0;
    virtual double STDMETHODCALLTYPE GetDefaultPlaybackRate() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDefaultPlaybackRate(double rate) = 0;
    virtual double STDMETHODCALLTYPE GetPlaybackRate() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaybackRate(double rate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlayed(IUnknown** played) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSeekable(IUnknown** seekable) = 0;
    virtual BOOL STDMETHODCALLTYPE IsEnded() = 0;
    virtual BOOL STDMETHODCALLTYPE GetAutoPlay() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAutoPlay(BOOL autoPlay) = 0;
    virtual BOOL STDMETHODCALLTYPE GetLoop() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLoop(BOOL loop) = 0;
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual BOOL STDMETHODCALLTYPE GetMuted() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMuted(BOOL muted) = 0;
    virtual double STDMETHODCALLTYPE GetVolume() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVolume(double volume) = 0;
    virtual BOOL STDMETHODCALLTYPE HasVideo() = 0;
    virtual BOOL STDMETHODCALLTYPE HasAudio() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNativeVideoSize(DWORD* width, DWORD* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVideoAspectRatio(DWORD* x, DWORD* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
    // The surface is passed as a plain IUnknown. The source is a normalised rectangle, while the
    // destination and border colour are ordinary Win32 and Media Foundation types.
    virtual HRESULT STDMETHODCALLTYPE TransferVideoFrame(IUnknown* surface, const NormalizedRect* source,
                                                         const RECT* destination, const MFARGB* borderColor) = 0;
    // The engine writes the presentation time through the pointer.
    virtual HRESULT STDMETHODCALLTYPE OnVideoStreamTick(LONGLONG* presentationTime) = 0;
};

struct IMediaEngineClassFactory : IUnknown {
    // flags and the attribute store are read when the engine is created, and the engine comes back
    // through the out-pointer.
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(DWORD flags, IMFAttributes* attributes, IMediaEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTimeRange(IUnknown** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateError(IUnknown** error) = 0;
};

struct IMediaEngineNotify : IUnknown {
    // The engine calls this on the object it was given under kAttributeCallback. param1 and param2
    // carry event-specific data alongside the event number.
    virtual HRESULT STDMETHODCALLTYPE EventNotify(DWORD event, DWORD_PTR param1, DWORD param2) = 0;
};

}  // namespace kestrel::win32::mf
