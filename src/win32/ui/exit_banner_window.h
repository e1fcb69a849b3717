#pragma once
// The exit banner's window: the author's closing picture in a borderless
// window with a small close mark in its top right corner. A click on the
// picture closes it (and opens the author's address, see ExitBanner); so do
// the close mark, Escape and Alt+F4.

#include <windows.h>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"
#include "payload/format.h"
#include "show/exit_banner.h"

namespace kestrel::win32 {

// Shows the payload's exit banner, modally, and returns when it is closed:
// once per process, never in the preview, and only when the payload has one
// (ExitBannerPackedSize > 0). Every error is swallowed. The show calls it
// when it ends, after its window has been hidden.
void displayExitBanner(const PayloadHeader& header, const PayloadStrings& strings, bool previewActive);

// The window alone: shows `picture` at `bounds` (screen pixels) modally and
// returns how it was closed. `handCursor`: the picture is a link. Throws
// std::runtime_error when the window cannot be made.
ExitBannerClose ShowExitBannerWindow(const Bitmap32& picture, const Rect& bounds, bool handCursor);

// Where the close mark lies in a banner `width` pixels wide at `dpi`:
// 21 × 21 pixels at 96 DPI, 8 from the top and 9 from the right edge.
RECT ExitBannerCloseMark(int width, int dpi);

}  // namespace kestrel::win32
