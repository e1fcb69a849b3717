#pragma once
// A show as the author describes it, before any member file is read: the
// header settings, the strings, the records' own fields and the files that
// become members. A manifest and a scanned folder both produce one; the
// builder turns it into a payload.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "payload/format.h"

namespace kestrel::authoring {

// A file that becomes a member, and the name it is reported under.
struct MemberFile {
    std::filesystem::path path;
    std::string key;  // manifest key or file name, for progress and errors
};

template <class Record>
struct PlannedMember {
    Record record;  // Offset, Size and PackedSize are left to the writer
    MemberFile file;
    std::string name;  // masks and enter sounds: the name items may refer to it by, or ""
};

struct ShowPlan {
    PayloadHeader header;  // settings and picture options; sizes are computed later
    PayloadStrings strings;
    // The file strings.TextTable was read from, so that a manifest written
    // back names it again.
    std::optional<std::filesystem::path> textTableFile;

    std::optional<MemberFile> flashControl;    // stored
    std::optional<MemberFile> previewPicture;  // stored, must be a BMP file
    std::optional<MemberFile> bannerPicture;   // stored, must be a BMP file
    std::optional<MemberFile> exitBanner;      // compressed; extension in header.ExitBannerExt
    std::optional<MemberFile> logo;            // compressed; extension in header.LogoExt
    std::optional<MemberFile> backPicture;     // compressed; extension in header.BackPictureExt

    std::vector<PlannedMember<ItemRecord>> items;
    std::vector<PlannedMember<MaskRecord>> masks;
    std::vector<PlannedMember<EnterSoundRecord>> enterSounds;
    std::vector<PlannedMember<MelodyRecord>> melodies;

    // What the author should know about the plan (files left out, a name
    // changed), one line each.
    std::vector<std::string> notices;
};

// Errors in the author's input: every line names what is at fault. The
// tool prints them all and exits with a non-zero status.
class InputError : public std::exception {
public:
    explicit InputError(std::vector<std::string> messages) : messages_(std::move(messages)) {}
    explicit InputError(std::string message) : messages_{std::move(message)} {}
    const std::vector<std::string>& messages() const { return messages_; }
    const char* what() const noexcept override { return messages_.front().c_str(); }

private:
    std::vector<std::string> messages_;
};

}  // namespace kestrel::authoring
