#pragma once
// The temporary folder's platform services on Windows.

#include "payload/temp_files.h"

namespace kestrel::win32 {

class WinTempFolderHost final : public TempFolderHost {
public:
    int windowsGeneration() override;
    std::optional<std::filesystem::path> historyFolder() override;
    bool directoryExists(const std::filesystem::path& folder) override;
    std::filesystem::path systemTempFolder() override;
};

}  // namespace kestrel::win32
