#pragma once
// Driving a modal window from a test: a script registered for a window
// caption runs once that window of this thread is shown, from inside
// whatever modal loop is running (a thread timer, dispatched by every
// message loop, polls for it).

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace kestrel::win32::testing {

class WindowScript {
public:
    using Script = std::function<void(HWND)>;

    // Runs `script` on the first visible window of this thread captioned
    // `caption` (top-level or owned). Gives up after `deadline`.
    static void OnWindow(std::wstring caption, Script script,
                         std::chrono::seconds deadline = std::chrono::seconds(30)) {
        const UINT_PTR id = SetTimer(nullptr, 0, 30, &Tick);
        pending()[id] = {std::move(caption), std::move(script), std::chrono::steady_clock::now() + deadline};
    }

    // The captions whose windows never appeared.
    static std::wstring missed() { return missed_(); }
    static void reset() {
        for (auto& [id, entry] : pending()) KillTimer(nullptr, id);
        pending().clear();
        missed_().clear();
    }

private:
    struct Entry {
        std::wstring caption;
        Script script;
        std::chrono::steady_clock::time_point deadline;
    };
    static std::map<UINT_PTR, Entry>& pending() {
        static std::map<UINT_PTR, Entry> entries;
        return entries;
    }
    static std::wstring& missed_() {
        static std::wstring text;
        return text;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        auto it = pending().find(id);
        if (it == pending().end()) {
            KillTimer(nullptr, id);
            return;
        }
        struct Search {
            const std::wstring* caption;
            HWND found;
        } search{&it->second.caption, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                wchar_t text[256] = {};
                GetWindowTextW(window, text, 256);
                if (IsWindowVisible(window) && *s->caption == text) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found && std::chrono::steady_clock::now() < it->second.deadline) return;
        KillTimer(nullptr, id);
        Entry entry = std::move(it->second);
        pending().erase(it);
        if (search.found) {
            entry.script(search.found);
            return;
        }
        // Whatever is open instead is closed, so that the modal loop the test
        // waits in ends and the test fails instead of hanging.
        missed_() += entry.caption + L" ";
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                if (IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
    }
};

}  // namespace kestrel::win32::testing
