#pragma once
// The file seam over the system: the program's own file, the Windows and
// system folders, and testing for and deleting files.

#include "platform/files.h"

namespace kestrel::win32 {

class WinFiles final : public Files {
public:
    // Empty when the system cannot tell.
    std::filesystem::path ownPath() override;
    std::filesystem::path windowsFolder() override;
    std::filesystem::path systemFolder() override;
    bool exists(const std::filesystem::path& file) override;
    bool remove(const std::filesystem::path& file) override;
};

}  // namespace kestrel::win32
