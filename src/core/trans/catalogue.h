#pragma once
// The catalogue of transition effects. An effect is identified by its number,
// 1 to 120: the 1-based position of its name in the configuration box's list.
// Number 0 means "no transition".

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrel {

enum class EffectFamily {
    Slides,
    Unfolds,
    LineDrop,
    BoxOut,
    BoxIn,
    Ellipses,
    Triangles,
    RandomCells,
    Spiral,
    Zooms,
    Fade,
    FadeUnfold,
};

struct EffectInfo {
    std::string_view name;
    EffectFamily family;
    int variant;  // passed to the family routine; 0 for families without variants
};

inline constexpr int kEffectCount = 120;

// Entry i describes effect number i + 1.
extern const std::array<EffectInfo, kEffectCount> kEffectCatalogue;

// The catalogue entry of an effect number, or nullptr outside 1..120.
const EffectInfo* FindEffect(int number);

// Every effect number whose name equals `name`, compared without regard to
// letter case. The list shows one name twice (two different effects), so
// a name can give more than one number.
std::vector<int> EffectNumbersByName(std::string_view name);

}  // namespace kestrel
