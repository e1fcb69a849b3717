#pragma once
// The warning the authoring tools give about video items that play through
// Media Foundation (MP4, MOV, WebM, MKV...): unlike the classic formats they
// need Windows 8 or later, and their codec's decoder on the system. An item
// the system cannot play is skipped by the show, so the author hears of it
// before handing the show out.

#include <optional>
#include <string>
#include <vector>

#include "payload/format.h"

namespace kestrel::authoring {

// One item and the name it is reported under (its file, or its place).
struct NamedItem {
    const ItemRecord& record;
    std::string name;
};

// The warning for those of `items` that need Media Foundation, naming each;
// none when no item does.
std::optional<std::string> ModernVideoWarning(const std::vector<NamedItem>& items);

}  // namespace kestrel::authoring
