/*
 * Checks a region's rectangle list against the banded invariants and returns a message naming the
 * first fault, or an empty string when sound; CheckRegionOrAbort prints that message with the
 * maker's name and aborts. FindRegionFault walks one band at a time, checking each rectangle
 * against its band, each band against the one above, and finally the bounding box it accumulated
 * on the way.
 */
#include "gfx/region_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kestrel {

namespace {

// The parts joined into one text. (Appending, rather than "text" + string,
// which GCC 12 misreads as an overlapping copy.)
template <class... Parts>
std::string Text(const Parts&... parts) {
    std::string text;
    (text += ... += parts);
    return text;
}

std::string Describe(const Rect& r) {
    return Text("(", std::to_string(r.left), ",", std::to_string(r.top), ",", std::to_string(r.right), ",",
                std::to_string(r.bottom), ")");
}

std::string RectAt(size_t index, const Rect& r) { return Text("rectangle ", std::to_string(index), " ", Describe(r)); }

// The rectangles [begin, end) of one band: from `begin`, those of equal top.
size_t BandEnd(std::span<const Rect> rects, size_t begin) {
    // Needs begin < rects.size(); a band always holds at least the rectangle at begin.
    size_t end = begin + 1;
    while (end < rects.size() && rects[end].top == rects[begin].top) ++end;
    return end;
}

bool SameSpans(std::span<const Rect> a, std::span<const Rect> b) {
    // The four-iterator form returns false when the bands hold different numbers of rectangles.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Rect& x, const Rect& y) { return x.left == y.left && x.right == y.right; });
}

}  // namespace

std::string FindRegionFault(std::span<const Rect> rects, const Rect& boundingBox) {
    if (rects.empty())
        return boundingBox == Rect{} ? std::string()
                                     : Text("the empty region has the bounding box ", Describe(boundingBox));

    // Top and bottom come from the first and last rectangles, which holds only if the bands are in
    // order. Left and right start at the extremes so that the loop's min and max take them over.
    // For example, (0,0,5,2) and (3,2,8,4) give (0,0,8,4).
    Rect box{INT_MAX, rects.front().top, INT_MIN, rects.back().bottom};
    size_t previousBegin = 0, previousEnd = 0;  // the band above, none at first
    for (size_t begin = 0; begin < rects.size();) {
        const size_t end = BandEnd(rects, begin);
        const Rect& first = rects[begin];
        for (size_t i = begin; i < end; ++i) {
            const Rect& r = rects[i];
            if (r.isEmpty()) return Text(RectAt(i, r), " is empty");
            // BandEnd groups rectangles by top only, so a different bottom inside a band is caught
            // here.
            if (r.bottom != first.bottom)
                return Text(RectAt(i, r), " ends on another row than the band it starts with, ", RectAt(begin, first));
            // Using <= also rejects spans that touch; the message then tells an overlap apart from
            // a touch.
            if (i > begin && r.left <= rects[i - 1].right)
                return Text(RectAt(i, r), r.left < rects[i - 1].right ? " overlaps or precedes " : " touches ",
                            RectAt(i - 1, rects[i - 1]), " in its band");
            box.left = std::min(box.left, r.left);
            box.right = std::max(box.right, r.right);
        }
        // A band always has at least one rectangle, so previousEnd is 0 only before the first
        // band.
        if (previousEnd > 0) {
            const Rect& above = rects[previousBegin];
            if (first.top < above.bottom)
                return Text("the band of ", RectAt(begin, first), " starts above the end of the band before it, ",
                            RectAt(previousBegin, above));
            // Only bands that meet must differ; bands separated by a gap may have the same spans.
            if (first.top == above.bottom &&
                SameSpans(rects.subspan(previousBegin, previousEnd - previousBegin), rects.subspan(begin, end - begin)))
                return Text("the band of ", RectAt(begin, first),
                            " has the same spans as the band it meets above; they should be one band");
        }
        previousBegin = begin;
        previousEnd = end;
        begin = end;
    }
    if (boundingBox != box)
        return Text("the bounding box ", Describe(boundingBox), " is not the rectangles' box ", Describe(box));
    return {};
}

void CheckRegionOrAbort(const Region& region, const char* madeBy) {
    const std::string fault = FindRegionFault(region);
    if (fault.empty()) return;
    std::fprintf(stderr, "broken region made by %s: %s\n", madeBy, fault.c_str());
    std::abort();
}

}  // namespace kestrel
