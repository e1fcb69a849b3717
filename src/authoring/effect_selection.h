#pragma once
// Effect selections: sets of effect numbers, written as selection strings
// (one byte per enabled effect, ascending, no repeats).

#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrel::authoring {

// An effect name resolved to its number, or why it could not be.
struct EffectNameError {
    std::string message;
};
std::variant<int, EffectNameError> ResolveEffectName(std::string_view name);

// Every effect from 1 to 120.
std::set<int> AllEffects();

std::string EncodeSelection(const std::set<int>& numbers);
// The bytes of a selection string as numbers, in the order they stand.
std::vector<int> DecodeSelection(std::string_view selection);

// "23 Unfold From Left", or "200 (unknown)" outside the catalogue.
std::string DescribeEffect(int number);

}  // namespace kestrel::authoring
