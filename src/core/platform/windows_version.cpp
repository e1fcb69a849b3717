/*
 * Classifies the version query's answer into the generation codes the header lists. The 9x family
 * is told apart by its minor number under major 4, and the NT family by major and minor. Anything
 * the branches below do not name gives -1.
 */
#include "platform/windows_version.h"

namespace kestrel {

int WindowsGeneration(const std::optional<OsVersion>& version) {
    if (!version) return -1;
    const OsVersion& v = *version;
    if (v.platformId == OsVersion::kPlatformWindows9x) {
        if (v.major != 4) return -1;
        switch (v.minor) {
            case 0:
                return 0;
            // Second edition: the service-pack text reads " A".
            case 10:
                // Example: a 4.10 answer whose service-pack text is " A" has 'A' at index 1 and
                // gives 2. An empty or one-character text gives 1.
                return v.servicePack.size() >= 2 && v.servicePack[1] == 'A' ? 2 : 1;
            case 90:
                return 3;
            default:
                return -1;
        }
    }
    if (v.platformId == OsVersion::kPlatformNt) {
        if (v.major <= 4) return 4;
        if (v.major == 5 && v.minor == 0) return 5;
        if (v.major == 5 && v.minor == 1) return 6;
        if (v.major == 6) return 7;
    }
    return -1;
}

}  // namespace kestrel
