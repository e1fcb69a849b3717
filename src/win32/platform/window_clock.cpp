#include "win32/platform/window_clock.h"

#include <windows.h>
// After windows.h.
#include <mmsystem.h>

#include <algorithm>

namespace kestrel::win32 {
namespace {

// Windows 10 1803 and later; older systems refuse the flag.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

}  // namespace

WindowClock::WindowClock() {
    // Never fails on any system since Windows XP.
    LARGE_INTEGER frequency{};
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
}

WindowClock::~WindowClock() {
    if (resolutionRaised_) timeEndPeriod(1);
    if (timer_) CloseHandle(timer_);
}

// GetTickCount wraps after 49.7 days, as the clock's users expect.
uint32_t WindowClock::tickCount() { return GetTickCount(); }

void WindowClock::sleep(int milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

int64_t WindowClock::microseconds() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // In two parts, so that the product cannot overflow.
    return counter.QuadPart / frequency_ * 1000000 + counter.QuadPart % frequency_ * 1000000 / frequency_;
}

bool WindowClock::makeTimer() {
    if (!timerTried_) {
        timerTried_ = true;
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        highResolution_ = timer_ != nullptr;
        if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return timer_ != nullptr;
}

void WindowClock::sleepUntil(int64_t deadline) {
    const int64_t rest = deadline - microseconds();
    if (rest <= 0) return;
    std::lock_guard lock(mutex_);
    // A due time below zero is relative, in 100 ns units.
    LARGE_INTEGER due{};
    due.QuadPart = -rest * 10;
    if (makeTimer() && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0)
        return;
    // Without a timer: the rest in whole milliseconds.
    Sleep(static_cast<DWORD>(std::min<int64_t>((rest + 999) / 1000, 1000)));
}

void WindowClock::beginPreciseWaits() {
    std::lock_guard lock(mutex_);
    // An ordinary timer is only as fine as the system's timer resolution.
    if (makeTimer() && !highResolution_ && !resolutionRaised_) resolutionRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void WindowClock::endPreciseWaits() {
    std::lock_guard lock(mutex_);
    if (resolutionRaised_) timeEndPeriod(1);
    resolutionRaised_ = false;
}

}  // namespace kestrel::win32
