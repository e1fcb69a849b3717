#pragma once
// The small types the moving pieces of the effect families are built from:
// a piece's x and y, or its width and height, travel together, so that
// swapping them cannot compile.

namespace kestrel {

// A position, or a move per step, in fractional pixels.
struct Vec {
    double x = 0;
    double y = 0;

    constexpr Vec& operator+=(const Vec& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr bool operator==(const Vec&) const = default;
};

// A width and height in whole pixels that may be negative: a piece with a
// negative width reaches left of its position, one with a negative height
// above it.
struct SignedSize {
    int width = 0;
    int height = 0;
};

}  // namespace kestrel
