#pragma once
// The show's source of random numbers. Tests replace it with a scripted one.

namespace kestrel {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // An integer in [0, n); 0 when n is 0 or less.
    virtual int next(int n) = 0;
};

}  // namespace kestrel
