/*
 * Checks the static effect table kEffectCatalogue and its two lookups. Within each family the
 * variant numbers must count up from one in table order, except the BoxIn and BoxOut families,
 * which use variant 0 throughout. FindEffect returns nullptr for numbers outside 1..120.
 * EffectNumbersByName may return several numbers for one name, and a name with a trailing space
 * finds nothing.
 */
#include <gtest/gtest.h>

#include <map>

#include "trans/catalogue.h"

namespace kestrel {
namespace {

TEST(EffectCatalogue, VariantsRunFromOneInOrderWithinEachFamily) {
    std::map<EffectFamily, int> lastVariant;
    for (const EffectInfo& effect : kEffectCatalogue) {
        // operator[] inserts 0 for a family not yet seen, so the first entry of each family must
        // have variant 1.
        int& last = lastVariant[effect.family];
        if (effect.family == EffectFamily::BoxIn || effect.family == EffectFamily::BoxOut) {
            EXPECT_EQ(effect.variant, 0) << effect.name;
            continue;
        }
        EXPECT_EQ(effect.variant, last + 1) << effect.name;
        last = effect.variant;
    }
    // Because variants rise by exactly one from 1, the last variant is also the number of entries
    // in the family, e.g. 22 slides.
    EXPECT_EQ(lastVariant[EffectFamily::Slides], 22);
    EXPECT_EQ(lastVariant[EffectFamily::Unfolds], 42);
    EXPECT_EQ(lastVariant[EffectFamily::Triangles], 19);
    EXPECT_EQ(lastVariant[EffectFamily::Zooms], 12);
}

TEST(EffectCatalogue, FindsEffectsByNumberAndName) {
    EXPECT_EQ(FindEffect(0), nullptr);
    EXPECT_EQ(FindEffect(121), nullptr);
    EXPECT_EQ(FindEffect(1)->name, "Slide From Up Left");
    EXPECT_EQ(FindEffect(120)->name, "Fade Unfold From Bottom");
    EXPECT_EQ(EffectNumbersByName("crossfade"), std::vector<int>{115});
    EXPECT_EQ(EffectNumbersByName("Sliding Columns From Up & Bottom"), std::vector<int>{20});
    // A name shared by two entries yields both numbers, in ascending order.
    EXPECT_EQ(EffectNumbersByName("Quarter Clock To Up Left"), (std::vector<int>{89, 90}));
    EXPECT_TRUE(EffectNumbersByName("Crossfade ").empty());
}

}  // namespace
}  // namespace kestrel
