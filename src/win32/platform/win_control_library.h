#pragma once
// What installing a carried ActiveX control needs from the loader: whether a
// file is a library that can register itself, and its short path for the
// registration tool's command line.

#include "platform/flash_control.h"

namespace kestrel::win32 {

class WinControlLibrary final : public ControlLibrary {
public:
    bool exportsRegisterServer(const std::filesystem::path& file) override;
    // In the ANSI code page, as the command lines of the shell seam are.
    std::string shortPath(const std::filesystem::path& file) override;
};

}  // namespace kestrel::win32
