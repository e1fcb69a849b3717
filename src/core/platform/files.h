#pragma once
// The few file-system services the show needs besides reading its payload:
// where things are, whether a file is there, and deleting one.

#include <filesystem>

namespace kestrel {

class Files {
public:
    virtual ~Files() = default;

    // The file this program runs from (the one that carries the payload).
    virtual std::filesystem::path ownPath() = 0;
    // The Windows folder and the system folder, without a trailing separator.
    virtual std::filesystem::path windowsFolder() = 0;
    virtual std::filesystem::path systemFolder() = 0;

    virtual bool exists(const std::filesystem::path& file) = 0;
    // Deletes one file; false when it was not there or could not be deleted.
    // Never throws: deleting is always a clean-up step.
    virtual bool remove(const std::filesystem::path& file) = 0;
};

}  // namespace kestrel
