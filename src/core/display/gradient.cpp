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

// Paints regions from the last to the first, each only where no later one
// has painted: the result of painting them in order, with every pixel
// written once. It works row by row, so a row stays in the cache while all
// shapes that cross it are painted. Per row it keeps the painted x
// intervals, sorted, disjoint and not touching; the fills' shapes are nested
// or adjacent, so that is nearly always one interval, and a list is only
// used once a row's painted pixels split.
class LastShapeWinsPainter {
public:
    LastShapeWinsPainter(Bitmap32& dest, std::vector<Region> regions, std::vector<Pixel32> colors)
        : dest_(dest), regions_(std::move(regions)), colors_(std::move(colors)) {}

    void paint() {
        std::vector<size_t> cursor(regions_.size(), 0);  // first rect of the band at or below the row
        // The rows each region spans, side by side, so that regions a row
        // does not cross cost one comparison.
        std::vector<std::pair<int, int>> rows;
        rows.reserve(regions_.size());
        for (const Region& r : regions_) rows.emplace_back(r.boundingBox().top, r.boundingBox().bottom);
        for (int y = 0; y < dest_.height(); ++y) {
            begin_ = end_ = 0;
            spans_.clear();
            for (size_t k = regions_.size(); k-- > 0;) {
                if (y < rows[k].first || y >= rows[k].second) continue;
                const auto rects = regions_[k].rects();
                size_t& c = cursor[k];
                while (c < rects.size() && rects[c].bottom <= y) ++c;
                if (c == rects.size() || rects[c].top > y) continue;
                for (size_t j = c; j < rects.size() && rects[j].top == rects[c].top; ++j) {
                    const int left = std::max(rects[j].left, 0), right = std::min(rects[j].right, dest_.width());
                    if (left < right) paintSpan(y, left, right, colors_[k]);
                }
            }
        }
    }

private:
    struct Span {
        int begin;
        int end;
    };

    void paintSpan(int y, int left, int right, Pixel32 color) {
        Pixel32* pixels = dest_.row(y);
        if (spans_.empty()) {
            if (begin_ == end_) {
                std::fill(pixels + left, pixels + right, color);
                begin_ = left;
                end_ = right;
                return;
            }
            if (left <= end_ && right >= begin_) {
                if (left < begin_) std::fill(pixels + left, pixels + begin_, color);
                if (right > end_) std::fill(pixels + end_, pixels + right, color);
                begin_ = std::min(begin_, left);
                end_ = std::max(end_, right);
                return;
            }
            spans_.push_back({begin_, end_});
        }
        // Fill the gaps between painted intervals inside [left, right).
        auto it = std::lower_bound(spans_.begin(), spans_.end(), left, [](const Span& s, int x) { return s.end <= x; });
        int x = left;
        for (auto k = it; x < right; ++k) {
            const int gapEnd = k == spans_.end() ? right : std::min(right, k->begin);
            if (gapEnd > x) std::fill(pixels + x, pixels + gapEnd, color);
            if (k == spans_.end()) break;
            x = std::max(x, k->end);
        }
        // Merge [left, right) with every interval it overlaps or touches.
        auto first =
            std::lower_bound(spans_.begin(), spans_.end(), left, [](const Span& s, int v) { return s.end < v; });
        auto last = first;
        Span merged{left, right};
        while (last != spans_.end() && last->begin <= right) {
            merged.begin = std::min(merged.begin, last->begin);
            merged.end = std::max(merged.end, last->end);
            ++last;
        }
        first = spans_.erase(first, last);
        spans_.insert(first, merged);
    }

    Bitmap32& dest_;
    std::vector<Region> regions_;
    std::vector<Pixel32> colors_;
    int begin_ = 0, end_ = 0;  // the row's one painted interval, while it is one
    std::vector<Span> spans_;  // the row's painted intervals once they split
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
    std::vector<Region> regions;
    std::vector<Pixel32> colors;
    regions.reserve(shapes.size());
    colors.reserve(shapes.size());
    for (const GradientShape& s : shapes) {
        regions.push_back(ShapeRegion(s));
        colors.push_back(s.color);
    }
    LastShapeWinsPainter(dest, std::move(regions), std::move(colors)).paint();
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
                FillPolygon(dest, std::span(s.points.data(), static_cast<size_t>(s.pointCount)), PolygonFill::Alternate,
                            s.color);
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
