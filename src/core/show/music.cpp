#include "show/music.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "payload/extract.h"

namespace kestrel {

namespace {

// An enter sound whose name would be a melody's on Windows' case-insensitive
// file system ("SSSnd.mid" is "SSSND.mid" there) gets this stem instead: the
// melody's end deletes its file and the next melody overwrites it, which
// would pull the file from under a sound that is playing, and the other way
// round.
constexpr std::string_view kEnterSoundBesideMelodyStem = "SSSnd2";

// Deleting a file that is not there is not an error, and a file that cannot
// be deleted is left behind: neither may stop the music's clean-up.
void DeleteFileQuietly(const std::filesystem::path& file) {
    if (file.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

bool FileExists(const std::filesystem::path& file) {
    std::error_code ignored;
    return !file.empty() && std::filesystem::is_regular_file(file, ignored);
}

}  // namespace

MusicSources MusicSources::From(const Payload& payload, const std::filesystem::path& programFile,
                                std::optional<std::vector<std::filesystem::path>> ownPlaylist) {
    MusicSources sources;
    sources.programFile = programFile;
    sources.payloadStart = PayloadStart(payload.header, payload.fileSize);
    sources.melodySectionStart = SectionStart(payload.header, payload.fileSize, kMelodySection);
    sources.melodies = payload.melodies;
    sources.enterSounds = payload.enterSounds;
    sources.ownPlaylist = std::move(ownPlaylist);
    return sources;
}

Music::Music(MusicSources sources, MusicSettings settings, RandomSource& random, TempFolderHost& tempFolder,
             MediaPlayer& sndPlay, MediaPlayer& enterSndPlay)
    : sources_(std::move(sources)),
      settings_(settings),
      random_(random),
      tempFolder_(tempFolder),
      sndPlay_(sndPlay),
      enterSndPlay_(enterSndPlay) {
    state_.melodyCount = static_cast<int>(usesOwnPlaylist() ? sources_.ownPlaylist->size() : sources_.melodies.size());
    sndPlay_.setOnNotify([this](NotifyResult result) { onSoundNotify(result); });
}

Music::~Music() { sndPlay_.setOnNotify(nullptr); }

void Music::prepareMelodies() {
    state_.melodyCount = static_cast<int>(usesOwnPlaylist() ? sources_.ownPlaylist->size() : sources_.melodies.size());
    if (settings_.playOneRandom && state_.melodyCount > 1) {
        int chosen = random_.next(state_.melodyCount);
        if (usesOwnPlaylist()) {
            (*sources_.ownPlaylist)[0] = (*sources_.ownPlaylist)[chosen];
        } else {
            sources_.melodies[0] = sources_.melodies[chosen];
        }
        state_.melodyCount = 1;
    }
    state_.currentMelody = 0;
}

void Music::startMusic() {
    if (settings_.mute) return;
    try {
        // The shuffled playlist's first draw is the one an ended melody makes.
        if (settings_.shuffleMelody) {
            onSoundNotify(NotifyResult::Successful);
        } else {
            loadMelody(state_.currentMelody);
        }
    } catch (const std::exception&) {
        // A file of the own playlist that the device refuses: there is
        // nobody to tell while the show starts, and it goes on silent.
    }
}

void Music::loadMelody(int index) {
    if (index < 0) return;
    if (usesOwnPlaylist()) {
        const auto& playlist = *sources_.ownPlaylist;
        if (static_cast<size_t>(index) >= playlist.size() || !FileExists(playlist[index])) return;
        sndPlay_.close();
        sndPlay_.setFileName(playlist[index]);
        sndPlay_.open();
        sndPlay_.play(true);
        return;
    }

    if (index >= state_.melodyCount || static_cast<size_t>(index) >= sources_.melodies.size()) return;
    const MelodyRecord& melody = sources_.melodies[index];
    // An extension that cannot be part of a file name is a damaged member: nothing plays.
    auto file = melodyFile(index);
    if (!file) return;
    ExtractMember(sources_.programFile, *file, melody.compressed(), sources_.melodySectionStart + melody.Offset,
                  melody.PackedSize, melody.Size);
    try {
        sndPlay_.close();
        sndPlay_.setFileName(*file);
        sndPlay_.open();
        sndPlay_.play(true);
    } catch (const std::exception&) {
        // A member that did not extract, or a device that refuses it: no
        // end report follows, so the music stops here.
    }
}

void Music::onSoundNotify(NotifyResult result) {
    // A play that was superseded, aborted or failed is not a melody that ended.
    if (result != NotifyResult::Successful || stopped_) return;
    try {
        sndPlay_.close();
        if (!usesOwnPlaylist() && state_.currentMelody >= 0 &&
            static_cast<size_t>(state_.currentMelody) < sources_.melodies.size()) {
            if (auto file = melodyFile(state_.currentMelody)) DeleteFileQuietly(*file);
        }
        chooseNextMelody();
        if (state_.currentMelody >= 0 && state_.currentMelody < state_.melodyCount) loadMelody(state_.currentMelody);
    } catch (const std::exception&) {
        // The music stops; the show goes on.
    }
}

void Music::chooseNextMelody() {
    const int n = state_.melodyCount;
    if (!settings_.shuffleMelody) {
        ++state_.currentMelody;
        if (state_.currentMelody == n && settings_.loop) state_.currentMelody = 0;
        return;
    }

    auto& bag = state_.melodyBag;
    if (bag.empty() && !state_.bagSpent) {
        bag.resize(n);
        for (int i = 0; i < n; ++i) bag[i] = i;
        for (int j = 0; j < n; ++j) std::swap(bag[j], bag[random_.next(n)]);
    }
    if (bag.empty()) {
        state_.currentMelody = -1;
        return;
    }
    state_.currentMelody = bag.back();
    bag.pop_back();
    if (bag.empty() && !settings_.loop) state_.bagSpent = true;
}

void Music::playEnterSound(int index) {
    if (settings_.mute || index < 0 || static_cast<size_t>(index) >= sources_.enterSounds.size()) return;
    const EnterSoundRecord& sound = sources_.enterSounds[index];
    try {
        enterSndPlay_.close();
        DeleteFileQuietly(enterSndPlay_.fileName());
        auto file = enterSoundFile(sound);
        if (!file) return;
        DeleteFileQuietly(*file);
        ExtractMember(sources_.programFile, *file, sound.compressed(), sources_.payloadStart + sound.Offset,
                      sound.PackedSize, sound.Size);
        enterSndPlay_.setFileName(*file);
        enterSndPlay_.open();
        enterSndPlay_.play(false);
    } catch (const std::exception&) {
        // The item comes on screen without its sound.
    }
}

void Music::stopMusic() {
    stopped_ = true;
    sndPlay_.close();
    if (!usesOwnPlaylist()) DeleteFileQuietly(sndPlay_.fileName());
    enterSndPlay_.close();
    DeleteFileQuietly(enterSndPlay_.fileName());
}

void Music::deleteCurrentMelodyFile() {
    if (usesOwnPlaylist() || state_.currentMelody < 0 ||
        static_cast<size_t>(state_.currentMelody) >= sources_.melodies.size()) {
        return;
    }
    if (auto file = melodyFile(state_.currentMelody)) DeleteFileQuietly(*file);
}

std::optional<std::filesystem::path> Music::melodyFile(int index) {
    auto name = MelodyFileName(sources_.melodies[index].Ext);
    if (!name) return std::nullopt;
    return GetTempFolder(tempFolder_) / *name;
}

std::optional<std::filesystem::path> Music::enterSoundFile(const EnterSoundRecord& record) {
    auto name = EnterSoundFileName(record.Ext);
    if (!name) return std::nullopt;
    if (!usesOwnPlaylist()) {
        const int playing = std::min(state_.melodyCount, static_cast<int>(sources_.melodies.size()));
        for (int i = 0; i < playing; ++i) {
            auto melodyName = MelodyFileName(sources_.melodies[i].Ext);
            if (melodyName && EqualsIgnoringAsciiCase(*melodyName, *name)) {
                name = std::string(kEnterSoundBesideMelodyStem) + record.Ext;
                break;
            }
        }
    }
    return GetTempFolder(tempFolder_) / *name;
}

}  // namespace kestrel
