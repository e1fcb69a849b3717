// answer_probe CLASS MILLISECONDS: how long a window of class CLASS keeps
// its callers waiting. Every 20 ms it sends the window WM_NULL and times
// the answer, for MILLISECONDS or until the window goes; it prints
//   first=<ms> longest=<ms> median=<ms> samples=<n>
// (fractions of a millisecond; `first` is the wait for the window's message
// loop to start, the others are over the answers after it) and exits 0, or
// 1 when no window of the class appears within a minute.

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
    const double first = answers.empty() ? 0 : answers.front();
    std::vector<double> sorted(answers.begin() + (answers.empty() ? 0 : 1), answers.end());
    if (sorted.empty()) sorted.push_back(0);
    std::sort(sorted.begin(), sorted.end());
    std::printf("first=%.1f longest=%.1f median=%.1f samples=%zu\n", first, sorted.back(), sorted[sorted.size() / 2],
                sorted.size());
    return 0;
}
