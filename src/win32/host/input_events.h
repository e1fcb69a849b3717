#pragma once
// Window messages as the show's input rules see them.

#include <windows.h>

#include "show/input_event.h"

namespace kestrel::win32 {

// The input a queued message stands for; InputKind::Other for a message no
// rule names.
InputEvent InputEventFromMessage(const MSG& message);

}  // namespace kestrel::win32
