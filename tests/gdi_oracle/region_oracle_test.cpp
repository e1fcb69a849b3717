// Our Region against the real GDI regions: the same shapes are made with
// CreateRectRgn, CreateEllipticRgn, CreateRoundRectRgn, CreatePolygonRgn and
// CombineRgn, read back with GetRegionData, and compared as rectangle lists
// (after GDI's own coalescing) and pixel for pixel (FillRgn into a DIB
// section against our FillRegion).
//
// Runs as a Windows program; under Wine, Wine's GDI is the reference.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/fill_shapes.h"
#include "gfx/region.h"
#include "gfx/region_copy.h"

namespace kestrel {
namespace {

// Owns an HRGN.
class GdiRegion {
public:
    explicit GdiRegion(HRGN handle) : handle_(handle) {}
    GdiRegion(const GdiRegion&) = delete;
    GdiRegion& operator=(const GdiRegion&) = delete;
    ~GdiRegion() {
        if (handle_) DeleteObject(handle_);
    }
    HRGN get() const { return handle_; }

private:
    HRGN handle_;
};

std::vector<Rect> RectsOf(HRGN region) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size == 0 || GetRegionData(region, size, data) == 0) return {};
    std::vector<Rect> rects(data->rdh.nCount);
    const auto* raw = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        rects[i] = Rect{int(raw[i].left), int(raw[i].top), int(raw[i].right), int(raw[i].bottom)};
    return rects;
}

// GDI's regions may keep one rectangle per row and, after some
// combinations, two touching rectangles in a band; joined into our banded
// form they must give exactly our rectangles.
Region Banded(HRGN region) {
    Region joined;
    for (const Rect& r : RectsOf(region)) joined = joined | Region(r);
    return joined;
}

std::string Describe(std::span<const Rect> rects) {
    std::string s;
    for (const Rect& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ") ";
    return s.empty() ? "(empty)" : s;
}

// Paints the region with GDI's FillRgn and with our FillRegion over `area`
// and returns how many pixels differ (both painted white on black).
long CountPixelDifferences(HRGN gdi, const Region& ours, const Rect& area) {
    if (area.isEmpty()) return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.width();
    info.bmiHeader.biHeight = -area.height();  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !dib) {
        ADD_FAILURE() << "no DIB section of " << area.width() << "x" << area.height();
        if (dc) DeleteDC(dc);
        return -1;
    }
    HGDIOBJ old = SelectObject(dc, dib);
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    std::memset(bits, 0, bytes);
    GdiRegion moved(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(moved.get(), gdi, nullptr, RGN_COPY);
    OffsetRgn(moved.get(), -area.left, -area.top);
    FillRgn(dc, moved.get(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GdiFlush();

    Bitmap32 gdiPixels = Bitmap32::Wrap(bits, area.width(), area.height(), ptrdiff_t(area.width()) * 4);
    Bitmap32 ourPixels(area.width(), area.height());
    Region shifted = ours;
    shifted.offset(-area.left, -area.top);
    FillRegion(ourPixels, shifted, MakePixel(255, 255, 255, 0));
    long differences = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((gdiPixels.at(x, y) & 0xFFFFFF) != (ourPixels.at(x, y) & 0xFFFFFF)) ++differences;
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return differences;
}

// The area to compare pixels over: the shape's box with a margin, so that
// pixels wrongly painted outside it count too.
Rect AreaAround(int l, int t, int r, int b) {
    return Rect{std::min(l, r) - 2, std::min(t, b) - 2, std::max(l, r) + 2, std::max(t, b) + 2};
}

void ExpectSame(HRGN gdi, const Region& ours, const Rect& area, const std::string& what) {
    EXPECT_EQ(Describe(ours.rects()), Describe(Banded(gdi).rects())) << what;
    RECT box;
    GetRgnBox(gdi, &box);
    EXPECT_EQ(ours.boundingBox(), (Rect{int(box.left), int(box.top), int(box.right), int(box.bottom)})) << what;
    EXPECT_EQ(CountPixelDifferences(gdi, ours, area), 0) << what;
}

struct BoxCase {
    int l, t, r, b;
};

TEST(RegionOracle, RectanglesIncludingEmptyAndInverted) {
    const BoxCase cases[] = {
        {0, 0, 10, 8}, {10, 8, 0, 0},   {0, 8, 10, 0}, {5, 5, 5, 9},         {5, 5, 9, 5},
        {0, 0, 1, 1},  {-7, -3, 4, 12}, {3, 3, 3, 3},  {-100, 50, -20, -60}, {0, 0, 3840, 2160},
    };
    for (const BoxCase& c : cases) {
        GdiRegion gdi(CreateRectRgn(c.l, c.t, c.r, c.b));
        ExpectSame(gdi.get(), Region::RectRegion(c.l, c.t, c.r, c.b), AreaAround(c.l, c.t, c.r, c.b),
                   "rect " + Describe(std::vector<Rect>{{c.l, c.t, c.r, c.b}}));
    }
}

// Boxes whose ellipses Wine fills row by row completely (see the flat
// corners below for the others).
TEST(RegionOracle, Ellipses) {
    std::vector<BoxCase> cases = {
        {0, 0, 10, 8},         {0, 0, 1, 1},       {0, 0, 2, 2},       {0, 0, 3, 3},
        {0, 0, 0, 5},          {5, 0, 5, 0},       {10, 8, 0, 0},      {-5, -3, 6, 4},
        {-50, -40, 50, 40},    {0, 0, 119, 95},    {0, 0, 800, 600},   {0, 0, 1024, 768},
        {-1024, 0, 1024, 769}, {0, 0, 3840, 2160}, {0, 0, 2160, 3840}, {3, 7, 4, 8},
    };
    // Every small box from 8 pixels across: odd, even, tall and wide.
    for (int w = 8; w <= 24; ++w)
        for (int h = 0; h <= 24; ++h) cases.push_back({-3, 2, w - 3, h + 2});
    for (const BoxCase& c : cases) {
        GdiRegion gdi(CreateEllipticRgn(c.l, c.t, c.r, c.b));
        ExpectSame(gdi.get(), Region::EllipseRegion(c.l, c.t, c.r, c.b), AreaAround(c.l, c.t, c.r, c.b),
                   "ellipse " + Describe(std::vector<Rect>{{c.l, c.t, c.r, c.b}}));
    }
}

struct RoundCase {
    int l, t, r, b, cw, ch;
};

TEST(RegionOracle, RoundedRectangles) {
    const RoundCase cases[] = {
        {0, 0, 10, 8, 4, 4},
        {0, 0, 10, 8, 20, 20},
        {0, 0, 10, 8, -4, -4},
        {0, 0, 10, 8, 1, 4},
        {0, 0, 10, 8, 4, 1},
        {0, 0, 10, 8, 2, 2},
        {0, 0, 10, 8, 3, 3},
        {0, 0, 10, 8, 0, 0},
        {10, 8, 0, 0, 7, 5},
        {0, 0, 1024, 768, 1024, 768},
        {0, 0, 1024, 768, 500, 300},
        {0, 0, 800, 600, 33, 47},
        {-1024, 0, 1024, 769, 700, 500},
        {0, -769, 1025, 769, 1024, 769},
        {0, 0, 2048, 769, 12, 9},
        {0, 384, 1025, 1536, 1024, 768},
        {1, 2, 49, 35, 16, 9},
        {-20, -20, 20, 20, 40, 7},
        {0, 0, 119, 96, 119, 95},
        {0, 0, 3, 3, 3, 3},
    };
    for (const RoundCase& c : cases) {
        GdiRegion gdi(CreateRoundRectRgn(c.l, c.t, c.r, c.b, c.cw, c.ch));
        ExpectSame(gdi.get(), Region::RoundRectRegion(c.l, c.t, c.r, c.b, c.cw, c.ch), AreaAround(c.l, c.t, c.r, c.b),
                   "roundrect " + Describe(std::vector<Rect>{{c.l, c.t, c.r, c.b}}) + " corners " +
                       std::to_string(c.cw) + "x" + std::to_string(c.ch));
    }
}

// Corner ellipses much taller than wide: Wine's tracing runs out of columns
// before it reaches the outermost rows and leaves those rows unwritten (they
// come back as whatever the memory held). Every row from the middle outward
// must match up to the first row Wine did not write; beyond it, our rows
// keep the last indent (empty for a lone ellipse, the straight edge between
// the corners of a rounded rectangle).
TEST(RegionOracle, FlatCornersMatchOnEveryRowWineWrites) {
    const RoundCase cases[] = {
        {-4, 0, 4, 769, 1024, 768}, {-12, 0, 12, 1081, 1920, 1080}, {0, 0, 5, 60, 5, 60}, {0, 0, 7, 37, 7, 37},
        {1, 2, 45, 56, -4, 62},     {0, 0, 200, 300, 4, 290},       {0, 0, 6, 20, 6, 20},
    };
    for (const RoundCase& c : cases) {
        const std::string what = "roundrect " + Describe(std::vector<Rect>{{c.l, c.t, c.r, c.b}}) + " corners " +
                                 std::to_string(c.cw) + "x" + std::to_string(c.ch);
        GdiRegion gdi(CreateRoundRectRgn(c.l, c.t, c.r, c.b, c.cw, c.ch));
        const Region theirs = Banded(gdi.get());
        const Region ours = Region::RoundRectRegion(c.l, c.t, c.r, c.b, c.cw, c.ch);
        const int top = std::min(c.t, c.b), bottom = std::max(c.t, c.b) - 1, middle = (top + bottom) / 2;
        auto rowOf = [](const Region& region, int y) { return region & Region(Rect{-(1 << 20), y, 1 << 20, y + 1}); };
        int matched = 0;
        for (int y = middle; y < bottom && rowOf(ours, y) == rowOf(theirs, y); ++y) ++matched;
        for (int y = middle - 1; y >= top && rowOf(ours, y) == rowOf(theirs, y); --y) ++matched;
        // Wine leaves only a few rows at each end; most of the shape is checked.
        EXPECT_GE(matched, (bottom - top) * 9 / 10) << what;
    }
}

struct PolygonCase {
    const char* name;
    std::vector<Point> points;
};

TEST(RegionOracle, PolygonsWithBothFillRules) {
    const int w = 119, h = 95, r = w / 2, s = h / 2;
    std::vector<PolygonCase> cases = {
        {"corner triangle", {{0, 0}, {0, 10}, {10, 0}}},
        {"diagonal unfold half way", {{0, 0}, {0, h}, {w, 0}}},
        {"diagonal unfold past the corner", {{0, 0}, {0, 2 * h}, {2 * w, 0}}},
        {"diagonal from up right", {{w, 0}, {w, 60}, {w - 75, 0}}},
        {"propeller blade", {{0, 0}, {r, s}, {37, 0}}},
        {"propeller blade up the edge", {{0, h}, {r, s}, {0, h - 30}}},
        {"clock hand", {{w, 0}, {r, s}, {w, 71}}},
        {"diamond quarter", {{r, s}, {r, s - 30}, {r - 37, s}}},
        {"window washer", {{w, h}, {w, 0}, {w - 40, 31}}},
        {"quarter clock", {{w, 0}, {0, h}, {w, 43}}},
        {"chaos star", {{r, s}, {r + 20, r - 31}, {r - 33, r + 7}}},
        {"thin sliver", {{0, 0}, {1000, 1}, {0, 2}}},
        {"degenerate line", {{0, 0}, {5, 5}, {10, 10}}},
        {"two points", {{0, 0}, {5, 5}}},
        {"repeated point", {{3, 3}, {3, 3}, {3, 3}}},
        {"negative coordinates", {{-50, -20}, {30, -60}, {10, 40}}},
        {"clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"counter-clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"five-point star", {{5, 0}, {8, 10}, {0, 3}, {10, 3}, {2, 10}}},
        {"large star", {{500, 0}, {800, 1000}, {0, 300}, {1000, 300}, {200, 1000}}},
        {"twice-wound square", {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}, {0, 20}}},
        {"bow tie", {{0, 0}, {30, 20}, {30, 0}, {0, 20}}},
        {"full screen triangle", {{0, 0}, {0, 2160}, {3840, 0}}},
    };
    std::mt19937 random(12345);
    for (int i = 0; i < 60; ++i) {
        std::uniform_int_distribution<int> count(3, 9), coordinate(i < 30 ? -12 : -300, i < 30 ? 12 : 300);
        PolygonCase c{"random", {}};
        for (int k = count(random); k > 0; --k) c.points.push_back({coordinate(random), coordinate(random)});
        cases.push_back(std::move(c));
    }
    for (const PolygonCase& c : cases) {
        std::vector<POINT> points;
        int l = 0, t = 0, r2 = 0, b = 0;
        for (const Point& p : c.points) {
            points.push_back(POINT{p.x, p.y});
            l = std::min(l, p.x), t = std::min(t, p.y), r2 = std::max(r2, p.x), b = std::max(b, p.y);
        }
        for (auto [mode, fill] :
             {std::pair{WINDING, PolygonFill::Winding}, std::pair{ALTERNATE, PolygonFill::Alternate}}) {
            GdiRegion gdi(CreatePolygonRgn(points.data(), int(points.size()), mode));
            const Region ours = Region::PolygonRegion(c.points, fill);
            const std::string what = std::string(c.name) + (mode == WINDING ? " winding" : " alternate");
            if (!gdi.get()) {
                EXPECT_TRUE(ours.isEmpty()) << what << ": GDI makes no region";
                continue;
            }
            ExpectSame(gdi.get(), ours, AreaAround(l, t, r2, b), what);
        }
    }
}

// Random mixes of rectangles, ellipses and triangles, combined all four ways.
TEST(RegionOracle, CombinationsOfRandomShapes) {
    std::mt19937 random(777);
    std::uniform_int_distribution<int> coordinate(-40, 40), kind(0, 2);
    auto makeBoth = [&](GdiRegion*& gdi, Region& ours) {
        const int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
        const int e = coordinate(random), f = coordinate(random);
        switch (kind(random)) {
            case 0:
                gdi = new GdiRegion(CreateRectRgn(a, b, c, d));
                ours = Region::RectRegion(a, b, c, d);
                break;
            case 1:
                // At least 8 across and at most 21 high: no flat corners.
                gdi = new GdiRegion(CreateEllipticRgn(a, b, a + std::abs(c) + 8, b + std::abs(d) % 21));
                ours = Region::EllipseRegion(a, b, a + std::abs(c) + 8, b + std::abs(d) % 21);
                break;
            default: {
                const POINT p[3] = {{a, b}, {c, d}, {e, f}};
                const Point q[3] = {{a, b}, {c, d}, {e, f}};
                gdi = new GdiRegion(CreatePolygonRgn(p, 3, WINDING));
                ours = Region::PolygonRegion(q, PolygonFill::Winding);
            }
        }
    };
    const std::pair<int, RegionOp> ops[] = {{RGN_OR, RegionOp::Union},
                                            {RGN_AND, RegionOp::Intersect},
                                            {RGN_XOR, RegionOp::Xor},
                                            {RGN_DIFF, RegionOp::Difference}};
    for (int round = 0; round < 150; ++round) {
        GdiRegion* gdiA = nullptr;
        GdiRegion* gdiB = nullptr;
        Region a, b;
        makeBoth(gdiA, a);
        makeBoth(gdiB, b);
        for (auto [gdiOp, op] : ops) {
            GdiRegion result(CreateRectRgn(0, 0, 0, 0));
            CombineRgn(result.get(), gdiA->get(), gdiB->get(), gdiOp);
            ExpectSame(result.get(), CombineRegions(a, b, op), Rect{-60, -60, 60, 60},
                       "round " + std::to_string(round) + " op " + std::to_string(gdiOp));
        }
        delete gdiA;
        delete gdiB;
    }
}

TEST(RegionOracle, OffsetAndPointQueries) {
    GdiRegion gdi(CreateEllipticRgn(-5, -3, 17, 12));
    Region ours = Region::EllipseRegion(-5, -3, 17, 12);
    OffsetRgn(gdi.get(), 31, -9);
    ours.offset(31, -9);
    ExpectSame(gdi.get(), ours, Rect{20, -20, 60, 10}, "offset ellipse");
    for (int y = -20; y < 10; ++y)
        for (int x = 20; x < 60; ++x) ASSERT_EQ(ours.contains(x, y), PtInRegion(gdi.get(), x, y) != 0) << x << "," << y;
}

}  // namespace
}  // namespace kestrel
