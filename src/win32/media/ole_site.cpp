/*
 * Implements one COM object that answers as client site, in-place site, in-place frame and
 * IDispatch for ambient properties, over a single window. Create hands out its only initial
 * reference, and the count is kept with interlocked operations so any thread may AddRef or
 * Release. After detach(), window requests fail and in-place activation is refused.
 */
#include "win32/media/ole_site.h"

#include <olectl.h>

namespace kestrel::win32 {

void OleSite::Create(HWND window, OleSite** site) { *site = new OleSite(window); }

STDMETHODIMP OleSite::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IOleWindow is served through IOleInPlaceSite and IOleInPlaceUIWindow through
    // IOleInPlaceFrame, as each derives from it.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
        *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
    } else {
        return E_NOINTERFACE;
    }
    // Every successful query hands out a reference the caller must release.
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) OleSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) OleSite::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The last Release deletes the site, so no member may be touched after this.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP OleSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    // The out pointer is cleared even though the call fails, as COM expects.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP OleSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP OleSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    // After detach() the pointer is null and the call reports E_FAIL.
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP OleSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                       RECT* clip, OLEINPLACEFRAMEINFO* frameInfo) {
    if (!frame || !document || !position || !clip || !frameInfo) return E_POINTER;
    *frame = nullptr;
    *document = nullptr;
    if (!window_) return E_FAIL;
    // The frame is the site itself; there is no separate document window.
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The returned frame is a reference the control will release.
    AddRef();
    GetClientRect(window_, position);
    *clip = *position;
    frameInfo->fMDIApp = FALSE;
    // The top-level window holding ours is reported as the frame window.
    frameInfo->hwndFrame = GetAncestor(window_, GA_ROOT);
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP OleSite::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP OleSite::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
    // Only property reads are answered; method calls and property writes report the member as
    // missing.
    if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    switch (id) {
        case DISPID_AMBIENT_USERMODE:
            // Running, not being designed: the control behaves as for a user.
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
            return S_OK;
        case DISPID_AMBIENT_UIDEAD:
        case DISPID_AMBIENT_SHOWHATCHING:
        case DISPID_AMBIENT_SHOWGRABHANDLES:
        case DISPID_AMBIENT_MESSAGEREFLECT:
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_FALSE;
            return S_OK;
        default:
            // The control's own default for everything else.
            return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace kestrel::win32
