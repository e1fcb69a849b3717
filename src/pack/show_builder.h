#pragma once
// Reading the member files of a ShowPlan and packing them into payload
// content, each as the format wants it stored.

#include <ostream>
#include <string>

#include "payload/writer.h"
#include "show_plan.h"

namespace kestrel::pack {

// "812 B", "12.3 KB", "1.2 MB".
std::string FormatSize(uint64_t bytes);

// Reads and packs every member, writing one progress line per member to
// `progress` (may be null). Throws InputError for an unreadable member file
// or a preview or banner picture that is not a BMP file.
PayloadContent BuildContent(const ShowPlan& plan, std::ostream* progress);

}  // namespace kestrel::pack
