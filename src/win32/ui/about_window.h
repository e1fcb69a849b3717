#pragma once
// The About window: the screen saver's name, the author's text and web
// address from the payload, the program's own icon, and a Close button.
// Its captions go through the interface text table.

#include <windows.h>

#include <functional>
#include <string>

#include "payload/format.h"
#include "show/text_table.h"

namespace kestrel::win32 {

// Control ids, for the window's own code and for tests.
inline constexpr int kAboutIconId = 101;    // imgIcon
inline constexpr int kAboutTitleId = 102;   // Title
inline constexpr int kAboutTextId = 103;    // Text (scrolls vertically)
inline constexpr int kAboutLinkId = 104;    // Link
inline constexpr int kAboutCloseId = IDOK;  // btnClose, the default button

// Opens an author's address from the payload with the shell's default
// action in a normal window. Only http://, https:// and mailto: addresses
// are opened (IsOpenableAddress); anything else is ignored, so that a
// payload can never make the shell start a program or open a local file.
void OpenAuthorAddress(HWND owner, const std::string& address);

// Shows the About window modally over `owner` (may be null) and returns when
// it is closed. `texts` is the loaded interface text table.
void ShowAboutWindow(HWND owner, const PayloadStrings& strings, const TextTable& texts);

// The same window, modeless, for tests: the caller pumps messages and
// destroys it. `openAddress` replaces OpenAuthorAddress for the link.
using AddressOpener = std::function<void(HWND owner, const std::string& address)>;
HWND CreateAboutWindow(HWND owner, const PayloadStrings& strings, const TextTable& texts,
                       AddressOpener openAddress = OpenAuthorAddress);

}  // namespace kestrel::win32
