#pragma once
// Kestrel Studio's Show settings window: the show's defaults on pages that
// mirror the runtime's configuration box, and what only the author sets
// (texts, pictures, background, masks, enter sounds, the box's hidden
// pages). It edits a copy of the show; OK gives the copy back for the
// project to take as one change, Cancel nothing.

#include <windows.h>

#include <optional>
#include <vector>

#include "show_plan.h"

namespace kestrel::studio {

// Shows the window over `owner`, which is disabled meanwhile, until the
// author closes it. The effect preview brings in the first two pictures of
// `selectedItems`, then of the show's items. Returns the edited show after
// OK, nothing after Cancel. Throws std::runtime_error when the window cannot
// be made.
std::optional<authoring::ShowPlan> AskShowSettings(HWND owner, const authoring::ShowPlan& show,
                                                   const std::vector<size_t>& selectedItems);

}  // namespace kestrel::studio
