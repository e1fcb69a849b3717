/*
 * Hosts the Shockwave Flash ActiveX control inside a child window of a panel. The constructor
 * makes the site window, creates the control through COM, gives it an OleSite, activates it in
 * place and looks up the dispatch ids of Play, Stop and IsPlaying. teardown undoes all of this in
 * reverse order. Every property read, property write and command goes through dispatch_ by way of
 * getProperty, putProperty and call, and each turns a failed HRESULT into FlashError. The
 * control's own window is subclassed so that right-button messages reach it only while the Menu
 * property reads true.
 */
#include "win32/media/flash_host.h"

#include <commctrl.h>
#include <ocidl.h>

#include <cstdio>
#include <string>

#include "win32/gdi/window_class.h"
#include "win32/platform/error_text.h"

namespace kestrel::win32 {

namespace {

// The Shockwave Flash control's class.
constexpr CLSID kFlashClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The control's properties, by dispatch id; its methods are looked up by name.
constexpr DISPID kMovieId = 102;
constexpr DISPID kPlayingId = 125;
constexpr DISPID kMenuId = 135;

constexpr wchar_t kSiteWindowClass[] = L"KestrelFlashSite";
// SetWindowSubclass identifies a subclass by its procedure and this id together, so
// RemoveWindowSubclass must be given the same pair.
constexpr UINT_PTR kSubclassId = 1;

// This is constexpr so its results can serve as case labels in IsClassMissing. Only the low 16
// bits of the code are kept. For example, ERROR_FILE_NOT_FOUND (2) becomes 0x80070002.
constexpr HRESULT FromWin32(DWORD code) { return static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu)); }

// A VARIANT cleared whatever path leaves the scope.
struct Variant {
    VARIANT value;
    Variant() { VariantInit(&value); }
    // Copying is deleted because two copies would each call VariantClear on the same BSTR.
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&value); }
};

// Every host shares the class.
void RegisterSiteWindowClass() {
    RegisterWindowClass({.name = kSiteWindowClass, .cursor = LoadCursorW(nullptr, IDC_ARROW)});
}

// These are the messages the subclass withholds while the menu is off, double-click included.
bool IsRightButtonMessage(UINT message) {
    return message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK ||
           message == WM_CONTEXTMENU;
}

}  // namespace

// A true result makes activate throw FlashClassNotRegistered instead of FlashError. Because
// E_ACCESSDENIED is counted, any access-denied failure from CoCreateInstance is also reported as a
// missing class.
bool IsClassMissing(HRESULT result) {
    switch (result) {
        case REGDB_E_CLASSNOTREG:  // no such class
        case CO_E_DLLNOTFOUND:     // registered, but its file is gone
        case CO_E_ERRORINDLL:      // its file is not a usable library
        case CO_E_APPNOTFOUND:
        case FromWin32(ERROR_MOD_NOT_FOUND):
        case FromWin32(ERROR_FILE_NOT_FOUND):
        case FromWin32(ERROR_PATH_NOT_FOUND):
        case FromWin32(ERROR_BAD_EXE_FORMAT):
        // What Wine gives for a registered file that does not load.
        case E_ACCESSDENIED:
            return true;
        default:
            return false;
    }
}

// A destructor does not run for a constructor that throws, so teardown is called here to release
// whatever activate had built before the exception is rethrown.
FlashHost::FlashHost(HWND panel) {
    try {
        activate(panel);
    } catch (...) {
        teardown();
        throw;
    }
}

FlashHost::~FlashHost() { teardown(); }

void FlashHost::activate(HWND panel) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterSiteWindowClass();
    RECT client{};
    GetClientRect(panel, &client);
    // The site window sits at the panel's client origin with the panel's client size.
    siteWindow_.reset(CreateWindowExW(0, kSiteWindowClass, L"",
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, client.right,
                                      client.bottom, panel, nullptr, instance, nullptr));
    if (!siteWindow_) throw FlashError("cannot create the window for the Flash control");

    // CLSCTX_INPROC_SERVER loads the control into this process. On failure, IsClassMissing decides
    // which exception type is thrown.
    HRESULT hr = CoCreateInstance(kFlashClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.putVoid());
    if (FAILED(hr)) {
        if (IsClassMissing(hr))
            throw FlashClassNotRegistered("the Shockwave Flash control is not registered (" + HresultText(hr) + ")");
        throw FlashError("cannot create the Shockwave Flash control (" + HresultText(hr) + ")");
    }

    // The control learns its site before it initialises, so that it can ask
    // for the ambient properties from the start.
    OleSite::Create(siteWindow(), site_.put());
    hr = object_->SetClientSite(site_.get());
    if (FAILED(hr)) throw FlashError("the Flash control refused its site (" + HresultText(hr) + ")");
    ComPtr<IPersistStreamInit> persist;
    // IPersistStreamInit is optional, and neither its absence nor the result of InitNew stops
    // activation; SetHostNames' result is ignored in the same way.
    if (SUCCEEDED(object_->QueryInterface(IID_IPersistStreamInit, persist.putVoid()))) persist->InitNew();
    object_->SetHostNames(L"Kestrel", nullptr);

    // The automation interface is required, since every property and command goes through it.
    hr = object_->QueryInterface(IID_IDispatch, dispatch_.putVoid());
    if (FAILED(hr)) throw FlashError("the Flash control has no automation interface (" + HresultText(hr) + ")");

    RECT area{0, 0, client.right, client.bottom};
    // The area is in the site window's client coordinates, which is why its origin is 0,0.
    hr = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, siteWindow(), &area);
    if (FAILED(hr)) throw FlashError("cannot activate the Flash control (" + HresultText(hr) + ")");
    // Without IOleInPlaceObject, inPlace_ stays null; setBounds and teardown check for that.
    if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace_.putVoid()))) {
        inPlace_->SetObjectRects(&area, &area);
        HWND window = nullptr;
        // The subclass is installed only when the control has a window and SetWindowSubclass
        // succeeds. Otherwise controlWindow_ stays null and no right-button messages are filtered.
        // `this` travels as the reference data, so the subclass must be removed before the host
        // goes.
        if (SUCCEEDED(inPlace_->GetWindow(&window)) && window &&
            SetWindowSubclass(window, &FlashHost::ControlWindowProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
            controlWindow_ = window;
        }
    }

    // methodId throws when a name is missing, so a control lacking any of these three methods
    // fails construction.
    playId_ = methodId(L"Play");
    stopId_ = methodId(L"Stop");
    isPlayingId_ = methodId(L"IsPlaying");
}

// Every step checks or resets only what is set, so this also serves a host whose activate stopped
// partway. The site window is destroyed last, after the control has been closed and released.
void FlashHost::teardown() {
    if (controlWindow_) {
        RemoveWindowSubclass(controlWindow_, &FlashHost::ControlWindowProc, kSubclassId);
        controlWindow_ = nullptr;
    }
    if (inPlace_) inPlace_->InPlaceDeactivate();
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        // The control lets go of the site, and so of us.
        object_->SetClientSite(nullptr);
    }
    dispatch_.reset();
    inPlace_.reset();
    object_.reset();
    if (site_) site_->detach();
    site_.reset();
    siteWindow_.reset();
}

LRESULT CALLBACK FlashHost::ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
    auto* host = reinterpret_cast<FlashHost*>(self);
    // WM_NCDESTROY is the window's last message. Clearing controlWindow_ here keeps teardown from
    // calling RemoveWindowSubclass on a window that no longer exists.
    if (message == WM_NCDESTROY) {
        // The control destroys its own window (on deactivation, say).
        RemoveWindowSubclass(window, &FlashHost::ControlWindowProc, kSubclassId);
        host->controlWindow_ = nullptr;
    } else if (IsRightButtonMessage(message)) {
        bool menu = false;
        try {
            // Menu is read through the dispatch interface for each right-button message. Returning
            // 0 below swallows the message.
            menu = host->menu();
        } catch (const FlashError&) {
            // A control that cannot say keeps its menu shut.
        }
        if (!menu) return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

Rect FlashHost::bounds() const {
    RECT r{};
    GetWindowRect(siteWindow(), &r);
    // The RECT is treated as two POINTs and mapped from screen to parent client coordinates. For
    // example, with the panel's client origin at screen (100,50), a site window at screen
    // (110,60,510,360) gives (10,10,410,310).
    MapWindowPoints(HWND_DESKTOP, GetParent(siteWindow()), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

void FlashHost::setBounds(const Rect& bounds) {
    MoveWindow(siteWindow(), bounds.left, bounds.top, bounds.width(), bounds.height(), TRUE);
    // The object rectangles are relative to the site window, so they start at 0,0 whatever the
    // bounds' left and top are.
    RECT area{0, 0, bounds.width(), bounds.height()};
    if (inPlace_) inPlace_->SetObjectRects(&area, &area);
}

bool FlashHost::visible() const { return (GetWindowLongPtrW(siteWindow(), GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the window without activating it.
void FlashHost::setVisible(bool visible) { ShowWindow(siteWindow(), visible ? SW_SHOWNA : SW_HIDE); }

bool FlashHost::enabled() const { return IsWindowEnabled(siteWindow()) != FALSE; }

void FlashHost::setEnabled(bool enabled) { EnableWindow(siteWindow(), enabled ? TRUE : FALSE); }

DISPID FlashHost::methodId(const wchar_t* name) const {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        char text[64];
        // The name is narrowed only for the message and is cut to 63 characters.
        std::snprintf(text, sizeof text, "%ls", name);
        throw FlashError(std::string("the Flash control has no method ") + text + " (" + HresultText(hr) + ")");
    }
    return id;
}

void FlashHost::getProperty(DISPID id, VARTYPE type, VARIANT& result) const {
    DISPPARAMS none{};
    HRESULT hr =
        dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    // The result is coerced in place to the type asked for, and a failed coercion throws just like
    // a failed read.
    if (SUCCEEDED(hr)) hr = VariantChangeType(&result, &result, 0, type);
    if (FAILED(hr))
        throw FlashError("the Flash control cannot read property " + std::to_string(id) + " (" + HresultText(hr) + ")");
}

void FlashHost::putProperty(DISPID id, VARIANT& value) {
    DISPID named = DISPID_PROPERTYPUT;
    // A property put takes one argument, named DISPID_PROPERTYPUT: one argument in total, one of
    // them named. The value stays owned by the caller's Variant.
    DISPPARAMS parameters{&value, &named, 1, 1};
    const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr,
                                         nullptr, nullptr);
    if (FAILED(hr))
        throw FlashError("the Flash control refused property " + std::to_string(id) + " (" + HresultText(hr) + ")");
}

void FlashHost::call(DISPID id, VARIANT* result) {
    DISPPARAMS none{};
    const HRESULT hr =
        dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result, nullptr, nullptr);
    if (FAILED(hr)) throw FlashError("the Flash control refused a command (" + HresultText(hr) + ")");
}

std::filesystem::path FlashHost::movie() const {
    Variant value;
    getProperty(kMovieId, VT_BSTR, value.value);
    const BSTR text = value.value.bstrVal;
    // A null BSTR is read as an empty path. SysStringLen supplies the length instead of searching
    // for a terminator.
    return std::filesystem::path(std::wstring(text ? text : L"", text ? SysStringLen(text) : 0));
}

void FlashHost::setMovie(const std::filesystem::path& movie) {
    Variant value;
    value.value.vt = VT_BSTR;
    value.value.bstrVal = SysAllocString(movie.wstring().c_str());
    // SysAllocString returns null when it cannot allocate. Once set, the string is freed by the
    // Variant after putProperty, whether or not it throws.
    if (!value.value.bstrVal) throw FlashError("out of memory for the movie's path");
    putProperty(kMovieId, value.value);
}

bool FlashHost::playing() const {
    Variant value;
    getProperty(kPlayingId, VT_BOOL, value.value);
    // VARIANT_TRUE is -1, so any value other than VARIANT_FALSE counts as true.
    return value.value.boolVal != VARIANT_FALSE;
}

void FlashHost::setPlaying(bool playing) {
    Variant value;
    value.value.vt = VT_BOOL;
    value.value.boolVal = playing ? VARIANT_TRUE : VARIANT_FALSE;
    putProperty(kPlayingId, value.value);
}

bool FlashHost::menu() const {
    Variant value;
    getProperty(kMenuId, VT_BOOL, value.value);
    return value.value.boolVal != VARIANT_FALSE;
}

void FlashHost::setMenu(bool menu) {
    Variant value;
    value.value.vt = VT_BOOL;
    value.value.boolVal = menu ? VARIANT_TRUE : VARIANT_FALSE;
    putProperty(kMenuId, value.value);
}

void FlashHost::play() { call(playId_, nullptr); }

void FlashHost::stop() { call(stopId_, nullptr); }

bool FlashHost::isPlaying() {
    Variant value;
    // IsPlaying is invoked as a method, unlike the Playing property that playing() reads. Its
    // answer is coerced to VT_BOOL before use.
    call(isPlayingId_, &value.value);
    if (FAILED(VariantChangeType(&value.value, &value.value, 0, VT_BOOL))) {
        throw FlashError("the Flash control gave no answer to IsPlaying");
    }
    return value.value.boolVal != VARIANT_FALSE;
}

}  // namespace kestrel::win32
