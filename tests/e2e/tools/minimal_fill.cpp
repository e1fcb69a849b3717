// minimal_fill: the yardstick of the start-up measurement. The least a
// full-screen program can do: one topmost popup window over the primary
// screen, painted in one colour, and nothing else.
//
//   minimal_fill [--color RRGGBB] [--seconds N]
//
// It ends on Escape, or after N seconds (default 60). Exit codes: 0 ended,
// 1 the window could not be made, 2 usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNoWindow = 1;
constexpr int kExitUsage = 2;
// Identifier of the only timer set; WM_TIMER compares against it so that only this timer ends the
// window.
constexpr UINT_PTR kEndTimer = 1;

// Written by ParseColor while the arguments are read, before any window exists, then read on every
// WM_PAINT.
COLORREF g_color = RGB(0x20, 0x80, 0xC0);

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: minimal_fill [--color RRGGBB] [--seconds N]\n"
                 "  Covers the primary screen with one colour (default 2080C0) until\n"
                 "  Escape is pressed or N seconds (default 60) have passed.\n");
}

// As the screen saver does, so both see the screen in device pixels. The
// call is looked up: older systems lack it.
void BeDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = user32 ? reinterpret_cast<SetContext>(
                                   reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                             : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) SetProcessDPIAware();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // A brush is made and deleted on each paint and only the invalid rectangle is filled,
            // so no GDI object outlives the message.
            HBRUSH brush = CreateSolidBrush(g_color);
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers everything
        case WM_KEYDOWN:
            // Destroying the window leads to WM_DESTROY below, which ends the message loop in
            // wmain; other keys are ignored.
            if (wParam == VK_ESCAPE) DestroyWindow(window);
            return 0;
        case WM_TIMER:
            if (wParam == kEndTimer) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            // Posts WM_QUIT, on which GetMessageW returns 0 and wmain leaves its loop.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool ParseColor(const wchar_t* text, COLORREF& color) {
    // Only exactly six characters pass, read as one hexadecimal number: "2080C0" gives 0x2080C0,
    // split into red 0x20, green 0x80 and blue 0xC0. On failure color is left untouched.
    if (std::wcslen(text) != 6) return false;
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(text, &end, 16);
    // Rejects text with a character that is not a hex digit, such as "2080CG", where wcstoul stops
    // early.
    if (*end != L'\0') return false;
    color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    long seconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--help") == 0 || wcscmp(argv[i], L"-h") == 0) {
            Usage(stdout);
            return kExitDone;
        }
        const bool hasValue = i + 1 < argc;
        // A --color whose value does not parse falls through to the final branch and is reported
        // as a usage error.
        if (wcscmp(argv[i], L"--color") == 0 && hasValue && ParseColor(argv[i + 1], g_color)) {
            ++i;
        } else if (wcscmp(argv[i], L"--seconds") == 0 && hasValue) {
            wchar_t* end = nullptr;
            seconds = std::wcstol(argv[++i], &end, 10);
            // The upper bound keeps seconds * 1000, at most 86,400,000 milliseconds, within the
            // UINT that SetTimer takes.
            if (*end != L'\0' || seconds <= 0 || seconds > 86400) {
                std::fprintf(stderr, "minimal_fill: --seconds takes 1 to 86400\n");
                return kExitUsage;
            }
        } else {
            std::fprintf(stderr, "minimal_fill: unknown or incomplete argument '%ls'\n", argv[i]);
            Usage(stderr);
            return kExitUsage;
        }
    }

    // Set before GetSystemMetrics is read, so the window size is the screen in device pixels.
    BeDpiAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = nullptr;
    windowClass.lpszClassName = L"MinimalFill";
    if (!RegisterClassExW(&windowClass)) {
        std::fprintf(stderr, "minimal_fill: RegisterClassEx failed (%lu)\n", GetLastError());
        return kExitNoWindow;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"MinimalFill", L"Minimal Fill", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::fprintf(stderr, "minimal_fill: CreateWindowEx failed (%lu)\n", GetLastError());
        return kExitNoWindow;
    }
    // Asks for the foreground so key presses, and with them Escape, go to this window.
    SetForegroundWindow(window);
    // Interval in milliseconds: the default 60 seconds gives 60000.
    SetTimer(window, kEndTimer, static_cast<UINT>(seconds * 1000), nullptr);

    MSG message;
    // A return of 0 (WM_QUIT) or -1 (error) ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Reached after Escape, the timer or a failed GetMessageW alike, so each gives exit code 0.
    return kExitDone;
}
