#pragma once
// An owning COM interface pointer: one Release per AddRef, whatever path
// leaves the scope. Just what our WIC code needs; no QueryInterface magic.

#include <windows.h>

#include <unknwn.h>

#include <utility>

namespace kestrel::win32 {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For functions that hand out a new reference: releases what is held
    // first, so the pointer can be filled again.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    T* p_ = nullptr;
};

// Initialises COM on the calling thread for the object's lifetime, unless the
// thread already runs COM in some apartment (then it is left as it is). A
// single-threaded apartment (the default) makes a hidden window for its
// calls; a worker thread that only uses free-threaded objects (WIC's) joins
// the multithreaded one and makes no window.
class ComScope {
public:
    explicit ComScope(DWORD apartment = COINIT_APARTMENTTHREADED) {
        const HRESULT hr = CoInitializeEx(nullptr, apartment | COINIT_DISABLE_OLE1DDE);
        // S_FALSE: already initialised the same way, still needs its Uninitialize.
        initialised_ = SUCCEEDED(hr);
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }

private:
    bool initialised_ = false;
};

}  // namespace kestrel::win32
