/*
 * Tests for InputHook, which turns input events into show actions: ending the show, setting the
 * wallpaper, showing the presentation bar or advancing. The fixture wires one hook to the payload
 * header's exit flags, the ShowModeFlags, a FakeScreen whose cursor position the hook reads, and a
 * RecordingWindow that logs every callback as a string. SetUp saves the cursor at (400, 300), so
 * movement is measured from there. Each test changes flags or mode, sends events, and checks the
 * logged calls, the exit link and the cursor calls; some cases build a fresh hook so that no
 * earlier key press is remembered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_screen.h"
#include "show/input_hook.h"

namespace kestrel {
namespace {

using testing::FakeScreen;

// Implements both interfaces the hook takes and appends a fixed string per callback, so tests can
// compare the exact sequence of calls; finishShow logs "finish" only when an exit was requested
// and "finish?" otherwise.
class RecordingWindow : public InputHookWindow, public InputHookPresentation {
public:
    void finishShow(bool exitRequested) override { calls.push_back(exitRequested ? "finish" : "finish?"); }
    void useShownPictureAsWallpaper() override { calls.push_back("wallpaper"); }
    void showPanel() override { calls.push_back("show bar"); }
    Rect panelBounds() const override { return panel; }
    void next() override { calls.push_back("next"); }

    std::vector<std::string> calls;
    // Returned as the presentation bar's bounds; the click test treats its left and top edges as
    // inside and 496 and 580 as outside.
    Rect panel{303, 539, 496, 580};
};

constexpr InputEvent kMoved = InputEvent::Moved();
constexpr InputEvent kLeft = InputEvent::Clicked(MouseButton::Left);
constexpr InputEvent kRight = InputEvent::Clicked(MouseButton::Right);
constexpr InputEvent kMiddle = InputEvent::Clicked(MouseButton::Middle);
constexpr InputEvent kActivated = InputEvent::Activated();
// A default-constructed event, standing for input that no exit rule names.
constexpr InputEvent kOther{};
constexpr InputEvent Down(Key key) { return InputEvent::Pressed(key); }
constexpr InputEvent Up(Key key) { return InputEvent::Released(key); }

class InputHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test so that cases can check it is left unchanged unless an F1 press
        // replaces it.
        ExitLink = "http://exit.example/";
        // The host component has hidden the cursor when the show starts.
        screen.displayCount = -1;
        // The cursor must be placed before saveCursorPos, because the saved point is what later
        // movements are measured against.
        screen.cursor = {400, 300};
        hook.saveCursorPos();
    }
    // The hook reads these flags when each event arrives, so a test can change them between
    // events.
    void exitSettings(bool mouseMove, bool mouseButton, bool keyboard, bool escape) {
        header.ExitMouseMove = mouseMove;
        header.ExitMouseButton = mouseButton;
        header.ExitKeyboard = keyboard;
        header.ExitESC = escape;
    }
    // The hook takes the position from the screen, so the fake cursor is moved before the event is
    // delivered.
    void moveTo(int x, int y) {
        screen.cursor = {x, y};
        // The message's own coordinates are client-relative; the hook must
        // not use them.
        hook.onInput(InputEvent::Moved());
    }
    void send(const InputEvent& input) { hook.onInput(input); }
    // A hook of a show just started, over the same settings and window.
    InputHook freshHook() { return InputHook(state, {mode, screen, cursor}, window, window); }
    // Only "finish" counts, so a finishShow(false) call, logged as "finish?", does not.
    bool finished() const {
        for (const auto& call : window.calls)
            if (call == "finish") return true;
        return false;
    }

    SlideShowState state;
    PayloadHeader& header = state.data.payload.header;
    std::string& F1Link = state.data.payload.strings.F1Link;
    std::string& ExitLink = state.data.payload.strings.ExitLink;
    ShowModeFlags mode{.mainSaverActive = true};
    FakeScreen screen;
    CursorVisibility cursor{screen};
    RecordingWindow window;
    // Declared last so that every object it refers to is constructed before it, since members are
    // initialised in declaration order.
    InputHook hook{state, {mode, screen, cursor}, window, window};
};

// For example, (405, 305) is 5 off on both axes and keeps the show running, while (406, 300) is 6
// off on x and ends it.
TEST_F(InputHookTest, AMovementEndsTheShowOnlyBeyondFivePixelsOnEitherAxis) {
    struct Case {
        int dx;
        int dy;
        bool ends;
    };
    const Case cases[] = {
        {5, 5, false}, {-5, -5, false}, {5, -5, false}, {0, 0, false}, {6, 0, true},
        {0, 6, true},  {-6, 0, true},   {0, -6, true},  {6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // The hook is not reset between cases; since the saved point stays at (400, 300), each
        // case is still measured from there.
        window.calls.clear();
        moveTo(400 + c.dx, 300 + c.dy);
        EXPECT_EQ(finished(), c.ends);
        // Ending a show keeps the cursor hidden.
        EXPECT_EQ(screen.showCursorCalls, 0);
        EXPECT_EQ(hook.savedCursorPos(), (Point{400, 300}));
    }
}

TEST_F(InputHookTest, SmallMovementsAddUpFromWhereTheShowStarted) {
    // Each x lies within 5 of 400 even though 398 is 7 away from the previous 405, so movement is
    // measured from the saved point, not from the last position.
    for (int x : {403, 405, 402, 398}) {
        moveTo(x, 302);
        EXPECT_FALSE(finished()) << x;
    }
    // x is 6 past 400, which is enough on its own.
    moveTo(406, 297);
    EXPECT_TRUE(finished());
}

// The first move shows the cursor and the second does not show it again, so showCursorCalls stays
// at 1.
TEST_F(InputHookTest, WithoutMouseMoveExitAMovementOnlyShowsTheCursor) {
    exitSettings(false, true, true, true);
    moveTo(500, 400);
    moveTo(600, 500);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.showCursorCalls, 1);
    EXPECT_EQ(hook.savedCursorPos(), (Point{400, 300}));
}

TEST_F(InputHookTest, KeysButtonsAndActivationEndTheShowAsTheSettingsSay) {
    struct Case {
        const char* name;
        bool button;
        bool keyboard;
        bool escape;
        InputEvent input;
        bool ends;
    };
    const Case cases[] = {
        // Escape only: only Escape pressed ends the show.
        {"escape down", false, false, true, Down(Key::Escape), true},
        {"escape up", false, false, true, Up(Key::Escape), false},
        {"other key", false, false, true, Down(Key::Other), false},
        {"click", false, false, true, kLeft, false},
        {"activation", false, false, true, kActivated, false},
        {"escape, exit off", false, false, false, Down(Key::Escape), false},
        // Any key pressed or released, including one held since before the show.
        {"key down", false, true, false, Down(Key::Other), true},
        {"key up", false, true, false, Up(Key::Other), true},
        {"escape up, keys", false, true, false, Up(Key::Escape), true},
        {"key, buttons only", true, false, false, Down(Key::Other), false},
        // Buttons and activation.
        {"left", true, false, false, kLeft, true},
        {"right", true, false, false, kRight, true},
        {"middle", true, false, false, kMiddle, true},
        {"activation, buttons", true, false, false, kActivated, true},
        {"right, keys only", false, true, true, kRight, false},
        // Input no rule names (timers, paints, button releases).
        {"other input", true, true, true, kOther, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        // Mouse-move exit stays on, which shows that the other rules do not depend on it.
        exitSettings(true, c.button, c.keyboard, c.escape);
        send(c.input);
        EXPECT_EQ(finished(), c.ends);
        // No key in these cases is F1, so the exit link must stay as SetUp left it.
        EXPECT_EQ(ExitLink, "http://exit.example/");
    }
}

TEST_F(InputHookTest, F1AndF2ActOnlyOnAKeyPressThatEndsTheShow) {
    struct Case {
        const char* name;
        bool keyboard;
        bool wallpaperKey;
        std::string f1Link;
        InputEvent input;
        std::vector<std::string> calls;
        std::string exitLink;
    };
    const std::string kExit = "http://exit.example/";
    const std::string kF1 = "http://help.example/";
    // An F1 press that ends the show replaces ExitLink with F1Link when F1Link is non-empty; with
    // WallpaperKey on, an F2 press calls the wallpaper action instead of finishing.
    const Case cases[] = {
        {"F1 with its address", true, false, kF1, Down(Key::F1), {"finish"}, kF1},
        {"F1 without one", true, false, "", Down(Key::F1), {"finish"}, kExit},
        {"F1 released", true, false, kF1, Up(Key::F1), {"finish"}, kExit},
        {"F1, keys do not end", false, false, kF1, Down(Key::F1), {}, kExit},
        {"F2 sets the wallpaper", true, true, "", Down(Key::F2), {"wallpaper"}, kExit},
        {"F2 not allowed", true, false, "", Down(Key::F2), {"finish"}, kExit},
        // Held since before the show: the hook never saw its press.
        {"F2 released alone", true, true, "", Up(Key::F2), {"finish"}, kExit},
        {"F2, keys do not end", false, true, "", Down(Key::F2), {}, kExit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        ExitLink = kExit;
        F1Link = c.f1Link;
        exitSettings(true, true, c.keyboard, true);
        header.WallpaperKey = c.wallpaperKey;
        // Each case's key comes to a show that has seen no key before.
        freshHook().onInput(c.input);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(ExitLink, c.exitLink);
    }
}

// The release of the F2 that set the wallpaper is part of that key press:
// the show goes on until another input ends it.
TEST_F(InputHookTest, TheReleaseOfTheWallpaperKeyKeepsTheShowRunning) {
    struct Case {
        const char* name;
        std::vector<InputEvent> inputs;
        std::vector<std::string> calls;
    };
    const InputEvent f2Down = Down(Key::F2), f2Up = Up(Key::F2), aUp = Up(Key::Other);
    const Case cases[] = {
        {"pressed and released", {f2Down, f2Up}, {"wallpaper"}},
        {"held with repeats", {f2Down, f2Down, f2Down, f2Up}, {"wallpaper", "wallpaper", "wallpaper"}},
        {"another key after it", {f2Down, f2Up, aUp}, {"wallpaper", "finish"}},
        {"released twice", {f2Down, f2Up, f2Up}, {"wallpaper", "finish"}},
        {"twice over", {f2Down, f2Up, f2Down, f2Up}, {"wallpaper", "wallpaper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built per case so that the F2 press state from one sequence does not carry into the
        // next.
        InputHook fresh = freshHook();
        window.calls.clear();
        exitSettings(true, true, true, true);
        header.WallpaperKey = true;
        for (const InputEvent& input : c.inputs) fresh.onInput(input);
        EXPECT_EQ(window.calls, c.calls);
    }
}

// Suspension blocks movement, keys, clicks and activation alike, and the cursor is not shown
// either.
TEST_F(InputHookTest, ASuspendedShowIgnoresEverything) {
    mode.showSuspended = true;
    header.WallpaperKey = true;
    F1Link = "http://help.example/";
    moveTo(600, 500);
    for (Key key : {Key::Escape, Key::F1, Key::F2}) {
        send(Down(key));
        send(Up(key));
    }
    send(kLeft);
    send(kActivated);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(ExitLink, "http://exit.example/");
    EXPECT_EQ(screen.showCursorCalls, 0);

    // Once the password box has gone, the movement counts from the old place.
    mode.showSuspended = false;
    moveTo(600, 500);
    EXPECT_TRUE(finished());
}

TEST_F(InputHookTest, InAPresentationAMovementShowsTheBarAndMovesTheMeasuringPoint) {
    mode.presentationMode = true;
    exitSettings(false, false, false, true);
    // (404, 304) is within 5 of (400, 300), so nothing happens yet.
    moveTo(404, 304);
    EXPECT_TRUE(window.calls.empty());
    // x is 6 off, so the bar is shown and (406, 300) becomes the new measuring point.
    moveTo(406, 300);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"show bar"}));
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(hook.savedCursorPos(), (Point{406, 300}));
    // Measured from the new place now.
    moveTo(411, 305);
    EXPECT_EQ(window.calls.size(), 1u);
    moveTo(400, 300);
    EXPECT_EQ(window.calls.size(), 2u);
    // The cursor is shown only on the first bar showing.
    EXPECT_EQ(screen.showCursorCalls, 1);
}

TEST_F(InputHookTest, InAPresentationALeftClickBesideTheBarAdvances) {
    mode.presentationMode = true;
    exitSettings(false, false, false, true);
    // The bar is (303, 539)-(496, 580): left and top inside, right and bottom outside.
    struct Case {
        int x;
        int y;
        bool advances;
    };
    const Case cases[] = {
        {303, 539, false}, {495, 579, false}, {400, 560, false}, {302, 560, true},
        {496, 560, true},  {400, 538, true},  {400, 580, true},  {10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        window.calls.clear();
        screen.cursor = {c.x, c.y};
        send(kLeft);
        EXPECT_EQ(window.calls, c.advances ? std::vector<std::string>{"next"} : std::vector<std::string>{});
    }
    window.calls.clear();
    screen.cursor = {10, 10};
    // With button exit off, the right and middle clicks do nothing and do not advance; only
    // Escape, with ExitESC on, finishes the show.
    send(kRight);
    send(kMiddle);
    send(Down(Key::Escape));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"finish"}));
}

// With presentation mode off and button exit off, a left click does nothing at all, even outside
// the bar.
TEST_F(InputHookTest, OutsideAPresentationAClickNeverAdvances) {
    exitSettings(true, false, true, true);
    screen.cursor = {10, 10};
    send(kLeft);
    EXPECT_TRUE(window.calls.empty());
}

}  // namespace
}  // namespace kestrel
