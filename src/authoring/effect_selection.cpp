/*
 * Turns effect names into catalogue numbers and moves sets of numbers to and from selection
 * strings. ResolveEffectName asks EffectNumbersByName for matches and explains any ambiguity or
 * absence in an EffectNameError. EncodeSelection relies on std::set for the ascending, unrepeated
 * order a selection string needs. DecodeSelection reads the bytes back in the order they stand,
 * without checks.
 */
#include "effect_selection.h"

#include "suggest.h"
#include "trans/catalogue.h"

namespace kestrel::authoring {

std::variant<int, EffectNameError> ResolveEffectName(std::string_view name) {
    auto numbers = EffectNumbersByName(name);
    // Exactly one match resolves. Several matches are listed so the author can pick a number.
    if (numbers.size() == 1) return numbers.front();
    if (numbers.size() > 1) {
        std::string choices;
        for (size_t i = 0; i < numbers.size(); ++i)
            choices += (i == 0 ? "" : i + 1 == numbers.size() ? " or " : ", ") + std::to_string(numbers[i]);
        // Built by appending: GCC 12 warns falsely about "literal" + string on 32-bit targets.
        std::string message = "\"";
        message.append(name).append("\" names ").append(std::to_string(numbers.size()));
        message.append(" different effects; give the number instead: ").append(choices);
        return EffectNameError{message};
    }
    // With no match, every catalogue name is offered to DidYouMean for a suggestion appended to
    // the message.
    std::vector<std::string> names;
    for (const auto& effect : kEffectCatalogue) names.emplace_back(effect.name);
    std::string message = "unknown effect \"";
    message.append(name).append("\"").append(DidYouMean(name, names));
    return EffectNameError{message};
}

std::set<int> AllEffects() {
    std::set<int> all;
    for (int n = 1; n <= kEffectCount; ++n) all.insert(n);
    return all;
}

std::string EncodeSelection(const std::set<int>& numbers) {
    std::string selection;
    // Each number becomes one byte, so the numbers must lie within 0..255.
    for (int n : numbers) selection += static_cast<char>(static_cast<unsigned char>(n));
    return selection;
}

std::vector<int> DecodeSelection(std::string_view selection) {
    std::vector<int> numbers;
    // Bytes are read unsigned, so each value lies in 0..255.
    for (char c : selection) numbers.push_back(static_cast<unsigned char>(c));
    return numbers;
}

std::string DescribeEffect(int number) {
    const EffectInfo* effect = FindEffect(number);
    // Numbers FindEffect does not know are still described, with "(unknown)" for the name.
    return std::to_string(number) + " " + (effect ? std::string(effect->name) : std::string("(unknown)"));
}

}  // namespace kestrel::authoring
