// A stand-in for the Flash player control, for tests: an in-process ActiveX
// control registered under the player's class id. It draws a solid colour
// in a window of its own and answers the automation members the runtime
// uses: the properties Movie (102), Playing (125) and Menu (135) and the
// methods Play, Stop and IsPlaying (found by name).
//
// A "movie" is a file holding a number of milliseconds as text, either alone
// or after "ms=": played, the movie stops by itself once that much time has
// passed. Right-button
// messages that reach the control's window are counted, so a test can tell
// whether the host let them through (StubRightButtonMessages).

#include <windows.h>

#include <ole2.h>
#include <olectl.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The same class id as kClassKey in binary form; DllGetClassObject accepts only this id.
constexpr CLSID kClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr wchar_t kClassKey[] = L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";
// Registered in DllMain and used for every control window that activate creates.
constexpr wchar_t kWindowClass[] = L"KestrelFlashStubWindow";

// The property ids are fixed numbers a host may use directly. Play, Stop and IsPlaying are reached
// only through the ids GetIDsOfNames returns for their names.
constexpr DISPID kMovie = 102;
constexpr DISPID kPlaying = 125;
constexpr DISPID kMenu = 135;
constexpr DISPID kPlay = 1001;
constexpr DISPID kStop = 1002;
constexpr DISPID kIsPlaying = 1003;

// Set in DllMain; it becomes the control windows' instance and gives DllRegisterServer this
// library's path.
HMODULE gModule = nullptr;
// The number of live StubControl objects and the balance of LockServer calls; DllCanUnloadNow
// allows unloading only when both are 0.
std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};
// Read and cleared only through the two exports at the end.
std::atomic<long> gRightButtonMessages{0};

// Right-button and context-menu messages are counted and answered with 0 without reaching
// DefWindowProcW. Painting fills the invalid area with magenta.
LRESULT CALLBACK StubWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            ++gRightButtonMessages;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
            FillRect(dc, &paint.rcPaint, magenta);
            DeleteObject(magenta);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The movie's length: the number after "ms=" anywhere in its file (so a real
// movie header can come first, for whoever reads the frame size), or the
// number the file starts with; 0 when there is none.
DWORD MovieLength(const std::wstring& path) {
    // An unreadable or missing file yields empty text, so the number fails to parse and the length
    // is 0. "300" gives 300; "FWS header, then ms=5000" gives 5000; a negative number gives 0.
    std::ifstream file(path.c_str(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t marker = text.find("ms=");
    std::istringstream number(marker == std::string::npos ? text : text.substr(marker + 3));
    long long milliseconds = 0;
    if (!(number >> milliseconds) || milliseconds < 0) return 0;
    return static_cast<DWORD>(milliseconds);
}

// Implements each interface on one object. The count starts at 1 for the creator, and only Release
// deletes it, because the destructor is private.
class StubControl final : public IOleObject, public IOleInPlaceObject, public IViewObject, public IDispatch {
public:
    // Balanced by the destructor's decrement; DllCanUnloadNow reads the total.
    StubControl() { ++gObjects; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown always resolves through IOleObject, so every query for IUnknown returns the
        // same pointer. IOleWindow resolves through IOleInPlaceObject, which derives from it.
        if (iid == IID_IUnknown || iid == IID_IOleObject) {
            *object = static_cast<IOleObject*>(this);
        } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
            *object = static_cast<IOleInPlaceObject*>(this);
        } else if (iid == IID_IViewObject) {
            *object = static_cast<IViewObject*>(this);
        } else if (iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    // The value is read from the decrement itself, so the object is deleted exactly once, when the
    // count reaches 0.
    STDMETHODIMP_(ULONG) Release() override {
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // The new site gains its reference before the old one is released, so setting the same
        // site again never drops it to zero in between.
        if (site) site->AddRef();
        if (site_) site_->Release();
        site_ = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        // A null site is returned with S_OK; a non-null one comes back with an added reference
        // that the caller releases.
        if (!site) return E_POINTER;
        *site = site_;
        if (site_) site_->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Closing destroys the control's window through the same path as in-place deactivation.
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Only these three verbs activate the control; the site passed in is used first, otherwise the
    // stored one.
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) override {
        if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
        return activate(site ? site : site_);
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = kClassId;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Asks the host to set the client site before anything else and to activate the control in
    // place as soon as it is visible.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override {
        // Before activation there is no window, so this returns E_FAIL with a null handle.
        if (!window) return E_POINTER;
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // Calling it twice does nothing the second time. The window is destroyed before the in-place
    // site is told, and the site is told only when a window existed.
    STDMETHODIMP InPlaceDeactivate() override {
        if (!window_) return S_OK;
        DestroyWindow(window_);
        window_ = nullptr;
        IOleInPlaceSite* inPlaceSite = nullptr;
        if (site_ && SUCCEEDED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite)))) {
            inPlaceSite->OnInPlaceDeactivate();
            inPlaceSite->Release();
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    // Moves the window to the position in its parent's coordinates and ignores the clip rectangle;
    // before activation the rectangle is accepted and dropped.
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
        if (!position) return E_POINTER;
        if (window_) {
            MoveWindow(window_, position->left, position->top, position->right - position->left,
                       position->bottom - position->top, TRUE);
        }
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IViewObject: a solid rectangle, as the window shows.
    STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        // Fills the given bounds with the same magenta the window paints.
        if (!dc || !bounds) return E_INVALIDARG;
        RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &area, magenta);
        DeleteObject(magenta);
        return S_OK;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        // A count of 0 tells callers to resolve the members by name.
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names match ignoring case. An unknown name gets DISPID_UNKNOWN and makes the whole call
    // return DISP_E_UNKNOWNNAME, while the known names in the same call still get their ids.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        static const struct {
            const wchar_t* name;
            DISPID id;
        } kMembers[] = {{L"Movie", kMovie}, {L"Playing", kPlaying}, {L"Menu", kMenu},
                        {L"Play", kPlay},   {L"Stop", kStop},       {L"IsPlaying", kIsPlaying}};
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const auto& member : kMembers) {
                if (_wcsicmp(names[i], member.name) == 0) ids[i] = member.id;
            }
            if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        // Every property put, whatever the id, goes to put and must carry exactly one argument.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!parameters || parameters->cArgs != 1) return DISP_E_BADPARAMCOUNT;
            return put(id, parameters->rgvarg[0]);
        }
        if (result) VariantInit(result);
        switch (id) {
            case kMovie:
                // A Movie get with no result variant has nowhere to put the string, so it does
                // nothing.
                if (!result) return S_OK;
                result->vt = VT_BSTR;
                // The caller owns this copy of the path and frees it.
                result->bstrVal = SysAllocString(movie_.c_str());
                return S_OK;
            case kPlaying:
            // The Playing property and the IsPlaying method both report the same time-based state.
            case kIsPlaying:
                if (result) {
                    result->vt = VT_BOOL;
                    result->boolVal = playing() ? VARIANT_TRUE : VARIANT_FALSE;
                }
                return S_OK;
            case kMenu:
                if (result) {
                    result->vt = VT_BOOL;
                    result->boolVal = menu_ ? VARIANT_TRUE : VARIANT_FALSE;
                }
                return S_OK;
            case kPlay:
                start();
                return S_OK;
            case kStop:
                // Clearing the start time is what stops the movie; the Playing property's false
                // does the same.
                playingSince_ = 0;
                return S_OK;
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Deactivation destroys the window, and the site is released only after it has been told.
    ~StubControl() {
        InPlaceDeactivate();
        if (site_) site_->Release();
        --gObjects;
    }

    // Does nothing if a window already exists, and fails with E_UNEXPECTED without a site. Each
    // step runs only if the one before succeeded.
    HRESULT activate(IOleClientSite* site) {
        if (window_) return S_OK;
        if (!site) return E_UNEXPECTED;
        IOleInPlaceSite* inPlaceSite = nullptr;
        HRESULT hr = site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite));
        if (FAILED(hr)) return hr;
        HWND parent = nullptr;
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO frameInfo{};
        frameInfo.cb = sizeof frameInfo;
        // CanInPlaceActivate returns S_FALSE to refuse, so the window is requested only on S_OK.
        hr = inPlaceSite->CanInPlaceActivate();
        if (hr == S_OK) hr = inPlaceSite->GetWindow(&parent);
        if (SUCCEEDED(hr)) hr = inPlaceSite->GetWindowContext(&frame, &document, &position, &clip, &frameInfo);
        // Only the position is needed from the window context, so the frame and document are
        // released at once.
        if (frame) frame->Release();
        if (document) document->Release();
        if (SUCCEEDED(hr)) {
            inPlaceSite->OnInPlaceActivate();
            // Created visible as a child of the site's window, at the position the site gave, so
            // the control fills the area the host set aside.
            window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, position.left, position.top,
                                      position.right - position.left, position.bottom - position.top, parent, nullptr,
                                      gModule, nullptr);
            if (!window_) hr = E_FAIL;
        }
        inPlaceSite->Release();
        // A refusal arrives as S_FALSE, which counts as success, so it is turned into E_FAIL for
        // the caller.
        return hr == S_FALSE ? E_FAIL : hr;
    }

    // The value is converted first, to a string for Movie and to a boolean otherwise, so a host
    // may pass, for example, an integer for Playing. An unknown id still converts before it is
    // rejected, and the converted copy is cleared on every path after a successful conversion.
    HRESULT put(DISPID id, VARIANT& value) {
        VARIANT converted;
        VariantInit(&converted);
        const VARTYPE type = id == kMovie ? VT_BSTR : VT_BOOL;
        HRESULT hr = VariantChangeType(&converted, &value, 0, type);
        if (FAILED(hr)) return hr;
        switch (id) {
            case kMovie:
                // Loading a movie stops the one before; "none" loads nothing.
                movie_.assign(converted.bstrVal ? converted.bstrVal : L"");
                // The length is read once, when the movie is set, so later changes to the file
                // have no effect.
                length_ = MovieLength(movie_);
                playingSince_ = 0;
                break;
            case kPlaying:
                // Any non-zero boolean starts the movie.
                if (converted.boolVal != VARIANT_FALSE) {
                    start();
                } else {
                    playingSince_ = 0;
                }
                break;
            case kMenu:
                menu_ = converted.boolVal != VARIANT_FALSE;
                break;
            default:
                hr = DISP_E_MEMBERNOTFOUND;
        }
        VariantClear(&converted);
        return hr;
    }

    void start() {
        // A zero-length movie never starts, so playing() stays false for it and for "none".
        if (length_ > 0) playingSince_ = GetTickCount64();
    }
    // Playing while the elapsed time is below the length: started at tick 10000 with a length of
    // 300, it reports true up to tick 10299 and false from 10300.
    bool playing() const { return playingSince_ != 0 && GetTickCount64() - playingSince_ < length_; }

    std::atomic<long> references_{1};
    IOleClientSite* site_ = nullptr;
    HWND window_ = nullptr;
    std::wstring movie_;
    DWORD length_ = 0;
    ULONGLONG playingSince_ = 0;  // 0: not playing
    // The menu starts out on; the host turns it off through the Menu property.
    bool menu_ = true;
};

// One static instance serves every request. AddRef and Release return constants, so it is never
// deleted.
class StubFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // A static object: references do not count.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Aggregation is refused: the control cannot forward its IUnknown to an outer object.
        if (outer) return CLASS_E_NOAGGREGATION;
        // The new object starts at 1 and QueryInterface adds one, and the Release below drops the
        // first. On success the caller holds the only reference; on failure that Release deletes
        // the object.
        auto* control = new StubControl();
        const HRESULT hr = control->QueryInterface(iid, object);
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        // Each lock adds 1 and each unlock subtracts 1.
        gLocks += lock ? 1 : -1;
        return S_OK;
    }
};

StubFactory gFactory;

// The size is in bytes and includes the terminating null: "Apartment" is 9 characters, so 20
// bytes.
LONG SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    // Thread notifications are switched off, and the control's window class is registered before
    // any control can create a window.
    if (reason == DLL_PROCESS_ATTACH) {
        gModule = instance;
        DisableThreadLibraryCalls(instance);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = StubWindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        RegisterClassExW(&windowClass);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The window class is removed as the library unloads.
        UnregisterClassW(kWindowClass, instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID id, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (id != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory's QueryInterface adds no reference, which is harmless because the factory is
    // never deleted.
    return gFactory.QueryInterface(iid, object);
}

// S_OK only when no control is alive and no LockServer lock is held.
STDAPI DllCanUnloadNow() { return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(gModule, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so registration fails rather than write a
    // wrong path.
    if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
    HKEY key = nullptr;
    const std::wstring server = std::wstring(kClassKey) + L"\\InprocServer32";
    // Creates the class key's InprocServer32 subkey if it is missing, so registering again only
    // rewrites its values.
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, server.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return SELFREG_E_CLASS;
    }
    // The default value is this library's path; apartment threading matches the single-threaded
    // OLE initialisation used by the tests.
    const bool written = SetString(key, nullptr, path) == ERROR_SUCCESS &&
                         SetString(key, L"ThreadingModel", L"Apartment") == ERROR_SUCCESS;
    RegCloseKey(key);
    return written ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    // The whole class key is deleted, and a key that is already gone counts as success, so
    // unregistering twice does not fail.
    const LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// How many right-button messages reached a control window since the last reset.
__declspec(dllexport) long StubRightButtonMessages() { return gRightButtonMessages; }
// Clears only the right-button count; the object and lock counts are left as they are.
__declspec(dllexport) void StubResetCounters() { gRightButtonMessages = 0; }

}  // extern "C"
