// preview_host: stands in for the display settings dialog of the /p mode, for
// the end-to-end tests.
//
//   preview_host [SECONDS]
//
// Creates a top-level window with a 200x150 child (the "monitor" a screen
// saver's preview is embedded into), prints the child's handle as a decimal
// number on the first line, then waits up to SECONDS (default 60) for another
// program to put a window into it. It prints what it finds:
//   parent ok|wrong, style ok|wrong (WS_CHILD and WS_DISABLED), size WxH
// and then destroys its windows, which ends the embedded preview too.
// Exit codes: 0 embedded as expected, 1 not embedded or wrong, 2 usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitWrong = 1;
constexpr int kExitUsage = 2;

HWND CreateHost(HWND* monitor) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"PreviewHost";
    RegisterClassExW(&windowClass);
    HWND host = CreateWindowExW(0, L"PreviewHost", L"Preview Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320, 260,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!host) return nullptr;
    *monitor = CreateWindowExW(0, L"PreviewHost", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 200, 150, host,
                               nullptr, windowClass.hInstance, nullptr);
    return host;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    int seconds = 60;
    if (argc > 2 || (argc == 2 && (wcscmp(argv[1], L"--help") == 0 || wcscmp(argv[1], L"-h") == 0))) {
        std::printf("usage: preview_host [SECONDS]\n");
        return argc == 2 ? kExitDone : kExitUsage;
    }
    if (argc == 2) seconds = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    if (seconds <= 0) return kExitUsage;

    HWND monitor = nullptr;
    HWND host = CreateHost(&monitor);
    if (!host || !monitor) {
        std::printf("cannot create the host window\n");
        return kExitWrong;
    }
    std::printf("%lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(monitor)));

    HWND preview = nullptr;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!preview && GetTickCount64() < deadline) {
        PumpMessages();
        preview = GetWindow(monitor, GW_CHILD);
        if (!preview) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    int result = kExitWrong;
    if (!preview) {
        std::printf("nothing embedded after %ds\n", seconds);
    } else {
        // The embedding process sets the style and size after the parent;
        // give it until the deadline to finish.
        bool parentOk = false, styleOk = false, sizeOk = false;
        RECT rect{};
        do {
            PumpMessages();
            const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
            GetWindowRect(preview, &rect);
            parentOk = GetParent(preview) == monitor;
            styleOk = (style & (WS_CHILD | WS_DISABLED)) == (WS_CHILD | WS_DISABLED);
            sizeOk = rect.right - rect.left == 152 && rect.bottom - rect.top == 112;
            if (parentOk && styleOk && sizeOk) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        } while (GetTickCount64() < deadline);
        RECT monitorRect{};
        GetWindowRect(monitor, &monitorRect);
        std::printf("parent %s, style %s, size %ldx%ld at %ld,%ld\n", parentOk ? "ok" : "wrong",
                    styleOk ? "ok" : "wrong", rect.right - rect.left, rect.bottom - rect.top,
                    rect.left - monitorRect.left, rect.top - monitorRect.top);
        if (parentOk && styleOk && sizeOk && rect.left == monitorRect.left && rect.top == monitorRect.top)
            result = kExitDone;
    }
    DestroyWindow(host);
    PumpMessages();
    return result;
}
