/*
 * Compares what the show's windows cover with the system's current monitor list, whose first entry
 * is the new primary. Covered positions whose rectangle is no other listed monitor are reported
 * gone, and each listed non-empty monitor that is neither kept nor already added is added once.
 */
#include "show/monitor_change.h"

#include <algorithm>

namespace kestrel {

MonitorChange PlanMonitorChange(const Rect& primary, const std::vector<Rect>& covered,
                                const std::vector<Rect>& monitors) {
    MonitorChange change;
    if (monitors.empty() || monitors.front().isEmpty()) return change;
    const Rect& newPrimary = monitors.front();
    if (newPrimary != primary) change.primary = newPrimary;

    auto isOther = [&](const Rect& bounds) {
        // Searching from the second entry and excluding the new primary makes a window over the
        // primary count as gone.
        return bounds != newPrimary && std::find(monitors.begin() + 1, monitors.end(), bounds) != monitors.end();
    };
    std::vector<Rect> kept;
    for (size_t i = 0; i < covered.size(); ++i) {
        if (isOther(covered[i]))
            kept.push_back(covered[i]);
        else
            change.gone.push_back(i);
    }
    for (size_t i = 1; i < monitors.size(); ++i) {
        const Rect& monitor = monitors[i];
        if (monitor.isEmpty() || monitor == newPrimary) continue;
        if (std::find(kept.begin(), kept.end(), monitor) != kept.end()) continue;
        if (std::find(change.added.begin(), change.added.end(), monitor) != change.added.end()) continue;
        change.added.push_back(monitor);
    }
    return change;
}

}  // namespace kestrel
