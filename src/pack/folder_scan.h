#pragma once
// A show made from the files of one folder, with default settings: every
// picture, video and Flash movie becomes an item and every sound a melody,
// in name order.

#include <filesystem>

#include "show_plan.h"

namespace kestrel::pack {

// Throws InputError when the folder cannot be read or holds no item.
ShowPlan ScanFolder(const std::filesystem::path& folder);

}  // namespace kestrel::pack
