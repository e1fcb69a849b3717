#pragma once
// A show made from the files of one folder: every picture, video and Flash
// movie becomes an item and every sound a melody, in name order. The common
// settings come from the command line, the rest keep their defaults. Every
// file left out, and why, is in the plan's notices.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "show_plan.h"

namespace kestrel::authoring {

// The settings a folder show takes from the command line, as typed; each is
// checked by ScanFolder and stored in the header field its manifest key sets.
struct FolderSettings {
    std::optional<std::string> seconds;  // Seconds, 1 to 86400
    std::optional<std::string> order;    // DisplayOrder: "sequential", "random", "shuffle" or 0 to 2
    std::optional<std::string> fit;      // Stretch: a sizing name or 0 to 5
    std::optional<std::string> effects;  // Effect: "all", "none" or numbers and names separated by commas
    std::optional<std::string> speed;    // EffectSpeed, 1 to 10
    bool presentation = false;           // PresentationAllowed
    std::optional<std::string> name;     // SaverName; the folder's name when not given
    // Picture extensions (lower case, with the dot) this build converts.
    std::vector<std::string> convertible;

    // Whether any setting above was given (they are for folder shows only).
    bool any() const { return seconds || order || fit || effects || speed || presentation || name; }
};

// Why a file is left out of a show ("a Flash source, not a movie (publish it
// as .swf)"), or nothing when it makes an item or a melody. `convertible` as
// in FolderSettings.
std::optional<std::string> ReasonLeftOut(const std::string& fileName, const std::vector<std::string>& convertible);

// Adds a file that is not left out: a sound as a melody, anything else as an
// item with the record's defaults (a Flash movie runs until it stops).
void AddMediaFile(ShowPlan& plan, const std::filesystem::path& path, std::string key);

// Throws InputError when the folder cannot be read, a setting is bad or no
// file makes an item.
ShowPlan ScanFolder(const std::filesystem::path& folder, const FolderSettings& settings = {});

}  // namespace kestrel::authoring
