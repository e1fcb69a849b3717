#pragma once
// The one message shown when the payload cannot be read.

#include <string_view>

namespace kestrel::win32 {

// Makes the cursor visible and shows the failure message in a modal message
// box with an error icon under `title` (ANSI text). Returns when the user has
// dismissed it.
void ShowPayloadFailure(std::string_view title);

}  // namespace kestrel::win32
