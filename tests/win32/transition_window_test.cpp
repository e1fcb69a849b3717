// Transitions on a real window: the main-thread invoker, the window target and
// the clock together with the transition engine. The test thread is the main
// thread; it serves the worker's paints by pumping its messages, polling for
// each condition with a generous deadline.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "trans/engine.h"
#include "win32/platform/win_main_thread_invoker.h"
#include "win32/platform/window_clock.h"
#include "win32/platform/window_transition_target.h"

namespace kestrel::win32 {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr auto kDeadline = std::chrono::seconds(60);

// Serves the thread's messages until `until` holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& until, std::chrono::seconds deadline = kDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (until()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool PostedMessageWaiting() { return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0; }

// Two pictures that differ at every pixel (red below 128 in the old one, from
// 128 in the new one), with detail in every row and column so that a shifted
// or stretched copy does not pass for the right one.
Bitmap32 MakePicture(bool isNew) {
    Bitmap32 picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto red = static_cast<uint8_t>((x + 3 * y) % 128 + (isNew ? 128 : 0));
            const auto green = static_cast<uint8_t>(x * 7 + (isNew ? 90 : 0));
            const auto blue = static_cast<uint8_t>(y * 5 + x / 16);
            picture.at(x, y) = MakePixel(red, green, blue);
        }
    return picture;
}

bool SameColours(Pixel32 a, Pixel32 b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

bool SamePicture(const Bitmap32& a, const Bitmap32& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!SameColours(a.at(x, y), b.at(x, y))) return false;
    return true;
}

// A borderless top-level window whose client area is only ever drawn by the
// test: it paints nothing itself, not even its background.
class TestWindow {
public:
    TestWindow() {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"KestrelTransitionTestWindow";
            return RegisterClassW(&wc);
        }();
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(atom), L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~TestWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ERASEBKGND) return 1;
        if (message == WM_PAINT) {
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// Passes every call on to the window and counts the paints; `afterPaint` runs
// after paint number n with n. Records whether any call came from another
// thread than the main one.
class CountingTarget : public TransitionTarget {
public:
    explicit CountingTarget(TransitionTarget& inner) : inner_(inner) {}
    void snapshot(Bitmap32& into) override {
        checkThread();
        inner_.snapshot(into);
    }
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
        checkThread();
        inner_.paint(source, sourceRect, destRect);
        ++paints;
        if (afterPaint) afterPaint(paints);
    }
    std::function<void(int)> afterPaint;
    int paints = 0;
    bool offMainThread = false;

private:
    void checkThread() {
        if (GetCurrentThreadId() != mainThread_) offMainThread = true;
    }
    TransitionTarget& inner_;
    DWORD mainThread_ = GetCurrentThreadId();
};

class MtRandom : public RandomSource {
public:
    int next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(generator_); }

private:
    std::mt19937 generator_{20240611};
};

// The window with the old picture on it, and everything a transition needs.
class TransitionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window.hwnd(), nullptr);
        showOld();
    }

    void showOld() {
        // The window shows what is painted on it once it is on the screen.
        Bitmap32 shown(kWidth, kHeight);
        ASSERT_TRUE(PumpUntil([&] {
            target.paint(oldPicture, oldPicture.bounds(), oldPicture.bounds());
            target.snapshot(shown);
            return SamePicture(shown, oldPicture);
        })) << "the window never showed the old picture";
    }

    Bitmap32 shown() {
        Bitmap32 picture(kWidth, kHeight);
        target.snapshot(picture);
        return picture;
    }

    // Starts `effectNo` and serves the main thread until its completion has run.
    void runTransition(TransitionEngine& engine, CountingTarget& counting, int effectNo, int steps) {
        completions = 0;
        completedOffMainThread = false;
        const DWORD mainThread = GetCurrentThreadId();
        engine.start(counting, newPicture, effectNo, kShowFrameTime, steps, [&, mainThread] {
            ++completions;
            if (GetCurrentThreadId() != mainThread) completedOffMainThread = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return completions > 0; })) << "effect " << effectNo << " never completed";
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(completedOffMainThread);
        EXPECT_FALSE(engine.running);
        EXPECT_EQ(engine.currentRun, nullptr);
        EXPECT_FALSE(counting.offMainThread) << "effect " << effectNo << " drew off the main thread";
    }

    TestWindow window;
    WindowTransitionTarget target{window.hwnd()};
    WinMainThreadInvoker invoker;
    WindowClock clock;
    MtRandom random;
    const Bitmap32 oldPicture = MakePicture(false);
    const Bitmap32 newPicture = MakePicture(true);
    int completions = 0;
    bool completedOffMainThread = false;
};

TEST_F(TransitionWindowTest, OneEffectOfEveryFamilyEndsOnTheNewPicture) {
    // Slides, unfolds, line drop, box out, box in, ellipses, triangles, random
    // cells, spiral, zooms, fade, fade unfold.
    for (int effectNo : {1, 23, 65, 69, 70, 71, 77, 96, 101, 103, 115, 117}) {
        SCOPED_TRACE("effect " + std::to_string(effectNo));
        showOld();
        TransitionEngine engine(invoker, clock, random);
        CountingTarget counting(target);
        runTransition(engine, counting, effectNo, 16);
        // More than the final paint: the effect drew its frames on the window.
        EXPECT_GT(counting.paints, 1);
        EXPECT_TRUE(SamePicture(shown(), newPicture));
    }
}

TEST_F(TransitionWindowTest, ASlideShowsNeitherPictureHalfWay) {
    TransitionEngine engine(invoker, clock, random);
    CountingTarget counting(target);
    Bitmap32 halfWay(kWidth, kHeight);
    counting.afterPaint = [&](int n) {
        if (n == 8) counting.snapshot(halfWay);
    };
    runTransition(engine, counting, 1, 16);
    ASSERT_GT(counting.paints, 8);
    EXPECT_FALSE(SamePicture(halfWay, oldPicture));
    EXPECT_FALSE(SamePicture(halfWay, newPicture));
    EXPECT_TRUE(SamePicture(shown(), newPicture));
}

// Interrupting an unfold from the left part way: a skip still ends on the
// whole new picture; stopping because the show closes keeps the part drawn.
TEST_F(TransitionWindowTest, InterruptionsEndWithOneCompletionOnTheMainThread) {
    struct Case {
        const char* name;
        bool closing;
    };
    for (const Case& c : {Case{"skip", false}, Case{"closing stop", true}}) {
        SCOPED_TRACE(c.name);
        showOld();
        TransitionEngine engine(invoker, clock, random);
        CountingTarget counting(target);
        counting.afterPaint = [&](int n) {
            // The main thread sets the flags, between two of the worker's paints.
            if (n != 10) return;
            if (c.closing) {
                engine.closing = true;
                engine.stopRequested = true;
            } else {
                engine.skipRequested = true;
            }
        };
        runTransition(engine, counting, 23, 64);
        EXPECT_LT(counting.paints, 64);
        const Bitmap32 end = shown();
        if (!c.closing) {
            EXPECT_TRUE(SamePicture(end, newPicture));
            continue;
        }
        // Every pixel is the old or the new one at its place, and both are left.
        int fromOld = 0, fromNew = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (SameColours(end.at(x, y), oldPicture.at(x, y)))
                    ++fromOld;
                else if (SameColours(end.at(x, y), newPicture.at(x, y)))
                    ++fromNew;
                else
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is from neither picture";
            }
        EXPECT_GT(fromOld, 0);
        EXPECT_GT(fromNew, 0);
    }
}

// What the window target draws, read back through its own snapshot.
TEST_F(TransitionWindowTest, TargetCopiesStretchesAndShrinksRectangles) {
    Bitmap32 source(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            source.at(x, y) = MakePixel(static_cast<uint8_t>(30 * x), static_cast<uint8_t>(40 * y), 7);
    struct Case {
        const char* name;
        Rect from;
        Rect to;
    };
    const Case cases[] = {
        {"same size, moved", {2, 1, 6, 4}, {100, 50, 104, 53}},
        {"doubled", {1, 2, 4, 5}, {10, 20, 16, 26}},
        {"halved", {0, 0, 8, 6}, {200, 100, 204, 103}},
        {"one pixel over a block", {7, 5, 8, 6}, {40, 40, 45, 43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showOld();
        target.paint(source, c.from, c.to);
        const Bitmap32 end = shown();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!c.to.contains(x, y)) {
                    ASSERT_TRUE(SameColours(end.at(x, y), oldPicture.at(x, y)))
                        << "drawn outside at " << x << ", " << y;
                    continue;
                }
                // Nearest-neighbour: the source pixel under the destination
                // pixel, or one of those it covers when shrinking.
                const int sx0 = c.from.left + (x - c.to.left) * c.from.width() / c.to.width();
                const int sy0 = c.from.top + (y - c.to.top) * c.from.height() / c.to.height();
                const int sx1 = c.from.left + ((x - c.to.left + 1) * c.from.width() - 1) / c.to.width();
                const int sy1 = c.from.top + ((y - c.to.top + 1) * c.from.height() - 1) / c.to.height();
                bool found = false;
                for (int sy = sy0; sy <= sy1 && !found; ++sy)
                    for (int sx = sx0; sx <= sx1 && !found; ++sx) found = SameColours(end.at(x, y), source.at(sx, sy));
                ASSERT_TRUE(found) << "at " << x << ", " << y;
            }
    }
}

TEST_F(TransitionWindowTest, TargetPaintsNothingForEmptyOrOutsideRectangles) {
    Bitmap32 source(8, 6);
    source.clear(MakePixel(255, 255, 255));
    target.paint(source, Rect{}, Rect{0, 0, 8, 6});
    target.paint(source, Rect{0, 0, 8, 6}, Rect{});
    target.paint(source, Rect{3, 3, 3, 5}, Rect{0, 0, 8, 6});
    EXPECT_THROW(target.paint(source, Rect{4, 0, 9, 6}, Rect{0, 0, 5, 6}), std::invalid_argument);
    EXPECT_THROW(target.paint(source, Rect{-1, 0, 4, 6}, Rect{0, 0, 5, 6}), std::invalid_argument);
    EXPECT_TRUE(SamePicture(shown(), oldPicture));
}

TEST_F(TransitionWindowTest, SnapshotBeyondTheClientAreaReadsOpaqueBlack) {
    Bitmap32 big(kWidth + 5, kHeight + 3);
    big.clear(MakePixel(1, 2, 3, 4));
    target.snapshot(big);
    EXPECT_EQ(big.at(kWidth - 1, kHeight - 1), oldPicture.at(kWidth - 1, kHeight - 1));
    EXPECT_EQ(big.at(kWidth, 0), MakePixel(0, 0, 0));
    EXPECT_EQ(big.at(0, kHeight + 2), MakePixel(0, 0, 0));
    EXPECT_EQ(big.at(kWidth + 4, kHeight + 2), MakePixel(0, 0, 0));
}

// The invoker on its own: requests from a worker thread, served by the pump.
class WinMainThreadInvokerTest : public ::testing::Test {
protected:
    WinMainThreadInvoker invoker;
    const DWORD mainThread = GetCurrentThreadId();
};

TEST_F(WinMainThreadInvokerTest, RunsWorkOnTheMainThreadInOrderAndInvokeWaitsForIt) {
    std::vector<std::string> ran;  // touched on the main thread only
    std::atomic<bool> callerInInvoke{false}, queued{false}, done{false};
    bool callerWaitedForWork = false, allOnMainThread = true;
    auto record = [&](const char* name) {
        ran.emplace_back(name);
        if (GetCurrentThreadId() != mainThread) allOnMainThread = false;
    };
    std::thread worker([&] {
        invoker.post([&] { record("posted first"); });
        queued = true;
        callerInInvoke = true;
        invoker.invoke([&] {
            record("invoked");
            callerWaitedForWork = callerInInvoke;
        });
        callerInInvoke = false;
        invoker.post([&] { record("posted last"); });
        done = true;
    });
    // Nothing is served before the worker has asked, so a caller that did not
    // wait would be seen to have left.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!queued && std::chrono::steady_clock::now() < end) Sleep(1);
    ASSERT_TRUE(PumpUntil([&] { return done && ran.size() == 3; }));
    worker.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"posted first", "invoked", "posted last"}));
    EXPECT_TRUE(allOnMainThread);
    EXPECT_TRUE(callerWaitedForWork);
}

TEST_F(WinMainThreadInvokerTest, AnErrorInInvokedWorkReachesTheCaller) {
    std::string caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            invoker.invoke([] { throw std::runtime_error("paint failed"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(caught, "paint failed");

    // Posted work has no caller: its error is dropped and later work still runs.
    bool later = false;
    invoker.post([] { throw std::runtime_error("dropped"); });
    invoker.post([&] { later = true; });
    EXPECT_TRUE(PumpUntil([&] { return later; }));
}

TEST_F(WinMainThreadInvokerTest, OnTheMainThreadInvokeRunsInPlace) {
    bool ran = false;
    invoker.invoke([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(invoker.invoke([] { throw std::logic_error("x"); }), std::logic_error);
}

TEST_F(WinMainThreadInvokerTest, AfterShutdownNothingRunsAndAWaitingCallerIsReleased) {
    std::atomic<bool> workRan{false}, released{false}, done{false};
    std::thread worker([&] {
        try {
            invoker.invoke([&] { workRan = true; });
        } catch (const InvokerClosedError&) {
            released = true;
        }
        done = true;
    });
    // The request is queued once its message waits; the test thread does not
    // serve it, and shuts the invoker down instead.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!PostedMessageWaiting() && std::chrono::steady_clock::now() < end) Sleep(1);
    ASSERT_TRUE(PostedMessageWaiting());
    invoker.post([&] { workRan = true; });
    invoker.shutdown();
    worker.join();
    EXPECT_TRUE(released);
    EXPECT_TRUE(done);

    invoker.post([&] { workRan = true; });
    std::thread late([&] { EXPECT_THROW(invoker.invoke([&] { workRan = true; }), InvokerClosedError); });
    late.join();
    invoker.shutdown();  // again: nothing happens
    PumpUntil([] { return !PostedMessageWaiting(); });
    EXPECT_FALSE(workRan);
}

// The precise clock: the performance counter never runs backwards, and a
// wait never ends before its deadline, inside a run of precise waits or not,
// from a deadline in the middle of a millisecond or one already past.
TEST(WindowClockTest, PreciseWaitsNeverEndEarly) {
    WindowClock clock;
    int64_t last = clock.microseconds();
    for (int run = 0; run < 2; ++run) {
        if (run == 1) clock.beginPreciseWaits();
        for (int64_t wait : {1500, 9000, 250, -5000}) {
            const int64_t deadline = clock.microseconds() + wait;
            clock.sleepUntil(deadline);
            const int64_t now = clock.microseconds();
            EXPECT_GE(now, deadline) << "a wait of " << wait << " us";
            EXPECT_GE(now, last);
            last = now;
        }
        if (run == 1) clock.endPreciseWaits();
    }
}

}  // namespace
}  // namespace kestrel::win32
