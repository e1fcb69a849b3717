#include "display/gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/arithmetic.h"
#include "gfx/fill_shapes.h"
#include "gfx/region_builder.h"
#include "gfx/region_copy.h"
#include "platform/system_colors.h"

// Inlining hints for the span loop of the shape painter.
#if defined(__GNUC__)
#define KESTREL_INLINE __attribute__((always_inline))
#define KESTREL_NOINLINE __attribute__((noinline))
#else
#define KESTREL_INLINE
#define KESTREL_NOINLINE
#endif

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

// A rectangle as a rectangle region sees it: ordered corners.
Rect NormalisedRect(const GradientShape& s) {
    return {std::min(s.points[0].x, s.points[1].x), std::min(s.points[0].y, s.points[1].y),
            std::max(s.points[0].x, s.points[1].x), std::max(s.points[0].y, s.points[1].y)};
}

// Fills [pixels, end) with one colour in vector stores of four pixels; the
// last store overlaps the one before instead of finishing pixel by pixel,
// since most spans of a fill are a few pixels. The colour is broadcast in a
// register: an array of it built on the stack on every call costs a stalled
// load each time.
inline void FillPixels(Pixel32* pixels, Pixel32* end, Pixel32 color) {
#if defined(__SSE2__)
    if (end - pixels >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(color));
        for (; end - pixels > 8; pixels += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4), v);
        }
        if (end - pixels > 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), v);
        return;
    }
#endif
    for (; pixels < end; ++pixels) *pixels = color;
}

// Copies a finished row into the picture with stores that go around the
// cache: the picture is written once and not read again here, so a
// full-screen fill need not first read every line it overwrites.
inline void CopyRowPastCache(Pixel32* dest, const Pixel32* source, int count) {
#if defined(__SSE2__)
    int i = 0;
    for (; i < count && (reinterpret_cast<uintptr_t>(dest + i) & 15) != 0; ++i) dest[i] = source[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dest + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
    for (; i < count; ++i) dest[i] = source[i];
#else
    std::memcpy(dest, source, static_cast<size_t>(count) * sizeof(Pixel32));
#endif
}

// One shape's pixels row by row, the rows of its region: rectangles and
// ellipses answer any row; polygons that every row crosses at two edges
// (all of the fills' triangles and quadrilaterals at any useful size) step
// two edges, other polygons are walked by the general row walker.
class ShapeRows {
public:
    explicit ShapeRows(const GradientShape& s) : color_(s.color) {
        const Point a = s.points[0], b = s.points[1];
        switch (s.kind) {
            case GradientShape::Kind::Rectangle: {
                const Rect r = NormalisedRect(s);
                if (!r.isEmpty()) {
                    rect_ = Span{r.left, r.right};
                    top_ = r.top;
                    bottom_ = r.bottom;
                }
                break;
            }
            case GradientShape::Kind::Ellipse:
                ellipse_.emplace(a.x, a.y, b.x, b.y, b.x - a.x, b.y - a.y);
                top_ = ellipse_->top();
                bottom_ = ellipse_->bottom();
                break;
            case GradientShape::Kind::Polygon: {
                const std::span points(s.points.data(), static_cast<size_t>(s.pointCount));
                twoEdges_ = TwoEdgePolygonRows::Make(points);
                if (twoEdges_) {
                    top_ = twoEdges_->top();
                    bottom_ = twoEdges_->bottom();
                    break;
                }
                polygon_.emplace(points, PolygonFill::Alternate);
                top_ = polygon_->y();
                bottom_ = polygon_->done() ? top_ : polygon_->bottom();
                break;
            }
        }
    }

    int top() const { return top_; }
    int bottom() const { return bottom_; }
    Pixel32 color() const { return color_; }

    // Calls emit(y, left, right) for the spans of rows [from, to), which
    // lie inside the shape's rows. Polygons must be walked downwards, each
    // row once.
    template <typename Emit>
    void walk(int from, int to, Emit&& emit) {
        if (twoEdges_) {
            twoEdges_->walk(from, to, emit);
        } else if (ellipse_) {
            for (int y = from; y < to; ++y) {
                const Span span = ellipse_->row(y);
                if (span.left < span.right) emit(y, span.left, span.right);
            }
        } else if (polygon_) {
            for (int y = from; y < to; ++y) {
                while (polygon_->y() < y) polygon_->next();
                for (const Span& span : polygon_->spans()) emit(y, span.left, span.right);
            }
        } else if (rect_.left < rect_.right) {
            for (int y = from; y < to; ++y) emit(y, rect_.left, rect_.right);
        }
    }

private:
    Pixel32 color_;
    int top_ = 0, bottom_ = 0;
    Span rect_;
    std::optional<TwoEdgePolygonRows> twoEdges_;
    std::optional<RoundRectRows> ellipse_;
    std::optional<PolygonRows> polygon_;
};

// Paints the shapes so that the picture is the one of clearing it and
// painting them in order. Shapes that mostly lie side by side (a fan of
// thin triangles) are painted just so, in order. Shapes that mostly lie on
// one another (nested rectangles, ellipses) would write each pixel many
// times: those are painted from the last to the first, each only where no
// later one has painted, and then the background where none has, so that
// every pixel is written once.
//
// It works in bands of rows small enough to stay in the cache: each shape
// crossing the band paints all its rows of the band at once, so its state
// (a polygon's edges) is loaded once per band, not once per row. Painting
// last to first, it keeps per row the painted x intervals, sorted, disjoint
// and not touching; the fills' nested shapes make that nearly always one
// interval, and a list is only used once a row's painted pixels split.
class BandPainter {
public:
    enum class Order { AsGiven, LastWins };

    BandPainter(Bitmap32& dest, std::vector<ShapeRows> shapes, Pixel32 background, Order order)
        : dest_(dest),
          shapes_(std::move(shapes)),
          background_(background),
          order_(order),
          band_(static_cast<size_t>(kBandRows) * static_cast<size_t>(dest.width())) {}

    void paint() {
        const int h = dest_.height(), w = dest_.width();
        // Shapes by first row; `active` holds the indices of those crossing
        // the band, highest (painted last, so first here) first.
        std::vector<size_t> byTop;
        for (size_t k = 0; k < shapes_.size(); ++k)
            if (shapes_[k].top() < shapes_[k].bottom() && shapes_[k].bottom() > 0 && shapes_[k].top() < h)
                byTop.push_back(k);
        std::stable_sort(byTop.begin(), byTop.end(),
                         [&](size_t a, size_t b) { return shapes_[a].top() < shapes_[b].top(); });
        std::vector<size_t> active;
        size_t nextShape = 0;
        for (int bandTop = 0; bandTop < h; bandTop += kBandRows) {
            const int bandBottom = std::min(h, bandTop + kBandRows);
            for (; nextShape < byTop.size() && shapes_[byTop[nextShape]].top() < bandBottom; ++nextShape) {
                const size_t k = byTop[nextShape];
                active.insert(std::lower_bound(active.begin(), active.end(), k, std::greater<>()), k);
            }
            if (order_ == Order::AsGiven)
                paintBandInOrder(active, bandTop, bandBottom);
            else
                paintBandLastWins(active, bandTop, bandBottom);
            for (int y = bandTop; y < bandBottom; ++y) CopyRowPastCache(dest_.row(y), bandRow(y - bandTop), w);
            std::erase_if(active, [&](size_t k) { return shapes_[k].bottom() <= bandBottom; });
        }
#if defined(__SSE2__)
        _mm_sfence();  // the streamed rows are in place before anyone reads them
#endif
    }

private:
    // The band cleared to the background, then every shape over it, first
    // to last. `active` is highest first.
    void paintBandInOrder(const std::vector<size_t>& active, int bandTop, int bandBottom) {
        const int w = dest_.width();
        for (int y = bandTop; y < bandBottom; ++y)
            FillPixels(bandRow(y - bandTop), bandRow(y - bandTop) + w, background_);
        for (auto k = active.rbegin(); k != active.rend(); ++k) {
            ShapeRows& shape = shapes_[*k];
            const Pixel32 color = shape.color();
            shape.walk(std::max(shape.top(), bandTop), std::min(shape.bottom(), bandBottom),
                       [&](int y, int spanLeft, int spanRight) KESTREL_INLINE {
                           const int left = std::max(spanLeft, 0), right = std::min(spanRight, w);
                           if (left < right)
                               FillPixels(bandRow(y - bandTop) + left, bandRow(y - bandTop) + right, color);
                       });
        }
    }

    // Every shape, last to first, only where no later one has painted; then
    // the background in what is left.
    void paintBandLastWins(const std::vector<size_t>& active, int bandTop, int bandBottom) {
        const int w = dest_.width();
        for (Row& row : rows_) {
            row.begin = row.end = 0;
            row.split.clear();
        }
        for (size_t k : active) {
            ShapeRows& shape = shapes_[k];
            const Pixel32 color = shape.color();
            // Inlined into the shape's row loop: most spans are a few
            // pixels, and a call per span would cost more than its fill.
            shape.walk(std::max(shape.top(), bandTop), std::min(shape.bottom(), bandBottom),
                       [&](int y, int spanLeft, int spanRight) KESTREL_INLINE {
                           const int left = std::max(spanLeft, 0), right = std::min(spanRight, w);
                           if (left < right)
                               paintSpan(rows_[static_cast<size_t>(y - bandTop)], bandRow(y - bandTop), left, right,
                                         color);
                       });
        }
        for (int y = bandTop; y < bandBottom; ++y)
            paintBackground(rows_[static_cast<size_t>(y - bandTop)], bandRow(y - bandTop));
    }

    // Sixteen rows of a 3840-pixel picture are 240 KB: they stay in the
    // cache while every shape of the band paints them.
    static constexpr int kBandRows = 16;

    struct Interval {
        int begin;
        int end;
    };
    struct Row {
        int begin = 0, end = 0;       // the row's one painted interval, while it is one
        std::vector<Interval> split;  // the row's painted intervals once they split
    };

    // The common case inline: the row's painted pixels are one interval
    // and the span extends it.
    static void paintSpan(Row& row, Pixel32* pixels, int left, int right, Pixel32 color) {
        if (row.split.empty()) {
            if (row.begin == row.end) {
                FillPixels(pixels + left, pixels + right, color);
                row.begin = left;
                row.end = right;
                return;
            }
            if (left <= row.end && right >= row.begin) {
                if (left < row.begin) FillPixels(pixels + left, pixels + row.begin, color);
                if (right > row.end) FillPixels(pixels + row.end, pixels + right, color);
                row.begin = std::min(row.begin, left);
                row.end = std::max(row.end, right);
                return;
            }
            row.split.push_back({row.begin, row.end});
        }
        paintSplit(row.split, pixels, left, right, color);
    }

    // A row whose painted pixels have split into several intervals; rare,
    // so kept out of line.
    KESTREL_NOINLINE static void paintSplit(std::vector<Interval>& spans_, Pixel32* pixels, int left, int right,
                                            Pixel32 color) {
        // The first interval that [left, right) overlaps or touches, or the
        // one after it.
        auto first =
            std::lower_bound(spans_.begin(), spans_.end(), left, [](const Interval& s, int v) { return s.end < v; });
        if (first == spans_.end() || first->begin > right) {
            FillPixels(pixels + left, pixels + right, color);
            spans_.insert(first, Interval{left, right});
            return;
        }
        // Fill the gaps between the painted intervals inside [left, right)
        // and merge them all into the first; mostly the span only extends
        // one interval and nothing moves.
        int x = left, end = right;
        auto k = first;
        for (; k != spans_.end() && k->begin <= right; ++k) {
            if (k->begin > x) FillPixels(pixels + x, pixels + k->begin, color);
            x = std::max(x, k->end);
            end = std::max(end, k->end);
        }
        if (x < right) FillPixels(pixels + x, pixels + right, color);
        first->begin = std::min(first->begin, left);
        first->end = end;
        spans_.erase(first + 1, k);
    }

    // What no shape covered on the row.
    void paintBackground(const Row& row, Pixel32* pixels) {
        const std::vector<Interval>& spans_ = row.split;
        const int begin_ = row.begin, end_ = row.end;
        int x = 0;
        auto gapTo = [&](int end) {
            if (end > x) FillPixels(pixels + x, pixels + end, background_);
        };
        if (spans_.empty()) {
            if (begin_ < end_) {
                gapTo(begin_);
                x = end_;
            }
        } else {
            for (const Interval& s : spans_) {
                gapTo(s.begin);
                x = s.end;
            }
        }
        gapTo(dest_.width());
    }

    Pixel32* bandRow(int k) { return band_.data() + static_cast<size_t>(k) * static_cast<size_t>(dest_.width()); }

    Bitmap32& dest_;
    std::vector<ShapeRows> shapes_;
    Pixel32 background_;
    Order order_;
    // The band's rows are painted here, where the shapes' scattered small
    // writes stay in the cache, and then copied to the picture in order.
    std::vector<Pixel32> band_;
    std::array<Row, kBandRows> rows_;
};

// A shape's area, unclipped.
double ShapeArea(const GradientShape& s) {
    const Point a = s.points[0], b = s.points[1];
    switch (s.kind) {
        case GradientShape::Kind::Rectangle:
            return std::abs(double(b.x) - a.x) * std::abs(double(b.y) - a.y);
        case GradientShape::Kind::Ellipse:
            return std::numbers::pi / 4 * std::abs(double(b.x) - a.x) * std::abs(double(b.y) - a.y);
        case GradientShape::Kind::Polygon: {
            double twice = 0;  // the shoelace sum
            for (int i = 0; i < s.pointCount; ++i) {
                const Point p = s.points[static_cast<size_t>(i)];
                const Point q = s.points[static_cast<size_t>((i + 1) % s.pointCount)];
                twice += double(p.x) * q.y - double(q.x) * p.y;
            }
            return std::abs(twice) / 2;
        }
    }
    return 0;
}

// Paints the background and the shapes onto `dest`, which is the fill's
// whole picture.
void PaintShapesFast(Bitmap32& dest, Pixel32 background, const std::vector<GradientShape>& shapes) {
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
        std::vector<Pixel32> line(static_cast<size_t>(w), background);
        for (const GradientShape& s : shapes) {
            Rect r = NormalisedRect(s);
            const int left = std::max(r.left, 0), right = std::min(r.right, w);
            if (left < right && r.top < r.bottom) std::fill(line.begin() + left, line.begin() + right, s.color);
        }
        for (int y = 0; y < h; ++y) std::copy(line.begin(), line.end(), dest.row(y));
        return;
    }
    if (allRects && std::all_of(shapes.begin(), shapes.end(), fullWidth)) {
        // Every rectangle spans all columns: one colour per row, the last
        // rectangle's that covers it, and every row written once.
        std::vector<Pixel32> rowColors(static_cast<size_t>(h), background);
        for (const GradientShape& s : shapes) {
            Rect r = NormalisedRect(s);
            if (r.left >= r.right) continue;
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
                rowColors[static_cast<size_t>(y)] = s.color;
        }
        for (int y = 0; y < h; ++y) FillPixels(dest.row(y), dest.row(y) + w, rowColors[static_cast<size_t>(y)]);
        return;
    }
    std::vector<ShapeRows> rows;
    rows.reserve(shapes.size());
    for (const GradientShape& s : shapes) rows.emplace_back(s);
    // Shapes whose areas add up to little more than the picture's lie side
    // by side; painted in order they write each pixel about once.
    double area = 0;
    for (const GradientShape& s : shapes) area += ShapeArea(s);
    const auto order = area <= 2.0 * w * h ? BandPainter::Order::AsGiven : BandPainter::Order::LastWins;
    BandPainter(dest, std::move(rows), background, order).paint();
}

void PaintShapesReference(Bitmap32& dest, Pixel32 background, const std::vector<GradientShape>& shapes) {
    dest.clear(background);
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
    paintShapes(target, RgbColorToPixel(c1), shapes);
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
