#pragma once
// Where the running kestrel-pack lives, to find the runtime beside it.

#include <filesystem>
#include <optional>

namespace kestrel::pack {

std::optional<std::filesystem::path> CurrentExecutablePath();

}  // namespace kestrel::pack
