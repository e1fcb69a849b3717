// The show's music against a fake player: which melodies play in which
// order, what an end report does, which files are extracted and deleted, and
// the enter sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_media_player.h"
#include "fakes/fake_temp_folder.h"
#include "fakes/scripted_random.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "show/music.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeMediaPlayer;
using testing::FakeTempFolder;
using testing::ScriptedRandom;
using testing::TempDir;

// One packed sound. Its contents are kept as text so they can be compared with what the fake
// player reports, and compressed chooses how it is packed.
struct Member {
    std::string ext;
    std::string contents;
    bool compressed = false;
};

// Extensions repeat on purpose: two melodies share "SSSND.wav".
const std::vector<Member> kMelodies = {{".wav", "m0"}, {".mid", "m1", true}, {".wav", "m2"}};
// The first one's name would be the melodies' "SSSND.wav" on Windows.
const std::vector<Member> kEnterSounds = {{".WAV", "e0", true}, {".mp3", "e1"}};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// kMelodies and kEnterSounds each hold both a compressed and a stored member, so both ways of
// extracting are exercised.
PackedMember Pack(const Member& m) {
    return m.compressed ? CompressMember(Bytes(m.contents)) : StoreMember(Bytes(m.contents));
}

// The names are sorted so that the checks do not depend on the order the directory is listed in;
// the checks use this to see which extracted files remain.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

MusicSettings Settings(bool loop, bool shuffle = false, bool oneRandom = false, bool mute = false) {
    MusicSettings s;
    s.loop = loop;
    s.shuffleMelody = shuffle;
    s.playOneRandom = oneRandom;
    s.mute = mute;
    return s;
}

class MusicTest : public ::testing::Test {
protected:
    // temp ends in a separator and is the folder FakeTempFolder hands out; it must exist before
    // any member is extracted into it.
    void SetUp() override { fs::create_directory(temp); }

    // A program file: some runtime bytes, then a payload whose sections
    // before the melodies are not empty, so that every member's position
    // depends on where its offset counts from.
    MusicSources Sources(const std::vector<Member>& melodies = kMelodies,
                         std::optional<std::vector<fs::path>> ownPlaylist = std::nullopt) {
        // The 300-byte preview and a 500-byte item come before the enter sounds and melodies, so a
        // member read from the wrong base offset gets wrong bytes.
        PayloadContent content;
        content.previewPicture = testing::PatternBytes(300, 3);
        ItemRecord item;
        item.Ext = ".JPG";
        content.items.push_back({item, StoreMember(testing::PatternBytes(500, 4))});
        for (const Member& m : kEnterSounds) {
            EnterSoundRecord record;
            record.Ext = m.ext;
            content.enterSounds.push_back({record, Pack(m)});
        }
        for (const Member& m : melodies) {
            MelodyRecord record;
            record.Ext = m.ext;
            content.melodies.push_back({record, Pack(m)});
        }
        // 1000 bytes ahead of the payload make offsets counted from the file start differ from
        // those counted from the payload start.
        std::vector<uint8_t> file = testing::PatternBytes(1000, 9);
        std::vector<uint8_t> payload = BuildPayload(content);
        file.insert(file.end(), payload.begin(), payload.end());
        testing::WriteFile(programFile, file);
        return MusicSources::From(ReadPayload(programFile), programFile, std::move(ownPlaylist));
    }

    // prepareMelodies runs before startMusic in every test that plays; NoEnterSound builds Music
    // without either call.
    std::unique_ptr<Music> Start(MusicSources sources, MusicSettings settings) {
        auto music = std::make_unique<Music>(std::move(sources), settings, random, host, sndPlay, enterSndPlay);
        music->prepareMelodies();
        music->startMusic();
        return music;
    }

    // Lets up to `ends` melodies play to their end.
    void PlayOn(int ends) {
        // The loop stops once the player is no longer waiting for an end, so asking for more ends
        // than there are plays is harmless.
        for (int i = 0; i < ends && sndPlay.waitsForEnd(); ++i) sndPlay.end();
    }

    fs::path Own(const std::string& name, const std::string& contents) {
        fs::path file = dir / name;
        testing::WriteFile(file, Bytes(contents));
        return file;
    }

    TempDir dir;
    fs::path temp = dir.path() / "temp" / "";
    fs::path programFile = dir / "show.scr";
    FakeTempFolder host{temp};
    ScriptedRandom random;
    // sndPlay plays the melodies and enterSndPlay the enter sounds; the tests check the two
    // separately.
    FakeMediaPlayer sndPlay;
    FakeMediaPlayer enterSndPlay;
};

TEST_F(MusicTest, OrderRules) {
    struct Case {
        const char* name;
        size_t melodies;
        MusicSettings settings;
        // The test checks that the number of answers asked for equals the length of this list.
        std::initializer_list<int> random;  // every answer is used, no more are asked
        int ends;
        std::vector<std::string> played;
        bool playsOn;
    };
    // For example, "in order looped" with three ends plays m0, m1, m2 and then starts m0 again,
    // which is still waiting for its end. "one random of three" with answer 2 plays only m2.
    const Case cases[] = {
        {"no melodies", 0, Settings(true), {}, 3, {}, false},
        {"no melodies, shuffled", 0, Settings(true, true), {}, 3, {}, false},
        {"one melody once", 1, Settings(false), {}, 3, {"m0"}, false},
        {"one melody looped", 1, Settings(true), {}, 3, {"m0", "m0", "m0", "m0"}, true},
        {"in order once", 3, Settings(false), {}, 5, {"m0", "m1", "m2"}, false},
        {"in order looped", 3, Settings(true), {}, 3, {"m0", "m1", "m2", "m0"}, true},
        // Swaps (0,2) (1,0) (2,1) leave the bag 1 0 2, drawn from the back.
        {"shuffled once", 3, Settings(false, true), {2, 0, 1}, 5, {"m2", "m0", "m1"}, false},
        // The second pass (swaps (0,0) (1,0) (2,0): 2 0 1) starts with the melody that ended the first.
        {"shuffled looped", 3, Settings(true, true), {2, 0, 1, 0, 0, 0}, 4, {"m2", "m0", "m1", "m1", "m0"}, true},
        {"one random of one", 1, Settings(false, false, true), {}, 3, {"m0"}, false},
        {"one random of three", 3, Settings(false, false, true), {2}, 3, {"m2"}, false},
        {"one random of three, looped", 3, Settings(true, false, true), {1}, 2, {"m1", "m1", "m1"}, true},
        {"one random of three, shuffled", 3, Settings(false, true, true), {1, 0}, 3, {"m1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes are rebuilt for each case so that commands and random answers from earlier
        // cases do not carry over.
        sndPlay = FakeMediaPlayer();
        random = ScriptedRandom(c.random);
        std::vector<Member> melodies(kMelodies.begin(), kMelodies.begin() + c.melodies);
        auto music = Start(Sources(melodies), c.settings);
        PlayOn(c.ends);

        EXPECT_EQ(sndPlay.playedContents(), c.played);
        EXPECT_EQ(sndPlay.waitsForEnd(), c.playsOn);
        EXPECT_EQ(random.asked.size(), c.random.size());
        // Every melody is played with notify, since the end report is what moves the playlist on.
        for (const auto& play : sndPlay.plays) EXPECT_TRUE(play.notify);

        // Whatever the playlist's state, the end of the show leaves no melody file behind.
        music->stopMusic();
        music->deleteCurrentMelodyFile();
        EXPECT_EQ(Names(temp), std::vector<std::string>{});
    }
}

// Superseded, Aborted and Failure leave m0 as the only play and its extracted file in place; only
// a Successful report then starts m1.
TEST_F(MusicTest, OnlyAMelodyThatPlayedToItsEndMovesOn) {
    for (NotifyResult result : {NotifyResult::Superseded, NotifyResult::Aborted, NotifyResult::Failure}) {
        SCOPED_TRACE(static_cast<int>(result));
        sndPlay = FakeMediaPlayer();
        auto music = Start(Sources(), Settings(false));
        sndPlay.end(result);
        EXPECT_EQ(sndPlay.playedContents(), std::vector<std::string>{"m0"});
        EXPECT_EQ(testing::ReadFile(temp / "SSSND.wav"), Bytes("m0"));

        sndPlay.deliver(NotifyResult::Successful);
        EXPECT_EQ(sndPlay.playedContents(), (std::vector<std::string>{"m0", "m1"}));
        music->stopMusic();
    }
}

TEST_F(MusicTest, BuiltInMelodyFilesAreDeletedAtTheirEndAndAtTheShowsEnd) {
    auto music = Start(Sources(), Settings(true));
    EXPECT_EQ(sndPlay.fileName(), temp / "SSSND.wav");
    EXPECT_EQ(Names(temp), std::vector<std::string>{"SSSND.wav"});

    sndPlay.end();
    EXPECT_EQ(Names(temp), std::vector<std::string>{"SSSND.mid"});
    // Each melody begins with close, file, open and play notify; at the end of m0 a further close
    // comes before m1's sequence.
    EXPECT_EQ(sndPlay.commands, (std::vector<std::string>{"close", "file SSSND.wav", "open", "play notify", "close",
                                                          "close", "file SSSND.mid", "open", "play notify"}));

    music->stopMusic();
    EXPECT_EQ(Names(temp), std::vector<std::string>{});
    EXPECT_FALSE(sndPlay.isOpen());

    // A report already on its way when the show stopped starts nothing.
    sndPlay.deliver(NotifyResult::Successful);
    EXPECT_EQ(sndPlay.plays.size(), 2u);
    EXPECT_EQ(Names(temp), std::vector<std::string>{});

    // Once Music is destroyed the player has no end handler left, so a later report cannot reach
    // the freed object.
    music.reset();
    EXPECT_FALSE(sndPlay.hasHandler());
}

TEST_F(MusicTest, TheCloseHandlerDeletesTheCurrentMelodysFile) {
    auto music = Start(Sources(), Settings(true));
    music->deleteCurrentMelodyFile();
    EXPECT_EQ(Names(temp), std::vector<std::string>{});
}

// Own files are played in place and never extracted. The stale SSSND.wav is still present at the
// end, because the cleanup removes only files this run wrote.
TEST_F(MusicTest, OwnPlaylistPlaysFilesWhereTheyAreAndKeepsThem) {
    fs::path a = Own("a.wav", "own a");
    fs::path b = Own("b.mid", "own b");
    // A file of an earlier run's built-in melody: not the own playlist's to delete.
    testing::WriteFile(temp / "SSSND.wav", Bytes("stale"));
    auto music = Start(Sources(kMelodies, std::vector<fs::path>{a, b}), Settings(true));
    PlayOn(2);
    // With loop on, the second end wraps back to the first entry.
    EXPECT_EQ(sndPlay.playedContents(), (std::vector<std::string>{"own a", "own b", "own a"}));
    EXPECT_EQ(sndPlay.fileName(), a);

    music->stopMusic();
    music->deleteCurrentMelodyFile();
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(Names(temp), std::vector<std::string>{"SSSND.wav"});
}

TEST_F(MusicTest, AMissingOwnPlaylistEntryStopsTheMusic) {
    fs::path a = Own("a.wav", "own a");
    fs::path c = Own("c.wav", "own c");
    fs::create_directory(dir / "folder.wav");
    struct Case {
        const char* name;
        fs::path second;
    };
    // A deleted file, an empty path and a folder are all treated alike: the music stops at that
    // entry.
    const Case cases[] = {
        {"deleted after it was saved", dir / "b.wav"},
        {"empty stored text", fs::path()},
        {"a folder", dir / "folder.wav"},
    };
    for (const Case& c2 : cases) {
        SCOPED_TRACE(c2.name);
        sndPlay = FakeMediaPlayer();
        auto music = Start(Sources(kMelodies, std::vector<fs::path>{a, c2.second, c}), Settings(true));
        PlayOn(3);
        // The third entry is never reached; the music does not skip the bad one.
        EXPECT_EQ(sndPlay.playedContents(), std::vector<std::string>{"own a"});
        EXPECT_FALSE(sndPlay.waitsForEnd());
    }
}

TEST_F(MusicTest, AnOwnPlaylistFileTheDeviceRefusesStopsTheMusicQuietly) {
    fs::path a = Own("a.wav", "own a");
    fs::path b = Own("b.wav", "own b");
    {
        // At the start of the show.
        sndPlay.refuse = {"a.wav"};
        auto music = Start(Sources(kMelodies, std::vector<fs::path>{a, b}), Settings(true));
        EXPECT_TRUE(sndPlay.plays.empty());
        // Called directly, the error reaches the caller.
        EXPECT_THROW(music->loadMelody(0), MediaError);
    }
    {
        // After a melody's end.
        sndPlay = FakeMediaPlayer();
        sndPlay.refuse = {"b.wav"};
        auto music = Start(Sources(kMelodies, std::vector<fs::path>{a, b}), Settings(true));
        // When the next file is refused inside the end handling, the error does not leave the
        // player's end call.
        EXPECT_NO_THROW(sndPlay.end());
        EXPECT_EQ(sndPlay.playedContents(), std::vector<std::string>{"own a"});
        EXPECT_FALSE(sndPlay.waitsForEnd());
    }
}

TEST_F(MusicTest, DamagedMembersPlayNothing) {
    // The second melody lies past the end of the file.
    MusicSources sources = Sources();
    // An offset of 1 << 30 lies far beyond the file's end, so the second melody and the second
    // enter sound cannot be read.
    sources.melodies[1].Offset = 1 << 30;
    sources.enterSounds[1].Offset = 1 << 30;
    auto music = Start(std::move(sources), Settings(true));
    // m0's end tries m1, which cannot be extracted, so the music stops without throwing and
    // nothing waits for an end.
    EXPECT_NO_THROW(sndPlay.end());
    EXPECT_EQ(sndPlay.playedContents(), std::vector<std::string>{"m0"});
    EXPECT_FALSE(sndPlay.waitsForEnd());

    EXPECT_NO_THROW(music->playEnterSound(1));
    EXPECT_TRUE(enterSndPlay.plays.empty());

    // An extension (from a damaged or hostile file) that could lead out of
    // the temporary folder is not used as a name.
    for (const char* ext : {"/../../x", "\\..\\x", ".w/v"}) {
        SCOPED_TRACE(ext);
        sndPlay = FakeMediaPlayer();
        MusicSources unsafeSources = Sources();
        for (auto& melody : unsafeSources.melodies) melody.Ext = ext;
        auto unsafe = Start(std::move(unsafeSources), Settings(true));
        EXPECT_TRUE(sndPlay.plays.empty());
        unsafe->stopMusic();
        unsafe->deleteCurrentMelodyFile();
    }
    // Only the program file and the temp folder remain in dir, so no extension wrote a file
    // outside temp.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"show.scr", "temp"}));
}

TEST_F(MusicTest, EnterSoundsPlayOnceBesideTheMusic) {
    auto music = Start(Sources(), Settings(true));

    music->playEnterSound(1);
    EXPECT_EQ(enterSndPlay.playedContents(), std::vector<std::string>{"e1"});
    // Enter sounds get the name SSSnd plus their extension, apart from the melodies' SSSND name.
    EXPECT_EQ(enterSndPlay.fileName(), temp / "SSSnd.mp3");

    // The next one replaces it and deletes its file. Its name would be the
    // playing melody's on a case-insensitive file system, so it gets one of
    // its own and the two never touch each other's file.
    music->playEnterSound(0);
    EXPECT_EQ(enterSndPlay.playedContents(), (std::vector<std::string>{"e1", "e0"}));
    EXPECT_EQ(enterSndPlay.fileName(), temp / "SSSnd2.WAV");
    // SSSnd.mp3 is gone once the next enter sound replaces it; the melody file SSSND.wav is
    // untouched.
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"SSSND.wav", "SSSnd2.WAV"}));
    // Enter sounds play without notify, so their end can never drive the melody playlist.
    for (const auto& play : enterSndPlay.plays) EXPECT_FALSE(play.notify);

    sndPlay.end();
    // The melody's end removes only its own file; the enter sound's file keeps its bytes.
    EXPECT_EQ(testing::ReadFile(temp / "SSSnd2.WAV"), Bytes("e0"));
    PlayOn(1);
    EXPECT_EQ(sndPlay.playedContents(), (std::vector<std::string>{"m0", "m1", "m2"}));

    music->stopMusic();
    // stopMusic closes the enter-sound player as well as the melody player and removes every
    // extracted file.
    EXPECT_FALSE(enterSndPlay.isOpen());
    EXPECT_EQ(Names(temp), std::vector<std::string>{});
}

TEST_F(MusicTest, EnterSoundsOfTheOwnPlaylistShowKeepTheirNames) {
    fs::path a = Own("a.wav", "own a");
    auto music = Start(Sources(kMelodies, std::vector<fs::path>{a}), Settings(true));
    music->playEnterSound(0);
    // With an own playlist no SSSND file is extracted, so the first enter sound keeps the plain
    // SSSnd name.
    EXPECT_EQ(enterSndPlay.fileName(), temp / "SSSnd.WAV");
}

TEST_F(MusicTest, NoEnterSound) {
    struct Case {
        const char* name;
        bool mute;
        int index;
    };
    const Case cases[] = {
        {"muted", true, 0},
        {"negative index", false, -1},
        {"index past the table", false, 2},
        {"index far past the table", false, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterSndPlay = FakeMediaPlayer();
        // Music is built directly, without starting melodies, so only the enter-sound path runs.
        auto music = std::make_unique<Music>(Sources(), Settings(true, false, false, c.mute), random, host, sndPlay,
                                             enterSndPlay);
        music->playEnterSound(c.index);
        // A muted show and any index outside the two-entry table send no command at all, not even
        // a close.
        EXPECT_EQ(enterSndPlay.commands, std::vector<std::string>{});
        EXPECT_EQ(Names(temp), std::vector<std::string>{});
    }
}

TEST_F(MusicTest, MuteSilencesTheWholeShow) {
    for (bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle);
        auto music = Start(Sources(), Settings(true, shuffle, false, true));
        music->playEnterSound(0);
        // With mute on, neither shuffling nor an enter sound sends a command to either player, and
        // no member is extracted.
        EXPECT_EQ(sndPlay.commands, std::vector<std::string>{});
        EXPECT_EQ(enterSndPlay.commands, std::vector<std::string>{});
        EXPECT_EQ(Names(temp), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kestrel
