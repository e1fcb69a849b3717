#pragma once
// What the configuration box's controls share: their identifiers, the
// scaling of designed pixels (at 96 dots per inch) for the window's DPI, and
// the dialog font.

#include <windows.h>

namespace kestrel::win32 {

// Identifiers of the controls on the box itself.
inline constexpr int kIdTabs = 10;
inline constexpr int kIdAbout = 11;
inline constexpr int kIdWebsite = 12;
inline constexpr int kIdBanner = 13;
// Close is the box's default and cancel button: Enter and Escape press it.
inline constexpr int kIdClose = IDCANCEL;
// The page controls are numbered from here in tab order.
inline constexpr int kFirstPageControlId = 100;

inline int Scale(int designed, int dpi) { return MulDiv(designed, dpi, 96); }

// The system's message font for `dpi`; the caller deletes it. Nothing when
// the system cannot make one (the controls then keep their default font).
HFONT CreateDialogFont(int dpi);

}  // namespace kestrel::win32
