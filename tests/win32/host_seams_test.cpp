// The show's seams over the system, under Wine: window timers, files,
// shell, screen, child controls and the machine-wide registry.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "pump_messages.h"
#include "support/test_files.h"
#include "win32/platform/registry_store.h"
#include "win32/platform/win_files.h"
#include "win32/platform/win_screen.h"
#include "win32/platform/win_shell.h"
#include "win32/platform/window_timer.h"
#include "win32/ui/child_control.h"

namespace kestrel::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the message loop for `milliseconds`.
void PumpFor(int milliseconds) {
    // The deadline is fixed once, so the total time stays near `milliseconds` however many
    // messages arrive.
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        // With no handles, this waits at most 5 ms or until a message is queued, so the loop
        // neither spins nor misses a timer tick for long.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

struct TimerCase {
    WindowTimer timer{100};
    int ticks = 0;
    TimerCase() {
        // The handler captures `this`, so a TimerCase must stay where it was built.
        timer.setOnTimer([this] { ++ticks; });
    }
};

TEST(WindowTimerTest, TicksOnlyWhileEnabledWithAPositiveInterval) {
    // `disabled` is never enabled and shows that a new timer starts off.
    TimerCase zero, negative, disabled, dropped, running;
    zero.timer.setInterval(0);
    zero.timer.setEnabled(true);
    negative.timer.setInterval(-5);
    negative.timer.setEnabled(true);
    dropped.timer.setEnabled(true);
    dropped.timer.setEnabled(false);  // the period in progress is dropped
    running.timer.setEnabled(true);
    // 450 ms covers four periods of the running 100 ms timer, so at least one tick is certain.
    PumpFor(450);
    EXPECT_EQ(zero.ticks, 0);
    EXPECT_EQ(negative.ticks, 0);
    EXPECT_EQ(disabled.ticks, 0);
    EXPECT_EQ(dropped.ticks, 0);
    EXPECT_GE(running.ticks, 1);
    EXPECT_EQ(dropped.timer.interval(), 100) << "disabling keeps the interval";
    // A zero interval still reports enabled: the flag is kept even though no tick comes.
    EXPECT_TRUE(zero.timer.enabled());
}

TEST(WindowTimerTest, LateTicksComeOnce) {
    TimerCase late;
    late.timer.setInterval(20);
    late.timer.setEnabled(true);
    // For 300 ms nothing is dispatched, so about 15 periods of 20 ms pass. Windows holds at most
    // one pending WM_TIMER, so they arrive as a single tick.
    Sleep(300);  // the main thread is busy for many periods
    // 10 ms is shorter than one period, so no second tick can follow the late one.
    PumpFor(10);
    EXPECT_EQ(late.ticks, 1);
}

TEST(WindowTimerTest, SameIntervalOrEnableAgainKeepsThePeriodANewIntervalRestartsIt) {
    // Timers of 600 ms touched at 400 ms and looked at after 700 ms: the
    // untouched periods have ended, a restarted one (due at 1000 ms) has not.
    // The thread sleeps in between, so a busy machine can only make it later.
    constexpr int kInterval = 600;
    TimerCase same, again, changed;
    for (TimerCase* c : {&same, &again, &changed}) {
        c->timer.setInterval(kInterval);
        c->timer.setEnabled(true);
    }
    Sleep(400);
    const auto touched = Clock::now();
    same.timer.setInterval(kInterval);
    again.timer.setEnabled(true);
    changed.timer.setInterval(kInterval);
    // Setting 600 again changes nothing, so only the move to 601 restarts the period, making it
    // due near 1001 ms.
    changed.timer.setInterval(kInterval + 1);
    Sleep(300);
    PumpFor(10);
    const auto sinceTouch = Clock::now() - touched;
    EXPECT_EQ(same.ticks, 1);
    EXPECT_EQ(again.ticks, 1);
    // On a slow machine the restarted period may already have ended, so the check runs only while
    // under 580 ms have passed since the touch.
    if (sinceTouch < std::chrono::milliseconds(kInterval - 20)) {
        EXPECT_EQ(changed.ticks, 0);
    }
}

TEST(WindowTimerTest, AHandlerMayDisableOrChangeItsOwnTimer) {
    TimerCase once;
    once.timer.setOnTimer([&] {
        ++once.ticks;
        // Disabling inside its own handler must hold: 200 ms covers about 20 periods of 10 ms, yet
        // only one tick is seen.
        once.timer.setEnabled(false);
    });
    once.timer.setInterval(10);
    once.timer.setEnabled(true);
    PumpFor(200);
    EXPECT_EQ(once.ticks, 1);
}

// A handler's error ends at its tick: the message loop goes on, and so does
// the timer.
TEST(WindowTimerTest, AHandlerThatThrowsStopsAtItsTick) {
    TimerCase failing;
    failing.timer.setOnTimer([&] {
        ++failing.ticks;
        // The first tick throws and the second disables the timer, so reaching two ticks proves
        // the timer survived the error.
        if (failing.ticks == 1) throw std::runtime_error("the handler failed");
        failing.timer.setEnabled(false);
    });
    failing.timer.setInterval(10);
    failing.timer.setEnabled(true);
    bool ticksAgain = false;
    EXPECT_NO_THROW(ticksAgain = PumpUntil([&] { return failing.ticks >= 2; }));
    EXPECT_TRUE(ticksAgain) << "the timer stopped after the failed tick";
}

TEST(WinFilesTest, FoldersExistAndFilesComeAndGo) {
    WinFiles files;
    EXPECT_TRUE(std::filesystem::is_directory(files.windowsFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(files.systemFolder()));
    // The system folder comes without a trailing backslash.
    EXPECT_NE(files.systemFolder().wstring().back(), L'\\');
    EXPECT_TRUE(files.exists(files.ownPath()));

    kestrel::testing::TempDir dir;
    const auto file = dir / "SSDATA.DAT";
    kestrel::testing::WriteFile(file, {1, 2, 3});
    EXPECT_TRUE(files.exists(file));
    // exists is true only for files, not for folders.
    EXPECT_FALSE(files.exists(dir.path())) << "a folder is not a file";
    EXPECT_TRUE(files.remove(file));
    EXPECT_FALSE(files.exists(file));
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(files.remove(file));
}

TEST(WinShellTest, RunsAndWaitsForTheExitCode) {
    WinShell shell;
    EXPECT_EQ(shell.runAndWait("cmd.exe /c exit 7"), 7ul);
    // A program that cannot be started gives no exit code at all, rather than a number.
    EXPECT_EQ(shell.runAndWait("\"C:\\no such folder\\nothing.exe\" x"), std::nullopt);
    EXPECT_FALSE(shell.openDefault("", ShowState::Normal));
}

TEST(WinScreenTest, PrimaryMonitorFirstAndTheCursorWhereItWasPut) {
    WinScreen screen;
    const Rect primary = screen.primaryBounds();
    EXPECT_EQ(primary, Rect::FromSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    const auto monitors = screen.monitors();
    ASSERT_FALSE(monitors.empty());
    // The primary monitor comes first in the list and has the same bounds as primaryBounds.
    EXPECT_EQ(monitors.front(), primary);
    ASSERT_TRUE(SetCursorPos(37, 41));
    EXPECT_EQ(screen.cursorPos(), (Point{37, 41}));
}

TEST(ChildControlTest, BoundsInTheParentAndItsOwnFlags) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 10, 20, 30, 40, parent, nullptr, nullptr, nullptr);
    ChildControl control(child);
    // Rect holds left, top, right and bottom, so a child at (10,20) sized 30x40 gives
    // {10,20,40,60}. The values are relative to the parent, which sits at (100,50).
    EXPECT_EQ(control.bounds(), (Rect{10, 20, 40, 60}));
    control.setBounds({5, 6, 55, 16});
    EXPECT_EQ(control.bounds(), (Rect{5, 6, 55, 16}));
    EXPECT_FALSE(control.visible());
    control.setVisible(true);
    // visible reports the control's own flag, so it is true even though the popup parent was never
    // shown.
    EXPECT_TRUE(control.visible()) << "shown, though its parent is hidden";
    EXPECT_TRUE(control.enabled());
    control.setEnabled(false);
    EXPECT_FALSE(control.enabled());
    // Destroying the parent destroys the child with it.
    DestroyWindow(parent);
}

TEST(MachineStoreTest, ReadsTheProgramFilesFolder) {
    RegistryStore machine(HKEY_LOCAL_MACHINE);
    const auto key = machine.openKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->readText("ProgramFilesDir").empty());
    // A key that does not exist yields nullptr rather than an empty key.
    EXPECT_EQ(machine.openKey("SOFTWARE\\Kestrel No Such Key"), nullptr);
}

}  // namespace
}  // namespace kestrel::win32
