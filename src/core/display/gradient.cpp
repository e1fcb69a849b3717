#include "display/gradient.h"

#include <algorithm>
#include <cmath>

#include "display/arithmetic.h"
#include "gfx/fill_shapes.h"
#include "gfx/region_copy.h"
#include "platform/system_colors.h"

namespace kestrel {

int FillStyleFor(int32_t backStyle) {
    if (backStyle < 0 || backStyle >= static_cast<int32_t>(StyleTable.size())) return kFillVerticalBands;
    return StyleTable[static_cast<size_t>(backStyle)];
}

Pixel32 GradientStepColor(Color color1, Color color2, int step, int steps) {
    auto channel = [&](int shift) {
        int c1 = (color1 >> shift) & 0xFF;
        int c2 = (color2 >> shift) & 0xFF;
        return static_cast<uint8_t>(c1 + MulDiv(step, c2 - c1, steps));
    };
    return MakePixel(channel(0), channel(8), channel(16));
}

namespace {

GradientShape Box(GradientShape::Kind kind, int left, int top, int right, int bottom, Pixel32 color) {
    GradientShape s;
    s.kind = kind;
    s.points[0] = {left, top};
    s.points[1] = {right, bottom};
    s.pointCount = 2;
    s.color = color;
    return s;
}

GradientShape Polygon(std::initializer_list<Point> points, Pixel32 color) {
    GradientShape s;
    s.kind = GradientShape::Kind::Polygon;
    std::copy(points.begin(), points.end(), s.points.begin());
    s.pointCount = static_cast<int>(points.size());
    s.color = color;
    return s;
}

}  // namespace

std::vector<GradientShape> GradientShapes(int fillStyle, Color color1, Color color2, int width, int height) {
    using Kind = GradientShape::Kind;
    const int w = width, h = height;
    auto step = [&](int i, int n) { return GradientStepColor(color1, color2, i, n); };
    std::vector<GradientShape> shapes;
    switch (fillStyle) {
        case kFillHorizontalBands:
            for (int i = 0; i <= 255; ++i)
                shapes.push_back(Box(Kind::Rectangle, 0, MulDiv(i, h, 256), w, MulDiv(i + 1, h, 256), step(i, 255)));
            break;
        case kFillEllipses: {
            // Real arithmetic, stepped by repeated addition as the shapes
            // shrink; each box is truncated toward zero.
            double x1 = -w / 4.0, x2 = w + w / 4.0 + 4, y1 = -h / 4.0, y2 = h + h / 4.0 + 4;
            const double dx = (w / 4.0 + w / 2.0) / 155, dy = (h / 4.0 + h / 2.0) / 155;
            for (int i = 0; i <= 155; ++i) {
                x1 += dx;
                x2 -= dx;
                y1 += dy;
                y2 -= dy;
                shapes.push_back(Box(Kind::Ellipse, static_cast<int>(std::trunc(x1)), static_cast<int>(std::trunc(y1)),
                                     static_cast<int>(std::trunc(x2)), static_cast<int>(std::trunc(y2)), step(i, 155)));
            }
            break;
        }
        case kFillRectangles: {
            double x1 = 0, x2 = w, y1 = 0, y2 = h;
            const double dx = w / 2.0 / 255, dy = h / 2.0 / 255;
            for (int i = 0; i <= 255; ++i) {
                shapes.push_back(Box(Kind::Rectangle, static_cast<int>(std::trunc(x1)),
                                     static_cast<int>(std::trunc(y1)), static_cast<int>(std::trunc(x2)),
                                     static_cast<int>(std::trunc(y2)), step(i, 255)));
                x1 += dx;
                x2 -= dx;
                y1 += dy;
                y2 -= dy;
            }
            break;
        }
        case kFillMirroredRows: {
            const int r = h / 2;
            for (int i = 0; i <= r; ++i) {
                Pixel32 c = step(i, r);
                shapes.push_back(Box(Kind::Rectangle, 0, i, w, i + 1, c));
                shapes.push_back(Box(Kind::Rectangle, 0, h - 1 - i, w, h - i, c));
            }
            break;
        }
        case kFillMirroredColumns: {
            const int r = w / 2;
            for (int i = 0; i <= r; ++i) {
                Pixel32 c = step(i, r);
                shapes.push_back(Box(Kind::Rectangle, i, 0, i + 1, h, c));
                shapes.push_back(Box(Kind::Rectangle, w - 1 - i, 0, w - i, h, c));
            }
            break;
        }
        case kFillFans: {
            const Point c{w / 2, h / 2};
            for (int i = 0; i <= 255; ++i) {
                const int x1 = MulDiv(i, w, 255), x2 = MulDiv(i + 1, w, 255);
                const int y1 = MulDiv(i, h, 255), y2 = MulDiv(i + 1, h, 255);
                const Pixel32 color = step(i, 255);
                shapes.push_back(Polygon({c, {0, y1}, {0, y2}}, color));
                shapes.push_back(Polygon({c, {w, h - y1}, {w, h - y2}}, color));
                shapes.push_back(Polygon({c, {x1, 0}, {x2, 0}}, color));
                shapes.push_back(Polygon({c, {w - x1, h}, {w - x2, h}}, color));
            }
            break;
        }
        case kFillDiagonal:
            for (int i = 0; i <= 255; ++i) {
                const int x = MulDiv(i, w / 2, 255), y = MulDiv(i, h / 2, 255);
                shapes.push_back(Polygon({{x, y}, {0, h}, {w - x, h - y}, {w, 0}}, step(i, 255)));
            }
            break;
        case kFillVerticalBands:
        default:
            for (int i = 0; i <= 255; ++i)
                shapes.push_back(Box(Kind::Rectangle, MulDiv(i, w, 256), 0, MulDiv(i + 1, w, 256), h, step(i, 255)));
            break;
    }
    return shapes;
}

namespace {

Region ShapeRegion(const GradientShape& s) {
    switch (s.kind) {
        case GradientShape::Kind::Rectangle:
            return Region::RectRegion(s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y);
        case GradientShape::Kind::Ellipse:
            return Region::EllipseRegion(s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y);
        case GradientShape::Kind::Polygon:
            break;
    }
    return Region::PolygonRegion(std::span(s.points.data(), static_cast<size_t>(s.pointCount)), PolygonFill::Alternate);
}

// A rectangle as a rectangle region sees it: ordered corners.
Rect NormalisedRect(const GradientShape& s) {
    return {std::min(s.points[0].x, s.points[1].x), std::min(s.points[0].y, s.points[1].y),
            std::max(s.points[0].x, s.points[1].x), std::max(s.points[0].y, s.points[1].y)};
}

// Paints shapes from the last to the first, each only where no later shape
// has painted: the result of painting them in order, with every pixel
// written once. Per row it keeps the painted x intervals, sorted, disjoint
// and not touching.
class LastShapeWinsPainter {
public:
    explicit LastShapeWinsPainter(Bitmap32& dest) : dest_(dest), painted_(static_cast<size_t>(dest.height())) {}

    void paintUnder(const Region& region, Pixel32 color) {
        for (const Rect& r : region.rects()) {
            const int left = std::max(r.left, 0), right = std::min(r.right, dest_.width());
            if (left >= right) continue;
            const int top = std::max(r.top, 0), bottom = std::min(r.bottom, dest_.height());
            for (int y = top; y < bottom; ++y) paintSpan(y, left, right, color);
        }
    }

private:
    struct Span {
        int begin;
        int end;
    };

    void paintSpan(int y, int left, int right, Pixel32 color) {
        std::vector<Span>& spans = painted_[static_cast<size_t>(y)];
        Pixel32* row = dest_.row(y);
        // Fill the gaps between painted intervals inside [left, right).
        auto it = std::lower_bound(spans.begin(), spans.end(), left, [](const Span& s, int x) { return s.end <= x; });
        int x = left;
        for (auto k = it; x < right; ++k) {
            const int gapEnd = k == spans.end() ? right : std::min(right, k->begin);
            if (gapEnd > x) std::fill(row + x, row + gapEnd, color);
            if (k == spans.end()) break;
            x = std::max(x, k->end);
        }
        // Merge [left, right) with every interval it overlaps or touches.
        auto first = std::lower_bound(spans.begin(), spans.end(), left, [](const Span& s, int v) { return s.end < v; });
        auto last = first;
        Span merged{left, right};
        while (last != spans.end() && last->begin <= right) {
            merged.begin = std::min(merged.begin, last->begin);
            merged.end = std::max(merged.end, last->end);
            ++last;
        }
        first = spans.erase(first, last);
        spans.insert(first, merged);
    }

    Bitmap32& dest_;
    std::vector<std::vector<Span>> painted_;
};

// Paints the shapes onto `dest`, which is the fill's whole picture.
void PaintShapesFast(Bitmap32& dest, const std::vector<GradientShape>& shapes) {
    const int w = dest.width(), h = dest.height();
    if (w <= 0 || h <= 0) return;
    auto isRect = [](const GradientShape& s) { return s.kind == GradientShape::Kind::Rectangle; };
    const bool allRects = std::all_of(shapes.begin(), shapes.end(), isRect);
    auto fullHeight = [&](const GradientShape& s) {
        Rect r = NormalisedRect(s);
        return r.top <= 0 && r.bottom >= h;
    };
    auto fullWidth = [&](const GradientShape& s) {
        Rect r = NormalisedRect(s);
        return r.left <= 0 && r.right >= w;
    };
    if (allRects && std::all_of(shapes.begin(), shapes.end(), fullHeight)) {
        // Every rectangle spans all rows: paint one row, then copy it down.
        std::vector<Pixel32> line(dest.row(0), dest.row(0) + w);
        for (const GradientShape& s : shapes) {
            Rect r = NormalisedRect(s);
            const int left = std::max(r.left, 0), right = std::min(r.right, w);
            if (left < right && r.top < r.bottom) std::fill(line.begin() + left, line.begin() + right, s.color);
        }
        for (int y = 0; y < h; ++y) std::copy(line.begin(), line.end(), dest.row(y));
        return;
    }
    if (allRects && std::all_of(shapes.begin(), shapes.end(), fullWidth)) {
        // Every rectangle spans all columns: one colour per row.
        for (const GradientShape& s : shapes) {
            Rect r = NormalisedRect(s);
            if (r.left >= r.right) continue;
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
                std::fill(dest.row(y), dest.row(y) + w, s.color);
        }
        return;
    }
    LastShapeWinsPainter painter(dest);
    for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) painter.paintUnder(ShapeRegion(*s), s->color);
}

void PaintShapesReference(Bitmap32& dest, const std::vector<GradientShape>& shapes) {
    for (const GradientShape& s : shapes) {
        switch (s.kind) {
            case GradientShape::Kind::Rectangle:
                FillRectangle(dest, s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y, s.color);
                break;
            case GradientShape::Kind::Ellipse:
                FillEllipse(dest, s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y, s.color);
                break;
            case GradientShape::Kind::Polygon:
                FillPolygon(dest, std::span(s.points.data(), static_cast<size_t>(s.pointCount)),
                            PolygonFill::Alternate, s.color);
                break;
        }
    }
}

template <typename PaintShapes>
void PaintGradientWith(PaintShapes paintShapes, Bitmap32& canvas, int fillStyle, Color color1, const Rect& rect,
                       Color color2, const SystemColorSource& systemColors) {
    const Color c1 = ResolveColor(color1, systemColors), c2 = ResolveColor(color2, systemColors);
    const int w = std::max(rect.right, 0), h = std::max(rect.bottom, 0);
    const auto shapes = GradientShapes(fillStyle, c1, c2, w, h);
    const bool sameSize = canvas.width() == w && canvas.height() == h;
    // On a canvas of the fill's own size the scratch picture would be copied
    // over all of it, so painting in place gives the same pixels.
    Bitmap32 scratch = sameSize ? Bitmap32() : Bitmap32(w, h);
    Bitmap32& target = sameSize ? canvas : scratch;
    target.clear(RgbColorToPixel(c1));
    paintShapes(target, shapes);
    if (!sameSize) canvas.copyFrom(scratch, scratch.bounds(), 0, 0);
}

}  // namespace

void PaintGradient(Bitmap32& canvas, int fillStyle, Color color1, const Rect& rect, Color color2,
                   const SystemColorSource& systemColors) {
    PaintGradientWith(PaintShapesFast, canvas, fillStyle, color1, rect, color2, systemColors);
}

void PaintGradientReference(Bitmap32& canvas, int fillStyle, Color color1, const Rect& rect, Color color2,
                            const SystemColorSource& systemColors) {
    PaintGradientWith(PaintShapesReference, canvas, fillStyle, color1, rect, color2, systemColors);
}

}  // namespace kestrel
