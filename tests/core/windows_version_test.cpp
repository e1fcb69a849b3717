/*
 * Checks WindowsGeneration against a table of platform id, major and minor version and service
 * pack text with expected numbers. Some cases give -1: 9x 4.50, NT 5.2, NT 10.0, platform id 0 and
 * an absent version. On 9x 4.10, " A " gives 2 while "A" and "" give 1.
 */
#include <gtest/gtest.h>

#include "platform/windows_version.h"

namespace kestrel {
namespace {

TEST(WindowsGeneration, ClassifiesEveryKnownVersion) {
    constexpr uint32_t k9x = OsVersion::kPlatformWindows9x, kNt = OsVersion::kPlatformNt;
    struct Case {
        OsVersion version;
        int expected;
    };
    const Case cases[] = {
        {{k9x, 4, 0, ""}, 0},
        {{k9x, 4, 0, " C"}, 0},
        {{k9x, 4, 10, ""}, 1},
        {{k9x, 4, 10, " A "}, 2},
        {{k9x, 4, 10, "A"}, 1},
        {{k9x, 4, 90, ""}, 3},
        {{k9x, 4, 50, ""}, -1},
        {{kNt, 3, 51, ""}, 4},
        {{kNt, 4, 0, "Service Pack 6"}, 4},
        {{kNt, 5, 0, ""}, 5},
        {{kNt, 5, 1, "Service Pack 3"}, 6},
        {{kNt, 5, 2, ""}, -1},
        {{kNt, 6, 0, ""}, 7},
        {{kNt, 6, 3, ""}, 7},
        {{kNt, 10, 0, ""}, -1},
        {{0, 3, 10, ""}, -1},
    };
    for (const Case& c : cases) {
        // The streamed fields name the failing case, since the loop alone would not show which row
        // broke.
        EXPECT_EQ(WindowsGeneration(c.version), c.expected) << c.version.platformId << " " << c.version.major << "."
                                                            << c.version.minor << " '" << c.version.servicePack << "'";
    }
    EXPECT_EQ(WindowsGeneration(std::nullopt), -1);
}

}  // namespace
}  // namespace kestrel
