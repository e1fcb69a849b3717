#pragma once
// "Did you mean" hints for misspelt keys and names.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel::authoring {

// Edit distance, ignoring letter case.
size_t EditDistance(std::string_view a, std::string_view b);

// Up to three candidates close to `word`, closest first; nothing when none is
// close enough to be a plausible typo.
std::vector<std::string> CloseNames(std::string_view word, const std::vector<std::string>& candidates);

// " (did you mean "a" or "b"?)" or "" when there is nothing to suggest.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace kestrel::authoring
