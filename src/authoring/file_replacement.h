#pragma once
// Replacing a file whole or not at all: the new content goes to a temporary
// file beside the target, which is renamed over the target only when every
// byte is written. Until then, and when anything fails, the target is
// untouched and the temporary file is removed.

#include <filesystem>
#include <fstream>

namespace kestrel::authoring {

class FileReplacement {
public:
    // Creates the temporary file beside `target`. Throws std::runtime_error.
    explicit FileReplacement(std::filesystem::path target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    std::ofstream& stream() { return out_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    // Closes the temporary file and renames it over the target. Throws
    // std::runtime_error when a write failed or the rename did.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace kestrel::authoring
