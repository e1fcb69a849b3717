#pragma once
// The show's own files besides its items, as an author sets them one by one:
// the logo, background, banners and preview picture, the interface text
// table, masks, enter sounds and melodies. Each setter checks the file's name
// as a manifest's reader would, so a show edited here saves and builds as one
// read from a manifest. Taking away a mask or an enter sound keeps the items'
// references to the others right.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "show_plan.h"

namespace kestrel::authoring {

// A picture the show holds once, with the manifest key it is written under.
enum class ShowPicture { Logo, Background, ExitBanner, Preview, Banner };

// Sets the picture, or takes it away when `file` is nothing. Throws
// InputError naming the key when the file's extension cannot be stored.
void SetShowPicture(ShowPlan& plan, ShowPicture which, const std::optional<std::filesystem::path>& file);
const std::optional<MemberFile>& ShowPictureFile(const ShowPlan& plan, ShowPicture which);

// Reads the interface text table (UTF-8, stored in Windows-1252), or takes
// it away. Throws InputError when the file cannot be read or stored.
void SetTextTableFile(ShowPlan& plan, const std::optional<std::filesystem::path>& file);

// Appends a mask (.bmp, .png, .gif), an enter sound or a melody. Throws
// InputError when the file's extension cannot be stored.
void AddMask(ShowPlan& plan, const std::filesystem::path& file, std::string name = {});
void AddEnterSound(ShowPlan& plan, const std::filesystem::path& file, std::string name = {});
void AddMelody(ShowPlan& plan, const std::filesystem::path& file);

// Takes a mask or enter sound away: the items that used it get none, the
// items that used a later one keep it under its new index.
void RemoveMask(ShowPlan& plan, size_t index);
void RemoveEnterSound(ShowPlan& plan, size_t index);

// What keeps the masks' and enter sounds' names from being written and read
// back: a name longer than 255 bytes, or one an earlier entry has. One line
// each, under its key ("masks[2].name: ...").
std::vector<std::string> MemberNameProblems(const ShowPlan& plan);

}  // namespace kestrel::authoring
