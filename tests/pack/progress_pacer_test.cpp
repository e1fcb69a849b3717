// A worker's progress reaches the window a few times a second, and always
// its first and last counts, so that the bar starts and ends where it should.

#include "progress_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kestrel::authoring {
namespace {

using namespace std::chrono_literals;

TEST(ProgressPacerTest, TellsTheFirstAndLastCountsAndOneAnIntervalBetween) {
    ProgressPacer pacer(100ms);
    const ProgressPacer::Clock::time_point start{};
    struct Count {
        std::chrono::milliseconds at;
        size_t done;
        bool told;
    };
    const Count counts[] = {
        {0ms, 1, true},     // the first, whenever it comes
        {50ms, 2, false},   // within the interval
        {99ms, 3, false},   // still within it
        {100ms, 4, true},   // an interval after the last one told
        {150ms, 5, false},  // within the next
        {160ms, 6, true},   // the last, however soon
    };
    for (const Count& count : counts) {
        SCOPED_TRACE(count.done);
        EXPECT_EQ(pacer.due(count.done, 6, start + count.at), count.told);
    }
}

}  // namespace
}  // namespace kestrel::authoring
