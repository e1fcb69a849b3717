#pragma once
// What a change of the monitors (the system's display-change notice) asks
// of the show's windows: the main window follows the primary monitor, the
// windows over monitors that have gone close, and monitors that have come
// are covered. The same rules cover the monitors when the show starts.

#include <cstddef>
#include <optional>
#include <vector>

#include "gfx/rect.h"

namespace kestrel {

struct MonitorChange {
    // The primary monitor's bounds, when they differ from the ones the main
    // window covers.
    std::optional<Rect> primary;
    // Positions in the list of covered monitors whose monitor is gone, in
    // ascending order. A monitor that has become the primary one counts as
    // gone: the main window covers it.
    std::vector<size_t> gone;
    // Monitors besides the primary one that are not covered yet, in the
    // system's order, each once.
    std::vector<Rect> added;

    bool operator==(const MonitorChange&) const = default;
};

// `primary`: what the main window covers; `covered`: the monitors besides it
// that have a window; `monitors`: the system's list now, the primary first
// (virtual-screen pixels). An empty list, or an empty primary monitor, tells
// nothing and changes nothing; empty monitors are never covered, and a
// monitor listed twice (a mirrored display) is covered once.
MonitorChange PlanMonitorChange(const Rect& primary, const std::vector<Rect>& covered,
                                const std::vector<Rect>& monitors);

}  // namespace kestrel
