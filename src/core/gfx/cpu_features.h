#pragma once
// Which vector instructions the running processor offers. The build targets
// the x86-64 baseline (SSE2); the AVX2 loops are compiled with a target
// attribute and chosen at run time. Other targets (i686, non-x86) use the
// portable loops only.

#if defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__)
#define KESTREL_GFX_AVX2 1
#endif

#include <atomic>

namespace kestrel {

// Tests turn the AVX2 loops off to check the baseline loops on the same
// machine.
inline std::atomic<bool>& BaselineVectorsOnly() {
    static std::atomic<bool> only{false};
    return only;
}

#if defined(KESTREL_GFX_AVX2)
inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has && !BaselineVectorsOnly().load(std::memory_order_relaxed);
}
#else
inline bool HasAvx2() { return false; }
#endif

}  // namespace kestrel
