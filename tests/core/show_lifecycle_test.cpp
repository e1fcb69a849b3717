// The show's life around its items: how each mode starts, how the show ends
// (the password, a transition still running), what the close handler cleans
// up, saves and opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_show_platform.h"
#include "show/lifecycle.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeConfigBox;
using testing::ShowRig;
using testing::TextBytes;

// Registry key under which the tests store the settings the show reads at start; the
// configuration-box test also reads back from it what closing the box wrote.
constexpr const char* kKey = "\\Software\\Glowmere\\Tulips";

// Returns the position of the first matching entry, or log.size() when it is absent, so an
// EXPECT_LT whose left entry is missing fails; for example, with the log {"hide", "browser"},
// "browser" gives 1 and "exit banner" gives 2.
size_t IndexOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

// The link is wrapped in double quotes, a quote becomes %22, CR and LF become %0D%0A, and only a
// backslash right before the closing quote is doubled, so a backslash in the middle of the link
// stays single.
TEST(ExitLinkCommand, TheLinkStaysOneArgument) {
    struct Case {
        const char* link;
        const char* argument;
    };
    const Case cases[] = {
        {"http://example.com/a b", "\"http://example.com/a b\""},
        // A quote would end the argument and start another.
        {"http://x/\" --evil", "\"http://x/%22 --evil\""},
        // So would a line break on some command lines.
        {"http://x/\r\nfoo", "\"http://x/%0D%0Afoo\""},
        // A trailing backslash would escape the closing quote.
        {"http://x/a\\", "\"http://x/a\\\\\""},
        {"http://x/a\\b", "\"http://x/a\\b\""},
    };
    for (const Case& c : cases) {
        // Names the failing link in the report, since every case runs in one test.
        SCOPED_TRACE(c.link);
        EXPECT_EQ(QuoteLinkArgument(c.link), c.argument);
    }
    // The full command line is the quoted program path, one space, then the link quoted by the
    // same rule.
    EXPECT_EQ(ExitLinkCommandLine("C:\\IE\\iexplore.exe", "http://a"), "\"C:\\IE\\iexplore.exe\" \"http://a\"");
}

// From the table: forbidding the own playlist hides its choice and sets the group height to 95, or
// to 111 with exactly one melody, where shuffle and one-random are hidden too; no melodies forces
// the own playlist; allowing it with melodies changes nothing.
TEST(ConfigurationStart, PlaylistControls) {
    struct Case {
        bool allowOwn;
        int32_t melodies;
        ConfigBoxAdjustments expected;
    };
    const Case cases[] = {
        {true, 3, {false, false, false, 0}}, {false, 3, {true, false, false, 95}}, {true, 0, {false, false, true, 0}},
        {false, 0, {true, false, true, 95}}, {false, 1, {true, true, false, 111}}, {true, 1, {false, false, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "own " << c.allowOwn << ", melodies " << c.melodies);
        PayloadHeader header;
        header.AllowOwnPlaylist = c.allowOwn;
        header.MelodyCount = c.melodies;
        // Only the two playlist fields are set; every other header field keeps its default.
        ConfigBoxAdjustments a = ConfigurationStartAdjustments(header);
        EXPECT_EQ(a.hideOwnPlaylistChoice, c.expected.hideOwnPlaylistChoice);
        EXPECT_EQ(a.hideShuffleAndOneRandom, c.expected.hideShuffleAndOneRandom);
        EXPECT_EQ(a.forceOwnPlaylist, c.expected.forceOwnPlaylist);
        EXPECT_EQ(a.playlistGroupHeight, c.expected.playlistGroupHeight);
    }
}

// The stored DesktopStart value makes the start capture the desktop once and arm the slide timer
// at 1 ms, with no item shown yet (item -1, counter 0).
TEST(Lifecycle, DesktopStartShowsTheFirstItemAfterOneMillisecond) {
    ShowRig rig;
    rig.p.currentUser.set(kKey, "DesktopStart", int32_t{1});
    Show& w = rig.StartShow();

    EXPECT_EQ(rig.p.slideTimer.interval(), 1);
    EXPECT_TRUE(rig.p.slideTimer.enabled());
    EXPECT_EQ(rig.p.desktop.captures, 1);
    EXPECT_EQ(w.state().currentItem, -1);
    EXPECT_EQ(w.state().sequence.counter, 0);
    EXPECT_FALSE(w.data().header().DesktopStart);  // the first item only

    // Advancing exactly the 1 ms interval fires the timer once: item 0 is shown, the counter
    // reaches 1 and the interval goes back to the 5000 ms used between items.
    rig.Advance(1);
    EXPECT_EQ(w.state().currentItem, 0);
    EXPECT_EQ(w.state().sequence.counter, 1);
    EXPECT_EQ(rig.p.slideTimer.interval(), 5000);
}

// Only the extension differs between the two runs: a single bitmap leaves the slide timer off,
// while a single .swf item starts it.
TEST(Lifecycle, OneItemKeepsTheTimerOffUnlessItIsAFlashMovie) {
    for (const char* ext : {".BMP", ".swf"}) {
        SCOPED_TRACE(ext);
        PayloadContent content = testing::ShowContent();
        content.items.resize(1);
        content.items[0].record.Ext = ext;
        ShowRig rig(content);
        rig.StartShow();
        EXPECT_EQ(rig.p.slideTimer.enabled(), std::string(ext) == ".swf");
    }
}

TEST(Lifecycle, AnExitDuringATransitionAsksForThePasswordOnlyAfterIt) {
    ShowRig rig;
    Show& w = rig.StartShow();
    // Firing the slide timer without settling leaves the transition worker running when the key
    // arrives.
    rig.p.timers.advance(5000);  // the second item's transition starts
    ASSERT_TRUE(w.engine().running);

    // While the worker runs, the press only asks it to stop; no password question, and the show
    // stays open.
    w.onInput(InputEvent::Pressed(Key::Other));
    EXPECT_EQ(rig.p.window.passwordQuestions, 0);
    EXPECT_TRUE(w.engine().stopRequested);
    EXPECT_FALSE(w.closed());

    rig.p.settle();  // the worker stops; its end finishes the show
    EXPECT_EQ(rig.p.window.passwordQuestions, 1);
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(rig.p.exitBanner.shown, 1);
}

// onPassword records whether the show was suspended while the question was open; after the refusal
// it is resumed, so the timer, the music and the next 5000 ms tick to item 1 all carry on.
TEST(Lifecycle, ARefusedPasswordKeepsTheShow) {
    ShowRig rig;
    rig.p.window.passwordAccepted = false;
    bool suspendedWhileAsked = false;
    rig.p.window.onPassword = [&] { suspendedWhileAsked = rig.mode.showSuspended; };
    Show& w = rig.StartShow();

    rig.Press(Key::Other);
    EXPECT_EQ(rig.p.window.passwordQuestions, 1);
    EXPECT_TRUE(suspendedWhileAsked);
    EXPECT_FALSE(rig.mode.showSuspended);
    EXPECT_FALSE(w.closed());
    EXPECT_TRUE(rig.p.slideTimer.enabled());
    EXPECT_TRUE(rig.p.sndPlay.isOpen());  // the music plays on
    rig.Advance(5000);
    EXPECT_EQ(w.state().currentItem, 1);
}

// With the built-in melodies the show plays SSSND.wav from the temp folder and deletes it on
// close; with UseCustomPlaylist set and item0 pointing at the user's file, that file plays and
// survives; in both runs the player is closed.
TEST(Lifecycle, TheMusicFileIsDeletedUnlessItIsTheUsersOwn) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own playlist" : "built-in melodies");
        ShowRig rig;
        fs::path mine = rig.dir / "mine.wav";
        testing::WriteFile(mine, TextBytes("my tune"));
        if (own) {
            rig.p.currentUser.set(kKey, "UseCustomPlaylist", int32_t{1});
            rig.p.currentUser.set(std::string(kKey) + "\\PlayList", "item0", mine.string());
        }
        Show& w = rig.StartShow();
        fs::path playing = rig.p.sndPlay.fileName();
        EXPECT_EQ(playing, own ? mine : rig.p.temp() / "SSSND.wav");
        EXPECT_TRUE(fs::exists(playing));

        rig.Press(Key::Other);
        ASSERT_TRUE(w.closed());
        EXPECT_EQ(fs::exists(playing), own);
        EXPECT_FALSE(rig.p.sndPlay.isOpen());
    }
}

// Only a start with neither show nor preview, the configuration box, writes settings on close;
// collect sets Seconds to 9, so finding 9 in the registry shows that the box's values were the
// ones written.
TEST(Lifecycle, OnlyClosingTheConfigurationBoxSaves) {
    struct Case {
        const char* name;
        bool show, presentation, preview;
    };
    const Case cases[] = {
        {"configuration box", false, false, false},
        {"show", true, false, false},
        {"presentation", true, true, false},
        {"preview", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayloadContent content = testing::ShowContent();
        // Allowing presentations lets the presentation case start like a show; the next test but
        // one leaves it unset and gets a quit request instead.
        content.header.PresentationAllowed = true;
        ShowRig rig(content);
        FakeConfigBox box;
        box.collect = [](ShowData& data) { data.header().Seconds = 9; };
        // The fake box is attached only in the configuration-box case, so no other mode can reach
        // it.
        if (!c.show && !c.preview) rig.p.window.box = &box;
        rig.mode.mainSaverActive = c.show;
        rig.mode.presentationMode = c.presentation;
        rig.mode.previewActive = c.preview;
        Show& w = rig.Start();
        w.closeWindow();
        bool configBox = !c.show && !c.preview;
        EXPECT_EQ(rig.p.currentUser.writes.empty(), !configBox);
        if (configBox) {
            // Once: every setting written a single time.
            EXPECT_EQ(rig.p.currentUser.writes.size(), kSettingsTable.size());
            EXPECT_EQ(rig.p.currentUser.get(kKey, "Seconds"), testing::MemoryRegistry::Value(int32_t{9}));
            EXPECT_EQ(box.events.front(), "banner");
            EXPECT_EQ(box.events.back(), "collect");
            ASSERT_TRUE(box.adjustments);
            // True, as the playlist table gives for a header that forbids the own playlist.
            EXPECT_TRUE(box.adjustments->hideOwnPlaylistChoice);
        }
    }
}

// Generation 1 and -1 open the link through the shell in the normal show state; generation 6 runs
// a command line: iexplore under the Program Files folder read from the local-machine key, or
// explorer.exe in the Windows folder when that browser is absent; an empty link or a file path
// opens nothing.
TEST(Lifecycle, TheExitLinkOpensAfterTheWindowIsHidden) {
    struct Case {
        const char* name;
        int generation;
        std::string link;
        bool iexplore;
        bool opened, ran;
        std::string address = link;  // what the shell or the browser is given
    };
    const Case cases[] = {
        {"Windows 98: the shell", 1, "http://example.com/bye", true, true, false},
        {"unknown version: the shell", -1, "http://example.com/bye", true, true, false},
        {"Windows XP: Internet Explorer", 6, "http://example.com/bye", true, false, true},
        {"Windows XP without it: explorer", 6, "http://example.com/bye", false, false, true},
        {"no scheme: a web page", 6, "www.example.com/bye", true, false, true, "http://www.example.com/bye"},
        {"no link", 6, "", true, false, false},
        {"not a web address", 6, "C:\\Windows\\notepad.exe", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayloadContent content = testing::ShowContent();
        content.strings.ExitLink = c.link;
        ShowRig rig(content);
        rig.p.tempFolder.generation = c.generation;
        std::string programFiles = (rig.dir / "Program Files").string();
        rig.p.localMachine.set(kCurrentVersionKey, kProgramFilesValue, programFiles);
        std::string iexplore = programFiles + "\\Internet Explorer\\iexplore.exe";
        if (c.iexplore) testing::WriteBrowser(iexplore);
        std::vector<std::string>& log = rig.p.window.log;
        // Logging "browser" into the window's own log lets the browser's launch be placed among
        // hide, hook removal and exit banner.
        rig.p.shell.onRun = [&](const std::string&) { log.push_back("browser"); };

        rig.StartShow();
        rig.Press(Key::Other);

        // Asserted so that the [0] lookups below run only when an entry exists.
        ASSERT_EQ(rig.p.shell.opened.size(), c.opened ? 1u : 0u);
        ASSERT_EQ(rig.p.shell.ran.size(), c.ran ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(rig.p.shell.opened[0].target, c.address);
            EXPECT_EQ(rig.p.shell.opened[0].show, ShowState::Normal);
        }
        if (c.ran) {
            std::string browser = c.iexplore ? iexplore : (rig.p.files.windows / "explorer.exe").string();
            EXPECT_EQ(rig.p.shell.ran[0], "\"" + browser + "\" \"" + c.address + "\"");
            // Hidden first; the banner only once the browser has closed.
            EXPECT_LT(IndexOf(log, "hide"), IndexOf(log, "browser"));
            EXPECT_LT(IndexOf(log, "remove hook"), IndexOf(log, "browser"));
            EXPECT_LT(IndexOf(log, "browser"), IndexOf(log, "exit banner"));
        }
    }
}

// Generation 1 takes the shell route, so the F1 link shows up in shell.opened in place of the exit
// link.
TEST(Lifecycle, F1MakesTheF1LinkTheOneOpened) {
    PayloadContent content = testing::ShowContent();
    content.strings.F1Link = "http://example.com/help";
    ShowRig rig(content);
    rig.p.tempFolder.generation = 1;
    rig.StartShow();
    rig.Press(Key::F1);
    ASSERT_EQ(rig.p.shell.opened.size(), 1u);
    EXPECT_EQ(rig.p.shell.opened[0].target, "http://example.com/help");
}

// With or without a preview picture, the window paints once, picture or black, installs no hook or
// timer, writes no SSIMG.BMP and loads a picture only when one exists; closing shows no banner and
// opens no link.
TEST(Lifecycle, PreviewShowsOnlyItsPicture) {
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "picture" : "none");
        PayloadContent content = testing::ShowContent();
        if (withPicture) content.previewPicture = testing::PatternBytes(54, 3);
        ShowRig rig(content);
        rig.mode.previewActive = true;
        Show& w = rig.Start();
        std::vector<std::string>& log = rig.p.window.log;
        EXPECT_EQ(std::count(log.begin(), log.end(), withPicture ? "preview picture" : "preview black"), 1);
        EXPECT_EQ(rig.p.window.color, kColorBlack);
        EXPECT_FALSE(rig.p.window.hook);
        EXPECT_FALSE(rig.p.slideTimer.enabled());
        EXPECT_FALSE(fs::exists(rig.p.temp() / "SSIMG.BMP"));
        EXPECT_EQ(rig.p.pictures.loads.size(), withPicture ? 1u : 0u);
        w.closeWindow();
        EXPECT_EQ(rig.p.exitBanner.shown, 0);
        EXPECT_TRUE(rig.p.shell.opened.empty());
    }
}

// The loaded bytes equal the preview picture and not the flash section written before it, so the
// reader steps over that section.
TEST(Lifecycle, PreviewPictureFollowsTheFlashControlSection) {
    PayloadContent content = testing::ShowContent();
    content.flashControl = testing::PatternBytes(100, 1);
    content.previewPicture = testing::PatternBytes(54, 3);
    ShowRig rig(content);
    rig.mode.previewActive = true;
    rig.Start();
    ASSERT_EQ(rig.p.pictures.loads.size(), 1u);
    EXPECT_EQ(rig.p.pictures.loads[0].bytes, testing::PatternBytes(54, 3));
}

// Overwriting the program's own file with 300 pattern bytes makes the payload unreadable; the
// start then requests one quit, shows one message, installs no hook or timer, and its last logged
// step is registering hot keys.
TEST(Lifecycle, AFailedReadQuitsWithoutAShow) {
    ShowRig rig;
    testing::WriteFile(rig.p.files.own, testing::PatternBytes(300));
    Show& w = rig.StartShow();
    EXPECT_EQ(rig.p.window.quitRequests, 1);
    EXPECT_FALSE(rig.p.window.hook);
    EXPECT_FALSE(rig.p.slideTimer.enabled());
    EXPECT_EQ(rig.p.shell.messages.size(), 1u);
    std::vector<std::string>& log = rig.p.window.log;
    EXPECT_EQ(log.back(), "register hot keys");
    w.close();
    EXPECT_EQ(rig.p.exitBanner.shown, 0);
}

// A payload that cannot be read has no settings to save: closing the box
// must not write defaults over what the user stored.
TEST(Lifecycle, AConfigurationBoxWhosePayloadFailedSavesNothing) {
    ShowRig rig;
    testing::WriteFile(rig.p.files.own, testing::PatternBytes(300));
    FakeConfigBox box;
    rig.p.window.box = &box;
    Show& w = rig.Start();
    EXPECT_EQ(rig.p.window.quitRequests, 1);
    w.closeWindow();
    EXPECT_TRUE(rig.p.currentUser.writes.empty());
    // Not even the root key exists, so closing the box opened nothing for writing.
    EXPECT_FALSE(rig.p.currentUser.keyExists("\\Software"));
}

// PresentationAllowed is not set here; the start still installs the hook but requests a quit once.
TEST(Lifecycle, APresentationThatIsNotAllowedStillStartsButQuits) {
    ShowRig rig;
    rig.mode.presentationMode = true;
    rig.StartShow();
    EXPECT_EQ(rig.p.window.quitRequests, 1);
    EXPECT_TRUE(rig.p.window.hook);
}

TEST(Lifecycle, AnUnregisteredFlashControlEndsTheCreation) {
    PayloadContent content = testing::ShowContent();
    content.flashControl = testing::PatternBytes(100, 1);
    ShowRig rig(content);
    // One refusal makes creating the flash control fail; the show is built and started by hand so
    // that EXPECT_THROW catches the exception from start.
    rig.p.flash.refusals = 1;
    rig.mode.mainSaverActive = true;
    rig.window = std::make_unique<Show>(rig.p.platform, rig.mode);
    EXPECT_THROW(rig.window->start(), FlashClassNotRegistered);
    std::vector<std::string>& log = rig.p.window.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "install hook"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "register hot keys"), 0);
}

TEST(Lifecycle, TheSecondMonitorIsUsedOnlyWhenThereIsOneAndItIsWanted) {
    struct Case {
        int monitors;
        bool disable;
        bool dual;
    };
    for (Case c : {Case{1, false, false}, Case{2, false, true}, Case{2, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.monitors << " monitors, disabled " << c.disable);
        ShowRig rig;
        // The added monitor lies right of the 64-wide primary.
        if (c.monitors == 2) rig.p.screen.monitorList.push_back({64, 0, 128, 48});
        rig.p.currentUser.set(kKey, "DisableTwoMonitors", int32_t{c.disable});
        Show& w = rig.StartShow();
        EXPECT_EQ(w.state().otherMonitors.size(), c.dual ? 1u : 0u);
        // One second form exists only when there are two monitors and DisableTwoMonitors is 0;
        // closing removes it in every case.
        EXPECT_EQ(rig.p.window.secondFormsAlive, c.dual ? 1 : 0);
        rig.Press(Key::Other);
        EXPECT_EQ(rig.p.window.secondFormsAlive, 0);
    }
}

TEST(Lifecycle, ClosingRunsOnceAndEndsInOrder) {
    ShowRig rig;
    Show& w = rig.StartShow();
    testing::WriteFile(rig.p.temp() / "SSDATA.DAT", TextBytes("x"));
    // Cleared so that only the steps of the close are compared.
    rig.p.window.log.clear();
    w.closeWindow();
    w.closeWindow();
    // The second closeWindow adds only another "close window": hiding, hook removal, component
    // destruction and the exit banner each happen once.
    std::vector<std::string> expected = {"hide",        "remove hook",  "destroy component",
                                         "exit banner", "close window", "close window"};
    EXPECT_EQ(rig.p.window.log, expected);
    EXPECT_FALSE(fs::exists(rig.p.temp() / "SSDATA.DAT"));
    EXPECT_TRUE(rig.p.screen.cursorVisible());
    EXPECT_FALSE(rig.p.slideTimer.enabled());
    EXPECT_TRUE(w.engine().stopRequested);
    EXPECT_TRUE(w.data().payload.items.empty());

    // Hot keys are unregistered only here, after the close, and the text table is unloaded with
    // them.
    w.destroyed();
    EXPECT_EQ(rig.p.window.log.back(), "unregister hot keys");
    EXPECT_FALSE(w.textTable().loaded());
}

}  // namespace
}  // namespace kestrel
