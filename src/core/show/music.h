#pragma once
// The show's music: a playlist of melodies that plays in the background,
// either the payload's melody table or the user's own list of files, and the
// short enter sound that an item may carry. Everything here runs on the main
// thread; the music player reports the end of a melody later, between other
// messages, and that report starts the next one.
//
// A built-in melody is extracted to "SSSND" + Ext in the temporary folder
// just before it plays and deleted when it ends; a file of the user's own
// playlist plays where it is and is never deleted.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "payload/format.h"
#include "payload/reader.h"
#include "payload/temp_files.h"
#include "platform/media_player.h"
#include "platform/random_source.h"

namespace kestrel {

// The effective music settings, from the header once the stored ones are merged.
struct MusicSettings {
    bool mute = false;           // no music and no enter sounds
    bool loop = true;            // repeat the playlist
    bool shuffleMelody = false;  // random order, each melody once per pass
    bool playOneRandom = false;  // one randomly chosen melody only

    static MusicSettings From(const PayloadHeader& header) {
        return {header.Mute, header.Loop, header.ShuffleMelody, header.PlayOneRandom};
    }
};

// Where the sounds come from.
struct MusicSources {
    std::filesystem::path programFile;  // the file that carries the payload
    int64_t payloadStart = 0;           // S: enter-sound offsets count from here
    int64_t melodySectionStart = 0;     // melody offsets count from here
    std::vector<MelodyRecord> melodies;
    std::vector<EnterSoundRecord> enterSounds;
    // Set when the user's own playlist plays instead of the melody table.
    // Entries keep the stored indices; an empty one names no file.
    std::optional<std::vector<std::filesystem::path>> ownPlaylist;

    static MusicSources From(const Payload& payload, const std::filesystem::path& programFile,
                             std::optional<std::vector<std::filesystem::path>> ownPlaylist = std::nullopt);
};

struct MusicState {
    // The playlist's length once prepared: the melody table's, the own
    // playlist's, or 1 for one random melody.
    int melodyCount = 0;
    // The melody playing or last played; past the end when a sequential
    // playlist has fallen silent, -1 when a shuffled one has.
    int currentMelody = 0;
    // Shuffled indices not yet played in this pass, drawn from the back.
    std::vector<int> melodyBag;
    // The last pass of a shuffled playlist without repeat has been drawn out.
    bool bagSpent = false;
};

class Music {
public:
    // `sndPlay` plays the melodies and reports their ends here;
    // `enterSndPlay` plays enter sounds and reports nothing.
    Music(MusicSources sources, MusicSettings settings, RandomSource& random, TempFolderHost& tempFolder,
          MediaPlayer& sndPlay, MediaPlayer& enterSndPlay);
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Once the tables are read: fixes the playlist's length, makes the one
    // random melody the first when only one is to play, and starts at 0.
    void prepareMelodies();

    // The show starts its music, unless it is muted: a shuffled playlist
    // draws its first melody as though one had just ended, any other starts
    // with currentMelody. Never throws: a show without its music goes on.
    void startMusic();

    // Starts melody `index` of the playlist. A file of the own playlist that
    // is not there starts nothing, and as no end report follows, the music
    // stops there; the player's errors for such a file are thrown to the
    // caller. A built-in melody's errors (a damaged member, a refused file)
    // are swallowed, with the same effect.
    void loadMelody(int index);

    // The music player's end report. Only a melody that played to its end
    // moves the playlist on: its file is deleted and the next melody starts.
    // Reports that arrive once the music has been stopped are ignored.
    // Never throws.
    void onSoundNotify(NotifyResult result);

    // Plays entry `index` of the enter-sound table once (LoadEnterSound), beside the music,
    // replacing the one before. Nothing when muted or when the index lies
    // outside the table. The caller decides which items have one (still and
    // GIF pictures, not in the preview). Never throws.
    void playEnterSound(int index);

    // The show's stop routine: closes the music player and deletes its file
    // (a file of the own playlist stays), then closes the enter-sound player
    // and deletes its file. Throws what the players throw; the caller's guard
    // decides. From here on, end reports start nothing.
    void stopMusic();

    // When the show closes: deletes the extracted file of the current
    // built-in melody, if there is one.
    void deleteCurrentMelodyFile();

    const MusicState& state() const { return state_; }
    bool usesOwnPlaylist() const { return sources_.ownPlaylist.has_value(); }

private:
    std::optional<std::filesystem::path> melodyFile(int index);
    std::optional<std::filesystem::path> enterSoundFile(const EnterSoundRecord& record);
    void chooseNextMelody();

    MusicSources sources_;
    MusicSettings settings_;
    RandomSource& random_;
    TempFolderHost& tempFolder_;
    MediaPlayer& sndPlay_;
    MediaPlayer& enterSndPlay_;
    MusicState state_;
    bool stopped_ = false;
};

}  // namespace kestrel
