// libFuzzer target for the payload reader and member extraction. The input is
// a whole runtime file: it is written to a scratch file, read as the show
// reads its own file, and every member the header and tables describe is
// extracted. A reader error other than PayloadError, a throwing extraction or
// an extracted file larger than its member's Size aborts the run; the
// sanitizers catch the rest.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target payload_fuzz payload_fuzz_seeds
//   build/fuzz/tests/fuzz/payload_fuzz_seeds build/fuzz/corpus/payload
//   build/fuzz/tests/fuzz/payload_fuzz -max_total_time=60 -max_len=32768 build/fuzz/corpus/payload

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/payload_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kestrel::testing::ScratchDir scratch("kestrel-fuzz");
    static const std::filesystem::path input = scratch.path() / "input.scr";

    if (!kestrel::testing::WriteWholeFile(input, data, size)) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        std::abort();
    }
    auto outcome = kestrel::testing::ProbePayloadFile(input, scratch.path(), /*extract=*/true);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "payload fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
