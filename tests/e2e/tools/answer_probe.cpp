// answer_probe CLASS MILLISECONDS: how long a window of class CLASS keeps
// its callers waiting. Every 20 ms it sends the window WM_NULL and times
// the answer, for MILLISECONDS or until the window goes; it prints
//   longest=<ms> median=<ms> samples=<n>
// (fractions of a millisecond) and exits 0, or 1 when no window of the
// class appears within a minute.

#include <windows.h>

#include <timeapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: answer_probe CLASS MILLISECONDS\n", stderr);
        return 2;
    }
    const double length = std::wcstod(argv[2], nullptr);
    HWND window = nullptr;
    for (int i = 0; i < 6000 && !window; ++i) {
        window = FindWindowW(argv[1], nullptr);
        if (!window) Sleep(10);
    }
    if (!window) {
        std::fputs("no such window\n", stderr);
        return 1;
    }
    timeBeginPeriod(1);
    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::vector<double> answers;
    for (;;) {
        LARGE_INTEGER before, after;
        QueryPerformanceCounter(&before);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) && !IsWindow(window)) break;
        QueryPerformanceCounter(&after);
        answers.push_back(Milliseconds(before, after, frequency));
        if (Milliseconds(start, after, frequency) >= length) break;
        Sleep(20);
    }
    timeEndPeriod(1);
    if (answers.empty()) answers.push_back(0);
    std::vector<double> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    std::printf("longest=%.1f median=%.1f samples=%zu\n", sorted.back(), sorted[sorted.size() / 2], sorted.size());
    return 0;
}
