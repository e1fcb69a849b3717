#pragma once
// Writing a ShowPlan back as a manifest (docs/manifest.md) that reads into
// the same show: every value that differs from what the reader would take
// when the key is absent is written, in the order the keys are documented.
// File names are written relative to the manifest's folder where they can
// be.

#include <filesystem>
#include <string>

#include "show_plan.h"

namespace kestrel::authoring {

// The manifest text for a manifest in `manifestFolder`. Throws InputError
// when the plan holds what a manifest cannot say (a text table read from no
// file, a member without a file).
std::string ManifestText(const ShowPlan& plan, const std::filesystem::path& manifestFolder);

// Writes the manifest to a temporary file beside `manifestPath` and renames
// it into place, so that a failed save leaves the old manifest whole. Throws
// InputError (as above) or std::runtime_error for a failed write.
void SaveManifest(const ShowPlan& plan, const std::filesystem::path& manifestPath);

}  // namespace kestrel::authoring
