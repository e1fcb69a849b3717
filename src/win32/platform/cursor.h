#pragma once
// The shared cursor routine: shows or hides the mouse cursor with one system
// call, only when the wanted state differs from the one it last set. The
// system keeps a display counter; alternating calls never move it by more
// than one.

namespace kestrel::win32 {

void setCursorShown(bool show);

}  // namespace kestrel::win32
