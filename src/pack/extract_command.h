#pragma once
// Extracting every member of a screen saver into a folder, under readable
// names (item-001.JPG, mask-001.png, melody-001.wav, logo.PNG, ...).

#include <filesystem>
#include <ostream>

namespace kestrel::pack {

struct ExtractSummary {
    int written = 0;
    int failed = 0;  // refused for an unsafe extension, or damaged
};

// Throws PayloadError when the file carries no readable payload, and
// std::filesystem::filesystem_error when the folder cannot be created. A
// member that cannot be extracted is reported to `messages` and skipped.
ExtractSummary ExtractAll(const std::filesystem::path& scr, const std::filesystem::path& folder,
                          std::ostream& messages);

}  // namespace kestrel::pack
