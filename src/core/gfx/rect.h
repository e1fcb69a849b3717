#pragma once
// Points and rectangles in pixels. A rectangle is (left, top, right, bottom),
// right and bottom exclusive; the empty rectangle is (0, 0, 0, 0).

#include <algorithm>

namespace kestrel {

struct Point {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr Rect offsetBy(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool operator==(const Rect&) const = default;

    static constexpr Rect FromSize(int width, int height) { return {0, 0, width, height}; }
};

// The common part of two rectangles; (0, 0, 0, 0) when they do not meet.
constexpr Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

}  // namespace kestrel
