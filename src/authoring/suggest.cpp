/*
 * Suggests names for a misspelt word. EditDistance gives a case-insensitive Levenshtein distance,
 * and CloseNames keeps the candidates within reach of the word, or containing it, ranked closest
 * first. DidYouMean turns up to three of them into a hint to append to a message.
 */
#include "suggest.h"

#include <algorithm>
#include <numeric>

#include "base/ascii.h"

namespace kestrel::authoring {
namespace {

// An empty needle returns false, so an empty word never counts as contained in every candidate.
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || needle.size() > haystack.size()) return false;
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return it != haystack.end();
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    // Uses one row of the table. It starts as the distances from an empty prefix of `a`, and
    // `diagonal` carries the previous row's j-1 value. For example, "colr" against "color" ends at
    // 1.
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            size_t substitute = diagonal + (AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]) ? 0 : 1);
            // row[j]+1 is a deletion, since row[j] still holds the row above, and row[j-1]+1 is an
            // insertion.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> CloseNames(std::string_view word, const std::vector<std::string>& candidates) {
    // A third of the word's length is the usual reach of a typo; a candidate
    // that contains the word (a partial effect name) counts as close too.
    size_t reach = std::max<size_t>(2, word.size() / 3);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const auto& candidate : candidates) {
        size_t distance = EditDistance(word, candidate);
        if (distance <= reach)
            scored.emplace_back(distance, candidate);
        else if (word.size() >= 4 && ContainsIgnoringCase(candidate, word))
            scored.emplace_back(reach + 1, candidate);
    }
    // A stable sort keeps the candidates' own order among equal scores.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& [distance, name] : scored) {
        // Duplicate candidates are skipped, so up to three distinct names are kept.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
        if (names.size() == 3) break;
    }
    return names;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    auto names = CloseNames(word, candidates);
    if (names.empty()) return "";
    std::string text = " (did you mean ";
    for (size_t i = 0; i < names.size(); ++i) {
        // Three names give "a", "b" or "c", and two give "a" or "b".
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text + "?)";
}

}  // namespace kestrel::authoring
