#include "win32/platform/cursor.h"

#include <windows.h>

namespace kestrel::win32 {
namespace {
// The state last given to the routine; starts false, so the first call that
// hides changes nothing.
bool CursorShown = false;
}  // namespace

void setCursorShown(bool show) {
    if (show == CursorShown) return;
    ShowCursor(show ? TRUE : FALSE);
    CursorShown = show;
}

}  // namespace kestrel::win32
