// The region checker: it names each way a rectangle list can break the
// banded form, every shape and combination passes it (also over long chains
// of random combinations), and where regions are checked a broken one stops
// the program.
#include "gfx/region_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gfx/region_builder.h"

namespace kestrel {
namespace {

TEST(RegionCheck, NamesWhatBreaksTheBandedForm) {
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        Rect box;
        const char* fault;  // a part of the message; "" for a sound region
    };
    const Case cases[] = {
        {"empty region", {}, {}, ""},
        {"one rectangle", {{0, 0, 4, 4}}, {0, 0, 4, 4}, ""},
        {"two spans and a band apart below", {{0, 0, 2, 2}, {3, 0, 5, 2}, {1, 4, 2, 6}}, {0, 0, 5, 6}, ""},
        {"bands that meet with other spans", {{0, 0, 4, 2}, {0, 2, 5, 4}}, {0, 0, 5, 4}, ""},
        {"empty rectangle", {{0, 0, 4, 4}, {5, 0, 5, 4}}, {0, 0, 5, 4}, "rectangle 1 (5,0,5,4) is empty"},
        {"upside-down rectangle", {{0, 4, 4, 0}}, {0, 0, 4, 4}, "is empty"},
        {"band with two bottoms", {{0, 0, 2, 4}, {3, 0, 5, 3}}, {0, 0, 5, 4}, "ends on another row"},
        {"spans out of order", {{3, 0, 5, 2}, {0, 0, 2, 2}}, {0, 0, 5, 2}, "overlaps or precedes"},
        {"overlapping spans", {{0, 0, 3, 2}, {2, 0, 5, 2}}, {0, 0, 5, 2}, "overlaps or precedes"},
        {"touching spans", {{0, 0, 2, 2}, {2, 0, 5, 2}}, {0, 0, 5, 2}, "touches"},
        {"overlapping bands", {{0, 0, 2, 4}, {0, 3, 2, 6}}, {0, 0, 2, 6}, "starts above the end of the band before"},
        {"bands out of order", {{0, 4, 2, 6}, {0, 0, 2, 2}}, {0, 0, 2, 6}, "starts above the end of the band before"},
        {"equal bands that meet",
         {{0, 0, 2, 2}, {4, 0, 6, 2}, {0, 2, 2, 5}, {4, 2, 6, 5}},
         {0, 0, 6, 5},
         "should be one band"},
        {"box too large", {{0, 0, 4, 4}}, {0, 0, 5, 4}, "is not the rectangles' box (0,0,4,4)"},
        {"box too small", {{0, 0, 2, 2}, {0, 3, 6, 4}}, {0, 0, 2, 4}, "is not the rectangles' box"},
        {"box of nothing", {}, {0, 0, 1, 1}, "the empty region has the bounding box"},
    };
    for (const Case& c : cases) {
        const std::string fault = FindRegionFault(c.rects, c.box);
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "") << c.name;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
}

// A random shape of GDI's four kinds around the origin.
Region RandomShape(std::mt19937& random) {
    std::uniform_int_distribution<int> coordinate(-40, 40), corner(0, 20), kind(0, 3);
    const int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
    switch (kind(random)) {
        case 0:
            return Region::RectRegion(a, b, c, d);
        case 1:
            return Region::EllipseRegion(a, b, c, d);
        case 2:
            return Region::RoundRectRegion(a, b, c, d, corner(random), corner(random));
        default: {
            const Point points[] = {
                {a, b}, {c, d}, {coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
            return Region::PolygonRegion(points, random() % 2 ? PolygonFill::Winding : PolygonFill::Alternate);
        }
    }
}

// Regions grown by many combinations in a row reach many bands and spans
// per band; every step keeps the banded form and the box. (In builds that
// check regions, a broken step would already have stopped the test.)
TEST(RegionCheck, LongChainsOfRandomCombinationsStaySound) {
    std::mt19937 random(18);
    const RegionOp ops[] = {RegionOp::Union, RegionOp::Intersect, RegionOp::Xor, RegionOp::Difference};
    for (int chain = 0; chain < 40; ++chain) {
        Region region = RandomShape(random);
        for (int step = 0; step < 60; ++step) {
            const Region shape = RandomShape(random);
            ASSERT_EQ(FindRegionFault(shape), "") << "chain " << chain << " step " << step << " shape";
            // Intersections would soon leave nothing to combine: fewer of them.
            const RegionOp op = ops[random() % 8 == 0 ? 1 : (random() % 2 ? 0 : 2 + random() % 2)];
            region = CombineRegions(region, shape, op);
            ASSERT_EQ(FindRegionFault(region), "") << "chain " << chain << " step " << step << " op " << int(op);
            if (step % 10 == 9) {
                region.offset(int(random() % 7) - 3, int(random() % 7) - 3);
                ASSERT_EQ(FindRegionFault(region), "") << "chain " << chain << " step " << step << " offset";
            }
        }
    }
}

TEST(RegionCheckDeathTest, BrokenRegionStopsTheProgramWhereRegionsAreChecked) {
#ifdef KESTREL_CHECK_REGIONS
    const Span span{0, 4};
    auto buildBandsOutOfOrder = [&] {
        RegionBuilder builder;
        builder.addBand(10, 20, {&span, 1});
        builder.addBand(0, 5, {&span, 1});
        return builder.finish("a test");
    };
    EXPECT_DEATH(buildBandsOutOfOrder(), "broken region made by a test: the band of rectangle 1 .* starts above");
#else
    GTEST_SKIP() << "this build does not check regions";
#endif
}

}  // namespace
}  // namespace kestrel
