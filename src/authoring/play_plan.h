#pragma once
// "Play from here": the show as it is being edited, changed so that it
// starts with a chosen item and can always be ended with Escape. The show's
// own order goes on from there.

#include <cstddef>

#include "show_plan.h"

namespace kestrel::authoring {

// The show starting at item `first` (counted in `show`), with Escape ending
// it whatever the show's exit rules say. Sequential order goes on from
// `first` and wraps around; random and shuffle order show `first`, then
// choose among all the items as the show does. An item the show plays once
// at the start is left out when the show starts elsewhere. The members keep
// their keys, so that a message names the item where the list shows it.
// Throws std::out_of_range when `first` is not an item of the show.
ShowPlan PlanStartingAt(const ShowPlan& show, size_t first);

}  // namespace kestrel::authoring
