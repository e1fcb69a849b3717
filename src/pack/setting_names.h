#pragma once
// The names that settings' codes may be given by, shared by the manifest and
// the command line.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toml_fields.h"

namespace kestrel::pack {

inline const std::vector<CodeName> kOrderNames = {{"sequential", 0}, {"random", 1}, {"shuffle", 2}};

// Sizing modes; the last one is for items only.
inline const std::vector<CodeName> kSizingNames = {
    {"fit", 0},    {"stretch", 1},       {"original", 2},  {"original_random", 3},
    {"shrink", 4}, {"shrink_random", 5}, {"fit_random", 6}};
inline const std::vector<CodeName> kShowSizingNames(kSizingNames.begin(), kSizingNames.end() - 1);

inline std::optional<int32_t> CodeOfName(const std::vector<CodeName>& names, std::string_view name) {
    auto match = std::find_if(names.begin(), names.end(), [&](const CodeName& n) { return n.name == name; });
    if (match == names.end()) return std::nullopt;
    return match->code;
}

// "\"sequential\", \"random\" or \"shuffle\"".
inline std::string ListNames(const std::vector<CodeName>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += '"';
        list += names[i].name;
        list += '"';
    }
    return list;
}

}  // namespace kestrel::pack
