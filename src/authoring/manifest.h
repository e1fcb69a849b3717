#pragma once
// Reading a show manifest (TOML) into a ShowPlan. docs/manifest.md describes
// every key.

#include <filesystem>
#include <string_view>

#include "show_plan.h"

namespace kestrel::authoring {

// Throws InputError listing every problem found, each under its key.
ShowPlan ReadManifest(const std::filesystem::path& manifestPath);

// The same, from manifest text whose relative paths start at `baseFolder`.
ShowPlan ParseManifest(std::string_view text, const std::filesystem::path& baseFolder,
                       std::string_view sourceName = "manifest");

}  // namespace kestrel::authoring
