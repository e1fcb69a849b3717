/*
 * Converts the ANSI title and the payload failure text to wide strings and shows them in a
 * foreground error box.
 */
#include "win32/host/payload_failure.h"

#include <windows.h>

#include "payload/reader.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/cursor.h"

namespace kestrel::win32 {

void ShowPayloadFailure(std::string_view title) {
    // Called before the box, since the show may have hidden the cursor.
    setCursorShown(true);
    const std::wstring caption = AnsiToWide(title);
    const std::wstring text = AnsiToWide(kPayloadFailureMessage);
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kestrel::win32
