#pragma once
// The rounding rules that sizes and colours are computed with.

#include <cmath>
#include <cstdint>

namespace kestrel {

// To the nearest integer, halves to the even neighbour.
inline int64_t RoundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) return static_cast<int64_t>(floor) + 1;
    if (diff < 0.5) return static_cast<int64_t>(floor);
    int64_t f = static_cast<int64_t>(floor);
    return f % 2 == 0 ? f : f + 1;
}

// number × numerator / denominator with a 64-bit product, rounded to the
// nearest integer with halves away from zero; -1 when denominator is 0.
inline int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t p = static_cast<uint64_t>(product < 0 ? -product : product);
    uint64_t d = static_cast<uint64_t>(denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    uint64_t q = (p + d / 2) / d;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q));
}

}  // namespace kestrel
