#include "play_plan.h"

#include <stdexcept>
#include <string>

#include "show/sequencing.h"

namespace kestrel::authoring {

ShowPlan PlanStartingAt(const ShowPlan& show, size_t first) {
    const size_t count = show.items.size();
    if (first >= count)
        throw std::out_of_range("item " + std::to_string(first) + " beyond the " + std::to_string(count) + " items");
    ShowPlan played = show;
    played.header.ExitESC = true;

    // The items the show comes back to: all of them, but for one shown only
    // at the start.
    const size_t looped = show.header.FirstItemOnce ? 1 : 0;
    const bool sequential = EffectiveDisplayOrder(show.header.DisplayOrder) == DisplayOrderKind::Sequential;
    // Such a show starts with item 0 already.
    if (first == 0 && (sequential || show.header.FirstItemOnce)) return played;

    played.items.clear();
    if (sequential) {
        // From `first` on, then round to the item before it.
        for (size_t k = 0; k < count; ++k) {
            const size_t i = (first + k) % count;
            if (i >= looped) played.items.push_back(show.items[i]);
        }
        played.header.FirstItemOnce = false;
    } else {
        // A random order starts with item 0 only when it is shown once: the
        // chosen item goes first that way, and all the others (itself too)
        // stay in the choice.
        played.items.push_back(show.items[first]);
        for (size_t i = looped; i < count; ++i) played.items.push_back(show.items[i]);
        played.header.FirstItemOnce = true;
    }
    return played;
}

}  // namespace kestrel::authoring
