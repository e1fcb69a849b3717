#pragma once
// The three commands of kestrel-pack, each returning the process exit code.

#include <filesystem>
#include <optional>
#include <ostream>

#include "folder_scan.h"
#include "picture_inspector.h"

namespace kestrel::pack {

struct BuildOptions {
    std::optional<std::filesystem::path> manifest;
    std::optional<std::filesystem::path> folder;
    authoring::FolderSettings folderSettings;  // with `folder` only
    std::filesystem::path output;
    std::optional<std::filesystem::path> runtime;
    std::optional<std::filesystem::path> executable;  // to find the runtime beside it
    bool quiet = false;
    bool keepGoing = false;  // leave out pictures the show could not read instead of failing
    // Reads the pictures before they are packed; null checks their headers only.
    authoring::PictureInspector* pictures = nullptr;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitFailure = 2;

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);
int RunInspect(const std::filesystem::path& scr, bool json, std::ostream& out, std::ostream& err);
int RunExtract(const std::filesystem::path& scr, const std::filesystem::path& folder, std::ostream& out,
               std::ostream& err);

}  // namespace kestrel::pack
