// A long show in virtual time: seeded random input of every kind the show
// reacts to (time passing, melody and video ends, mouse, keys, refused
// passwords, F2) across pictures, a video and a Flash movie with real
// transitions. The show must keep its invariants throughout and leave
// nothing behind when it finally ends.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fakes/fake_show_platform.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ShowRig;

constexpr const char* kKey = "\\Software\\Glowmere\\Tulips";
constexpr int kSteps = 10000;

PayloadContent SoakContent() {
    PayloadContent content = testing::ShowContent();
    content.header.WallpaperKey = true;
    content.header.DisplayOrder = 1;  // random: every pass deals each item once
    ItemRecord video;
    video.Ext = ".AVI";
    video.Duration = 0;
    content.items.push_back({video, StoreMember(testing::PatternBytes(40, 20))});
    ItemRecord flash;
    flash.Ext = ".SWF";
    flash.EffectSpeed = 10;
    content.items.push_back({flash, StoreMember(testing::FlashMovie())});
    EnterSoundRecord sound;
    sound.Ext = ".wav";
    content.enterSounds.push_back({sound, StoreMember(testing::TextBytes("ding"))});
    content.items[0].record.EnterSound = 0;
    content.strings.Effect = std::string("\x01\x05\x19\x3C\x5A\x78", 6);
    return content;
}

// What a closed show must have left: players closed, the cursor back, and
// in the temporary folder only the files kept on purpose (the exit banner's
// and a Flash movie's, which its control holds).
void ExpectCleanEnd(testing::FakeShowPlatform& p, int session) {
    SCOPED_TRACE(::testing::Message() << "session " << session);
    EXPECT_FALSE(p.sndPlay.isOpen());
    EXPECT_FALSE(p.mplay.media.isOpen());
    EXPECT_FALSE(p.enterSndPlay.isOpen());
    EXPECT_TRUE(p.screen.cursorVisible());
    EXPECT_FALSE(p.window.hook);
    EXPECT_FALSE(p.slideTimer.enabled());
    for (const auto& entry : fs::directory_iterator(p.temp())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "SSEB.BMP" || name == "SSIMG.SWF") << name;
    }
}

TEST(ShowSoak, TenThousandRandomStepsKeepTheShowWhole) {
    ShowRig rig(SoakContent());
    testing::FakeShowPlatform& p = rig.p;
    p.random.seed(20261215);
    p.transitionRandom.seed(20261216);
    p.currentUser.set(kKey, "ExitMouseMove", int32_t{0});
    std::mt19937 input(7);
    auto chance = [&](int percent) { return static_cast<int>(input() % 100) < percent; };
    // Every other password question is refused.
    p.window.onPassword = [&] { p.window.passwordAccepted = chance(50); };

    int sessions = 0;
    int shown = 0;
    Show* w = &rig.StartShow();
    int items = static_cast<int>(w->data().payload.items.size());
    for (int step = 0; step < kSteps; ++step) {
        if (chance(60)) {
            rig.Advance(1 + input() % 4000);
        } else if (chance(35)) {
            // Small moves that add up; they never end the show here.
            Point at = p.screen.cursor;
            rig.MoveMouseTo(at.x + static_cast<int>(input() % 7) - 3, at.y + static_cast<int>(input() % 7) - 3);
        } else if (chance(40)) {
            if (p.sndPlay.waitsForEnd()) p.sndPlay.end(chance(80) ? NotifyResult::Successful : NotifyResult::Aborted);
            if (p.mplay.media.waitsForEnd()) p.mplay.media.end();
        } else if (chance(30)) {
            rig.Press(Key::F2);
        } else if (chance(8)) {
            // A key, often while a transition runs: the password comes after it.
            p.timers.advance(1 + input() % 6000, 1);
            rig.Press(chance(50) ? Key::Escape : Key::Other);
        } else {
            rig.Send(InputEvent::Clicked(MouseButton::Left));
        }

        ASSERT_FALSE(w->engine().running) << "step " << step;
        ASSERT_GE(w->state().currentItem, -1);
        ASSERT_LT(w->state().currentItem, items);
        ASSERT_FALSE(rig.mode.showSuspended);
        if (w->state().currentItem >= 0) ++shown;
        // The recording display keeps a copy per event: keep it small.
        p.image32.events.clear();

        if (w->closed()) {
            ExpectCleanEnd(p, sessions);
            ++sessions;
            // The next run of the program.
            rig.window.reset();
            p.window.component = true;
            p.window.hook = false;
            p.screen.displayCount = 0;
            p.cursor.setCursorShown(false);  // as the host component leaves it
            w = &rig.StartShow();
        }
    }
    EXPECT_GT(sessions, 5);
    EXPECT_GT(p.timers.log.size(), 1000u);
    EXPECT_GT(p.image32.transitionsStarted(), 500);
    EXPECT_GT(shown, kSteps / 2);

    p.window.onPassword = nullptr;
    p.window.passwordAccepted = true;
    rig.Press(Key::Escape);
    if (!w->closed()) rig.Advance(100000);  // a finish that waited for a transition
    ASSERT_TRUE(w->closed());
    ExpectCleanEnd(p, sessions);
}

}  // namespace
}  // namespace kestrel
