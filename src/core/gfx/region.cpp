/*
 * Builds, combines and queries regions kept as rectangles in bands. The rectangles of a band share
 * its top and bottom, bands go downwards, and within a band rectangles go left to right. addBand
 * merges a row's spans and extends the previous band when the new one matches it; finish computes
 * the bounds. CombineRegions walks both regions' bands with BandCursor, cuts rows where either
 * region changes, combines each stretch through CombineSpans and feeds the result back through
 * addBand.
 */
#include "gfx/region.h"

#include <algorithm>
#include <climits>

#include "gfx/region_builder.h"
#include "gfx/region_check.h"

namespace kestrel {

// Spans must come sorted by left. Each is merged only with the last one kept, when it overlaps or
// touches it, so {0, 3} and {3, 5} become {0, 5}.
void RegionBuilder::addBand(int top, int bottom, std::span<const Span> spans) {
    if (bottom <= top) return;
    joined_.clear();
    for (const Span& s : spans) {
        if (s.right <= s.left) continue;
        if (!joined_.empty() && s.left <= joined_.back().right)
            joined_.back().right = std::max(joined_.back().right, s.right);
        else
            joined_.push_back(s);
    }
    if (joined_.empty()) return;

    // A band directly below the last one, with the same spans, only lowers the last band's bottom:
    // [0, 2) and [2, 4), both spanning {0, 5}, give the one rectangle (0, 0, 5, 4).
    if (hasBand_ && lastBandBottom_ == top && rects_.size() - lastBandStart_ == joined_.size() &&
        std::equal(joined_.begin(), joined_.end(), rects_.begin() + static_cast<ptrdiff_t>(lastBandStart_),
                   [](const Span& s, const Rect& r) { return s.left == r.left && s.right == r.right; })) {
        for (size_t i = lastBandStart_; i < rects_.size(); ++i) rects_[i].bottom = bottom;
    } else {
        lastBandStart_ = rects_.size();
        for (const Span& s : joined_) rects_.push_back(Rect{s.left, top, s.right, bottom});
    }
    lastBandBottom_ = bottom;
    hasBand_ = true;
}

Region RegionBuilder::finish(const char* madeBy) {
    Region region;
    if (!rects_.empty()) {
        Rect box{INT_MAX, rects_.front().top, INT_MIN, rects_.back().bottom};
        for (const Rect& r : rects_) {
            box.left = std::min(box.left, r.left);
            box.right = std::max(box.right, r.right);
        }
        region.bounds_ = box;
    }
    // After the rectangles move out, the builder is reset so it can be reused.
    region.rects_ = std::move(rects_);
    *this = RegionBuilder();
    DebugCheckRegion(region, madeBy);
    return region;
}

namespace {

// One band of a region being walked: rows [top, bottom), rectangles [begin, end).
struct BandCursor {
    std::span<const Rect> rects;
    size_t begin = 0;
    size_t end = 0;

    explicit BandCursor(std::span<const Rect> all) : rects(all) { findEnd(); }
    bool done() const { return begin >= rects.size(); }
    int top() const { return rects[begin].top; }
    int bottom() const { return rects[begin].bottom; }
    void next() {
        begin = end;
        findEnd();
    }
    // A band is the run of consecutive rectangles that share begin's top.
    void findEnd() {
        end = begin;
        while (end < rects.size() && rects[end].top == rects[begin].top) ++end;
    }
    void spans(std::vector<Span>& out) const {
        out.clear();
        for (size_t i = begin; i < end; ++i) out.push_back(Span{rects[i].left, rects[i].right});
    }
};

bool Apply(RegionOp op, bool inA, bool inB) {
    switch (op) {
        case RegionOp::Union:
            return inA || inB;
        case RegionOp::Intersect:
            return inA && inB;
        case RegionOp::Xor:
            return inA != inB;
        case RegionOp::Difference:
            return inA && !inB;
    }
    return false;
}

// Combines two sorted span lists of one row by sweeping their edges.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op, std::vector<Span>& out) {
    out.clear();
    size_t i = 0, j = 0;
    bool inA = false, inB = false, inOut = false;
    int start = 0;
    for (;;) {
        // Each list's next edge is its span's right while inside that span and its left otherwise;
        // INT_MAX marks an exhausted list.
        const int xa = i < a.size() ? (inA ? a[i].right : a[i].left) : INT_MAX;
        const int xb = j < b.size() ? (inB ? b[j].right : b[j].left) : INT_MAX;
        const int x = std::min(xa, xb);
        if (x == INT_MAX) break;
        if (xa == x) {
            if (inA) ++i;
            inA = !inA;
        }
        if (xb == x) {
            if (inB) ++j;
            inB = !inB;
        }
        // Both lists toggle at a shared x before the test, so edges that meet make no empty span.
        // Example: a = {0, 4} and b = {2, 6} under Difference open at 0 and close at 2, giving {0,
        // 2}.
        const bool now = Apply(op, inA, inB);
        if (now == inOut) continue;
        if (now)
            start = x;
        else
            out.push_back(Span{start, x});
        inOut = now;
    }
}

}  // namespace

Region CombineRegions(const Region& a, const Region& b, RegionOp op) {
    // Shortcuts where one side decides the answer alone.
    if (a.isEmpty() || b.isEmpty()) {
        switch (op) {
            case RegionOp::Intersect:
                return Region();
            case RegionOp::Difference:
                return a;
            case RegionOp::Union:
            case RegionOp::Xor:
                return a.isEmpty() ? b : a;
        }
    }
    if (op == RegionOp::Intersect && Intersect(a.boundingBox(), b.boundingBox()).isEmpty()) return Region();

    RegionBuilder builder;
    BandCursor ca(a.rects()), cb(b.rects());
    std::vector<Span> spansA, spansB, result;
    const std::vector<Span> none;
    int y = std::min(ca.done() ? INT_MAX : ca.top(), cb.done() ? INT_MAX : cb.top());
    while (!ca.done() || !cb.done()) {
        const bool activeA = !ca.done() && ca.top() <= y;
        const bool activeB = !cb.done() && cb.top() <= y;
        if (!activeA && !activeB) {
            // A gap covered by neither: jump to the next band.
            y = std::min(ca.done() ? INT_MAX : ca.top(), cb.done() ? INT_MAX : cb.top());
            continue;
        }
        int yEnd = INT_MAX;
        // The stretch ends where either side next changes: an active band at its bottom, a pending
        // one at its top. Example: a = (0, 0, 10, 10) and b = (5, 5, 15, 15) under Union give rows
        // [0, 5) {0, 10}, [5, 10) {0, 15} and [10, 15) {5, 15}.
        if (!ca.done()) yEnd = std::min(yEnd, activeA ? ca.bottom() : ca.top());
        if (!cb.done()) yEnd = std::min(yEnd, activeB ? cb.bottom() : cb.top());
        if (activeA) ca.spans(spansA);
        if (activeB) cb.spans(spansB);
        CombineSpans(activeA ? spansA : none, activeB ? spansB : none, op, result);
        builder.addBand(y, yEnd, result);
        y = yEnd;
        if (activeA && ca.bottom() <= y) ca.next();
        if (activeB && cb.bottom() <= y) cb.next();
    }
    return builder.finish("CombineRegions");
}

bool Region::contains(int x, int y) const {
    if (!bounds_.contains(x, y)) return false;
    // First rectangle whose band ends below y, then scan that band.
    auto it = std::upper_bound(rects_.begin(), rects_.end(), y, [](int v, const Rect& r) { return v < r.bottom; });
    for (; it != rects_.end() && it->top <= y; ++it)
        if (x >= it->left && x < it->right) return true;
    return false;
}

void Region::offset(int dx, int dy) {
    if (rects_.empty()) return;
    for (Rect& r : rects_) r = r.offsetBy(dx, dy);
    bounds_ = bounds_.offsetBy(dx, dy);
    DebugCheckRegion(*this, "Region::offset");
}

}  // namespace kestrel
