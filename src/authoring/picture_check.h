#pragma once
// The build step that reads every picture of a show before it is packed:
// items, masks, logo, background, exit banner, preview and banner. A picture
// the show could not read is an error naming its key and file; WebP, HEIC
// and AVIF pictures are converted to JPEG or PNG on the way.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "picture_inspector.h"
#include "show_plan.h"

namespace kestrel::authoring {

// A folder for converted pictures, removed with everything in it when the
// object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct PictureCheckOptions {
    bool keepGoing = false;            // leave bad pictures out with a warning instead of failing
    std::ostream* progress = nullptr;  // "checking pictures 25/500" lines and conversions; may be null
    std::ostream* warnings = nullptr;  // what was left out with keepGoing; may be null
};

// Checks (and converts) every picture member of `plan`, pointing converted
// members at their new files in `scratch`. Throws InputError listing every
// bad picture; with keepGoing the bad ones are left out of the plan instead
// (items that used a left-out mask go without), unless no item is left.
void CheckShowPictures(ShowPlan& plan, PictureInspector& inspector, ScratchFolder& scratch,
                       const PictureCheckOptions& options);

}  // namespace kestrel::authoring
