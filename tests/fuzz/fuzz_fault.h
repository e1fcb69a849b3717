#pragma once
// How a fuzz target reports a broken rule: a message on stderr and abort(),
// which libFuzzer records as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kestrel::testing {

[[noreturn]] inline void FuzzFault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

}  // namespace kestrel::testing
