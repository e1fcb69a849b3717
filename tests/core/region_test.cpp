// Region: the banded form, its algebra, shapes checked against answers GDI
// gave (captured with tests/gdi_oracle/region_dump under Wine), copying and
// filling through a region against per-pixel references.
#include "gfx/region.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/fill_shapes.h"
#include "gfx/region_builder.h"
#include "gfx/region_check.h"
#include "gfx/region_copy.h"

namespace kestrel {
namespace {

// Joins each rectangle as "(left,top,right,bottom)" in the order rects() returns them, so an empty
// region gives "". Two descriptions match only when the rectangle lists match exactly, order
// included, which is how the expected banded lists below are checked.
std::string Describe(const Region& region) {
    std::string s;
    for (const Rect& r : region.rects())
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s;
}

// Every pixel of `area` as inside/outside, row by row: the reference view of
// a region, independent of how its rectangles are arranged.
std::vector<bool> Mask(const Region& region, const Rect& area) {
    // Entries are pushed row by row, so pixel (x, y) sits at index (y - area.top) * width + (x -
    // area.left); masks of different regions over the same area line up index by index.
    std::vector<bool> mask;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) mask.push_back(region.contains(x, y));
    return mask;
}

// The rectangles must be banded and the box the tightest (region_check.h).
void ExpectCanonical(const Region& region) { EXPECT_EQ(FindRegionFault(region), "") << Describe(region); }

// Swapped corners are sorted, and a zero width or height gives no rectangles at all. For example,
// (10,8,0,0) becomes (0,0,10,8), while (5,5,5,9) is zero wide and describes as "".
TEST(Region, RectanglesAreNormalisedAsGdiDoes) {
    struct Case {
        int l, t, r, b;
        const char* expected;
    } cases[] = {
        {0, 0, 10, 8, "(0,0,10,8)"},
        {10, 8, 0, 0, "(0,0,10,8)"},
        {0, 8, 10, 0, "(0,0,10,8)"},
        {5, 5, 5, 9, ""},
        {5, 5, 9, 5, ""},
        {-4, -2, -1, 3, "(-4,-2,-1,3)"},
    };
    for (const Case& c : cases) {
        const Region region = Region::RectRegion(c.l, c.t, c.r, c.b);
        EXPECT_EQ(Describe(region), c.expected) << c.l << "," << c.t << "," << c.r << "," << c.b;
        // isEmpty must agree with having an empty rectangle list.
        EXPECT_EQ(region.isEmpty(), std::string(c.expected).empty());
    }
    // The Rect constructor must sort swapped corners the same way RectRegion does, and an empty
    // region's box is the default Rect.
    EXPECT_EQ(Region(Rect{3, 4, 1, 2}), Region::RectRegion(1, 2, 3, 4));
    EXPECT_EQ(Region().boundingBox(), Rect{});
}

// Answers of GDI (under Wine), written down as GetRegionData gave them and
// joined into bands.
TEST(Region, ShapesMatchGdiAnswers) {
    struct Case {
        const char* name;
        Region region;
        const char* expected;
    };
    // The star's five points are listed in drawing order, so its outline crosses itself. With
    // winding the inner pentagon counts as inside, and with alternate it does not: row 3 is one
    // span (0,3,10,4) in the first case and two in the second.
    const Point triangle[] = {{0, 0}, {0, 10}, {10, 0}};
    const Point diamond[] = {{8, 0}, {16, 8}, {8, 16}, {0, 8}};
    const Point arrow[] = {{0, 0}, {6, 2}, {0, 4}};
    const Point star[] = {{5, 0}, {8, 10}, {0, 3}, {10, 3}, {2, 10}};
    // Right and bottom edges are exclusive. The 10x8 ellipse reaches only column 8 and row 6, so
    // its rectangles stay inside (0,0,9,7). The "two points" case passes a two-point span of the
    // triangle, which encloses nothing.
    const Case cases[] = {
        {"ellipse 10x8 lies in (0,0,9,7)", Region::EllipseRegion(0, 0, 10, 8),
         "(2,0,7,1)(1,1,8,2)(0,2,9,5)(1,5,8,6)(2,6,7,7)"},
        {"ellipse 6x5", Region::EllipseRegion(0, 0, 6, 5), "(1,0,4,1)(0,1,5,3)(1,3,4,4)"},
        {"ellipse 8x8", Region::EllipseRegion(0, 0, 8, 8), "(2,0,5,1)(1,1,6,2)(0,2,7,5)(1,5,6,6)(2,6,5,7)"},
        {"ellipse 12x6", Region::EllipseRegion(0, 0, 12, 6), "(2,0,9,1)(1,1,10,2)(0,2,11,3)(1,3,10,4)(2,4,9,5)"},
        {"inverted ellipse", Region::EllipseRegion(10, 8, 0, 0), "(2,0,7,1)(1,1,8,2)(0,2,9,5)(1,5,8,6)(2,6,7,7)"},
        {"negative ellipse", Region::EllipseRegion(-5, -3, 6, 4),
         "(-3,-3,3,-2)(-4,-2,4,-1)(-5,-1,5,1)(-4,1,4,2)(-3,2,3,3)"},
        {"ellipse 1x1 is empty", Region::EllipseRegion(0, 0, 1, 1), ""},
        {"ellipse 2x2 is one pixel", Region::EllipseRegion(0, 0, 2, 2), "(0,0,1,1)"},
        {"ellipse 3x3", Region::EllipseRegion(0, 0, 3, 3), "(0,0,2,2)"},
        {"ellipse 4x4", Region::EllipseRegion(0, 0, 4, 4), "(1,0,2,1)(0,1,3,2)(1,2,2,3)"},
        {"ellipse 5x5", Region::EllipseRegion(0, 0, 5, 5), "(1,0,3,1)(0,1,4,3)(1,3,3,4)"},
        {"zero-width ellipse is the strip left of it", Region::EllipseRegion(0, 0, 0, 5), "(-1,0,0,4)"},
        {"round rect 4x4 corners", Region::RoundRectRegion(0, 0, 10, 8, 4, 4), "(1,0,8,1)(0,1,9,6)(1,6,8,7)"},
        {"round rect corners clamped to an ellipse", Region::RoundRectRegion(0, 0, 10, 8, 20, 20),
         "(2,0,7,1)(1,1,8,2)(0,2,9,5)(1,5,8,6)(2,6,7,7)"},
        {"round rect negative corners", Region::RoundRectRegion(0, 0, 10, 8, -4, -4), "(1,0,8,1)(0,1,9,6)(1,6,8,7)"},
        {"round rect corner 1 wide is a rectangle", Region::RoundRectRegion(0, 0, 10, 8, 1, 4), "(0,0,9,7)"},
        {"round rect 2x2 corners", Region::RoundRectRegion(0, 0, 10, 8, 2, 2), "(0,0,9,7)"},
        {"round rect 3x3 corners", Region::RoundRectRegion(0, 0, 10, 8, 3, 3), "(1,0,8,1)(0,1,9,6)(1,6,8,7)"},
        {"round rect 6x6 corners", Region::RoundRectRegion(0, 0, 16, 12, 6, 6),
         "(2,0,13,1)(1,1,14,2)(0,2,15,9)(1,9,14,10)(2,10,13,11)"},
        {"triangle", Region::PolygonRegion(triangle, PolygonFill::Winding),
         "(0,0,10,1)(0,1,9,2)(0,2,8,3)(0,3,7,4)(0,4,6,5)(0,5,5,6)(0,6,4,7)(0,7,3,8)(0,8,2,9)(0,9,1,10)"},
        {"diamond", Region::PolygonRegion(diamond, PolygonFill::Winding),
         "(7,1,9,2)(6,2,10,3)(5,3,11,4)(4,4,12,5)(3,5,13,6)(2,6,14,7)(1,7,15,8)(0,8,16,9)(1,9,15,10)(2,10,14,11)"
         "(3,11,13,12)(4,12,12,13)(5,13,11,14)(6,14,10,15)(7,15,9,16)"},
        {"arrow head", Region::PolygonRegion(arrow, PolygonFill::Winding), "(0,1,3,2)(0,2,6,3)(0,3,3,4)"},
        {"star, winding", Region::PolygonRegion(star, PolygonFill::Winding),
         "(5,1,6,3)(0,3,10,4)(2,4,9,5)(3,5,8,6)(4,6,7,7)(3,7,8,8)(3,8,5,9)(6,8,8,9)(3,9,4,10)(7,9,8,10)"},
        {"star, alternate leaves the middle out", Region::PolygonRegion(star, PolygonFill::Alternate),
         "(5,1,6,3)(0,3,5,4)(6,3,10,4)(2,4,4,5)(7,4,9,5)(3,5,4,6)(7,5,8,6)(3,7,5,9)(6,7,8,9)(3,9,4,10)(7,9,8,10)"},
        {"two points", Region::PolygonRegion(std::span(triangle, 2), PolygonFill::Winding), ""},
    };
    // The expected strings are themselves banded, because every shape must also pass
    // FindRegionFault.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(c.region), c.expected) << c.name;
        ExpectCanonical(c.region);
    }
}

TEST(Region, CombinationsOfTwoRectangles) {
    // a covers 0..5 and b covers 2..8 on both axes. Their union splits at y=2 and y=5 into three
    // bands: a alone (0,0,5,2), the two spans merged (0,2,8,5), and b alone (2,5,8,8).
    const Region a(Rect{0, 0, 5, 5}), b(Rect{2, 2, 8, 8});
    struct Case {
        RegionOp op;
        const Region& left;
        const Region& right;
        const char* expected;
    } cases[] = {
        {RegionOp::Union, a, b, "(0,0,5,2)(0,2,8,5)(2,5,8,8)"},
        {RegionOp::Intersect, a, b, "(2,2,5,5)"},
        {RegionOp::Xor, a, b, "(0,0,5,2)(0,2,2,5)(5,2,8,5)(2,5,8,8)"},
        {RegionOp::Difference, a, b, "(0,0,5,2)(0,2,2,5)"},
        {RegionOp::Difference, b, a, "(5,2,8,5)(2,5,8,8)"},
        // Stacked and side-by-side rectangles join into one.
        {RegionOp::Union, Region(Rect{0, 0, 5, 5}), Region(Rect{0, 5, 5, 10}), "(0,0,5,10)"},
        {RegionOp::Union, Region(Rect{0, 0, 5, 5}), Region(Rect{5, 0, 10, 5}), "(0,0,10,5)"},
        {RegionOp::Union, Region(Rect{0, 0, 5, 5}), Region(Rect{6, 0, 10, 5}), "(0,0,5,5)(6,0,10,5)"},
        // Empty operands.
        {RegionOp::Union, Region(), b, "(2,2,8,8)"},
        {RegionOp::Intersect, a, Region(), ""},
        {RegionOp::Difference, Region(), a, ""},
        {RegionOp::Xor, a, a, ""},
        {RegionOp::Intersect, a, Region(Rect{10, 10, 20, 20}), ""},
    };
    for (const Case& c : cases) {
        const Region result = CombineRegions(c.left, c.right, c.op);
        // The operation is printed as its integer value between the two operand descriptions.
        EXPECT_EQ(Describe(result), c.expected) << Describe(c.left) << " op " << int(c.op) << " " << Describe(c.right);
        ExpectCanonical(result);
    }
}

// Builds 1 to 4 shapes from coordinates in -20..20. Rectangles and ellipses are united, triangles
// are xored and round rectangles are subtracted, so results have holes and several spans per band.
// The triangle's extra coordinates are drawn on every pass, whatever kind follows.
Region RandomRegion(std::mt19937& random) {
    std::uniform_int_distribution<int> coordinate(-20, 20), kind(0, 3), count(1, 4);
    Region region;
    for (int n = count(random); n > 0; --n) {
        const int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
        const Point triangle[] = {{a, b}, {c, d}, {coordinate(random), coordinate(random)}};
        switch (kind(random)) {
            case 0:
                region = region | Region::RectRegion(a, b, c, d);
                break;
            case 1:
                region = region | Region::EllipseRegion(a, b, c, d);
                break;
            case 2:
                region = region ^ Region::PolygonRegion(triangle, PolygonFill::Winding);
                break;
            default:
                region = region - Region::RoundRectRegion(a, b, c, d, 9, 7);
                break;
        }
    }
    return region;
}

// Every operation agrees pixel by pixel with the boolean operation on the
// pixel masks, keeps the banded form, and the queries agree with the pixels.
TEST(Region, AlgebraAgreesWithPixelSetsOnRandomRegions) {
    // The fixed seed makes a failing round reproducible. The area is wider than the shapes'
    // coordinate range, so the masks see the whole of each region.
    std::mt19937 random(2024);
    const Rect area{-25, -25, 25, 25};
    for (int round = 0; round < 300; ++round) {
        const Region a = RandomRegion(random), b = RandomRegion(random);
        const std::vector<bool> ma = Mask(a, area), mb = Mask(b, area);
        for (RegionOp op : {RegionOp::Union, RegionOp::Intersect, RegionOp::Xor, RegionOp::Difference}) {
            const Region result = CombineRegions(a, b, op);
            ExpectCanonical(result);
            const std::vector<bool> mr = Mask(result, area);
            for (size_t i = 0; i < mr.size(); ++i) {
                // The last branch is Difference: inside a and not inside b.
                const bool expected = op == RegionOp::Union       ? (ma[i] || mb[i])
                                      : op == RegionOp::Intersect ? (ma[i] && mb[i])
                                      : op == RegionOp::Xor       ? (ma[i] != mb[i])
                                                                  : (ma[i] && !mb[i]);
                ASSERT_EQ(mr[i], expected) << "round " << round << " op " << int(op) << " pixel " << i;
            }
        }
        // The bounding box is the tightest box of the pixels.
        Rect box{};
        bool any = false;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (a.contains(x, y)) {
                    // The first covered pixel starts the box as its own 1x1 cell, and each later
                    // pixel widens it. A lone pixel at (3,-2) gives {3,-2,4,-1}.
                    box = any ? Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                     std::max(box.bottom, y + 1)}
                              : Rect{x, y, x + 1, y + 1};
                    any = true;
                }
        // When a covers no pixel, box stays default, so an empty region must report the default
        // Rect. The next line checks that two differently built regions with equal pixels compare
        // equal.
        EXPECT_EQ(a.boundingBox(), box) << "round " << round;
        // Equal pixel sets mean equal regions, however they were built.
        EXPECT_EQ((a | b) - (a ^ b), a & b);
        // Offsetting must move the box by (7,-3) and keep the first rectangle's top-left pixel
        // covered at its shifted place.
        Region moved = a;
        moved.offset(7, -3);
        EXPECT_EQ(moved.isEmpty(), a.isEmpty());
        // rects().front() needs a non-empty region.
        if (!a.isEmpty()) {
            EXPECT_EQ(moved.boundingBox(), a.boundingBox().offsetBy(7, -3));
            const Rect r = a.rects().front();
            EXPECT_TRUE(moved.contains(r.left + 7, r.top - 3));
        }
    }
}

// The row walker behind PolygonRegion against the plain builder that divides
// for every edge on every row: kinds of outline where stepping an edge could
// drift from the rounded-up division (negative slopes, slopes of many columns
// per row, coordinates far from the origin), crossings that tie or swap,
// edges that start and end on the same rows, and both fill rules.
TEST(PolygonRegion, RowWalkerMatchesThePlainBuilder) {
    std::mt19937 random(7);
    // A fresh distribution is built on every call, but all calls share one engine, so the draws
    // depend only on the seed and the call order.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Kind {
        const char* name;
        // make is a plain function pointer; the captureless lambdas below convert to it and take
        // the shared uniform lambda by reference through decltype.
        std::vector<Point> (*make)(decltype(uniform)&);
    };
    const Kind kinds[] = {
        {"small, self-intersecting",
         [](auto& u) {
             std::vector<Point> p(static_cast<size_t>(u(3, 9)));
             for (Point& q : p) q = {u(-12, 12), u(-12, 12)};
             return p;
         }},
        {"thin slivers",
         [](auto& u) {
             // dy is at least 1, so every sliver spans rows, and dx up to ±400 puts many columns
             // on each row. The third point lies within 2 columns and 1 row of the second, which
             // makes the triangle nearly flat.
             const int x = u(-50, 50), y = u(-50, 50), dx = u(-400, 400), dy = u(1, 300);
             return std::vector<Point>{{x, y}, {x + dx, y + dy}, {x + dx + u(-2, 2), y + dy + u(-1, 1)}};
         }},
        {"far from the origin, steep and flat",
         [](auto& u) {
             // The base lies within ±1e9 and x moves up to ±1e8 more, so no coordinate exceeds
             // 1.1e9, still inside int. The ±60 row range keeps these polygons short and very
             // flat.
             const int x = u(-1'000'000'000, 1'000'000'000), y = u(-1'000'000'000, 1'000'000'000);
             std::vector<Point> p(static_cast<size_t>(u(3, 6)));
             for (Point& q : p) q = {x + u(-100'000'000, 100'000'000), y + u(-60, 60)};
             return p;
         }},
        {"degenerate: repeated and collinear points, flat edges",
         [](auto& u) {
             // This shape repeats its first point, places two points on the line a + k·d, and puts
             // two points on row a.y to make flat edges.
             const Point a{u(-9, 9), u(-9, 9)}, d{u(-3, 3), u(-3, 3)};
             return std::vector<Point>{a,
                                       a,
                                       {a.x + d.x, a.y + d.y},
                                       {a.x + 2 * d.x, a.y + 2 * d.y},
                                       {a.x + u(-9, 9), a.y},
                                       {a.x + u(-9, 9), a.y}};
         }},
        {"many points, crossings swapping",
         [](auto& u) {
             // Between 10 and 30 points in a 600x80 box, so edges cross and swap order many times
             // per row.
             std::vector<Point> p(static_cast<size_t>(u(10, 30)));
             for (Point& q : p) q = {u(-300, 300), u(-40, 40)};
             return p;
         }},
    };
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 600; ++round) {
            const std::vector<Point> points = kind.make(uniform);
            for (PolygonFill fill : {PolygonFill::Alternate, PolygonFill::Winding}) {
                const Region fast = Region::PolygonRegion(points, fill);
                const Region reference = PolygonRegionReference(points, fill);
                ASSERT_EQ(Describe(fast), Describe(reference)) << kind.name << ", round " << round;
                // The boxes must agree as well as the rectangle lists.
                ASSERT_EQ(fast.boundingBox(), reference.boundingBox()) << kind.name << ", round " << round;
            }
        }
    }
}

// The outlines the gradient fills and the transitions build on a frame: the
// fans' thin triangles, the diagonal quadrilaterals and propeller blades,
// on an even and an odd frame size.
TEST(PolygonRegion, FillAndEffectShapesMatchThePlainBuilder) {
    // One even frame size and one odd one, so that halving and the per-step divisions round
    // differently.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{333, 517}}) {
        std::vector<std::vector<Point>> shapes;
        const Point c{w / 2, h / 2};
        for (int i = 0; i <= 255; i += 5) {
            // Integer division slices each edge into thin wedges. For w=640 and i=5: x1 = 3200/255
            // = 12 and x2 = 3840/255 = 15, a three-column slice joined to the centre.
            const int x1 = i * w / 255, x2 = (i + 1) * w / 255, y1 = i * h / 255, y2 = (i + 1) * h / 255;
            shapes.push_back({c, {0, y1}, {0, y2}});
            shapes.push_back({c, {w, h - y1}, {w, h - y2}});
            shapes.push_back({c, {x1, 0}, {x2, 0}});
            shapes.push_back({c, {w - x1, h}, {w - x2, h}});
            // For the odd width, w/2 is 166, so x runs 0..166 as i goes from 0 to 255.
            const int x = i * (w / 2) / 255, y = i * (h / 2) / 255;
            shapes.push_back({{x, y}, {0, h}, {w - x, h - y}, {w, 0}});
        }
        // Two triangles from opposite corners through the centre, and a diamond with its points at
        // the edge midpoints.
        shapes.push_back({{0, 0}, c, {w / 3, 0}});
        shapes.push_back({{w, h}, c, {w - w / 3, h}});
        shapes.push_back({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
        for (const auto& points : shapes)
            for (PolygonFill fill : {PolygonFill::Alternate, PolygonFill::Winding})
                ASSERT_EQ(Describe(Region::PolygonRegion(points, fill)), Describe(PolygonRegionReference(points, fill)))
                    << w << "x" << h << " from (" << points[0].x << "," << points[0].y << ")";
    }
}

Bitmap32 NoisePicture(int width, int height, uint32_t seed) {
    // Each pixel takes a raw 32-bit draw. A different seed per picture keeps source and
    // destination distinct while staying reproducible.
    std::mt19937 random(seed);
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = random();
    return picture;
}

TEST(CopyThroughRegion, CopiesExactlyTheCoveredPixelsInsideThePicture) {
    std::mt19937 random(99);
    for (int round = 0; round < 100; ++round) {
        // Small pictures, so that regions often reach past their edges.
        const int width = 1 + round % 23, height = 1 + round % 17;
        const Bitmap32 source = NoisePicture(width, height, round);
        Bitmap32 dest = NoisePicture(width, height, round + 1000);
        const Bitmap32 before = dest.clone();
        Region region = RandomRegion(random);
        // RandomRegion's shapes sit around the origin. Moving them to the picture's centre leaves
        // part inside and part past the edges.
        region.offset(width / 2, height / 2);
        CopyThroughRegion(dest, source, region);
        // Covered pixels inside the picture come from the source; every other pixel must keep the
        // value it had before the copy.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(dest.at(x, y), region.contains(x, y) ? source.at(x, y) : before.at(x, y))
                    << "round " << round << " at " << x << "," << y;
    }
}

TEST(CopyThroughRegion, PicturesOfDifferentSizesCopyTheirCommonPart) {
    const Bitmap32 source = NoisePicture(6, 20, 1);
    Bitmap32 dest = NoisePicture(20, 6, 2);
    const Bitmap32 before = dest.clone();
    // The region covers both pictures, so only their common 6x6 part, where x < 6 and y < 6, is
    // copied.
    CopyThroughRegion(dest, source, Region(Rect{-5, -5, 30, 30}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(dest.at(x, y), x < 6 ? source.at(x, y) : before.at(x, y));
}

// The filled shapes paint exactly their regions' pixels.
TEST(FillShapes, CoverTheSamePixelsAsTheirRegions) {
    // Uncovered pixels are expected to read 0, the value a new picture must hold for the check
    // below to pass.
    const Pixel32 paint = MakePixel(10, 20, 30);
    // Static storage lets the captureless fill lambdas refer to these arrays.
    static const Point fan[] = {{20, 15}, {0, 3}, {0, 9}};
    static const Point quad[] = {{4, 3}, {0, 30}, {36, 27}, {40, 0}};
    static const Point star[] = {{20, 0}, {32, 30}, {0, 10}, {40, 10}, {8, 30}};
    struct Case {
        const char* name;
        void (*fill)(Bitmap32&, Pixel32);
        Region region;
    };
    const Case cases[] = {
        {"rectangle", [](Bitmap32& b, Pixel32 c) { FillRectangle(b, 3, 4, 17, 9, c); },
         Region::RectRegion(3, 4, 17, 9)},
        {"rectangle past the edges", [](Bitmap32& b, Pixel32 c) { FillRectangle(b, -3, 25, 50, -2, c); },
         Region::RectRegion(-3, 25, 50, -2)},
        {"ellipse", [](Bitmap32& b, Pixel32 c) { FillEllipse(b, -7, -5, 33, 27, c); },
         Region::EllipseRegion(-7, -5, 33, 27)},
        {"fan triangle", [](Bitmap32& b, Pixel32 c) { FillPolygon(b, fan, PolygonFill::Winding, c); },
         Region::PolygonRegion(fan, PolygonFill::Winding)},
        {"quadrilateral", [](Bitmap32& b, Pixel32 c) { FillPolygon(b, quad, PolygonFill::Winding, c); },
         Region::PolygonRegion(quad, PolygonFill::Winding)},
        {"star", [](Bitmap32& b, Pixel32 c) { FillPolygon(b, star, PolygonFill::Alternate, c); },
         Region::PolygonRegion(star, PolygonFill::Alternate)},
    };
    for (const Case& c : cases) {
        Bitmap32 picture(40, 30);
        c.fill(picture, paint);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(picture.at(x, y), c.region.contains(x, y) ? paint : 0u) << c.name << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace kestrel
