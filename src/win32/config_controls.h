#pragma once
// The configuration box's controls: where each one sits on its page (in
// pixels at 96 dots per inch, scaled for the window's DPI when placed), what
// kind of native control it is, and the small helpers the box uses to make,
// scale, read and set them.

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"
#include "show/config_box.h"
#include "win32/gdi_handles.h"
#include "win32/window_dpi.h"

namespace kestrel::win32 {

enum class ControlKind {
    Group,       // a group box
    Label,       // static text; an ampersand gives the next control a mnemonic
    FirstRadio,  // the first radio of a group (starts the group)
    Radio,
    Check,
    Button,
    NumberEdit,  // an edit that takes digits, followed by its up-down
    UpDown,
    EffectList,  // a list view with check boxes, one column
    TrackBar,
    Preview,  // the transition preview (made by PreviewPicture)
};

struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    ConfigPage page;
    // Left, top, width, height on the page at 96 DPI.
    int x, y, width, height;
};

// Every control of the five pages, in tab order within each page.
extern const std::span<const ControlSpec> kPageControls;

// The control identifier of a page control (its index plus a base), and back.
int ControlId(std::string_view name);
const ControlSpec* ControlById(int id);

// Identifiers of the controls on the box itself.
inline constexpr int kIdTabs = 10;
inline constexpr int kIdAbout = 11;
inline constexpr int kIdWebsite = 12;
inline constexpr int kIdBanner = 13;
// Close is the box's default and cancel button: Enter and Escape press it.
inline constexpr int kIdClose = IDCANCEL;

inline int Scale(int designed, int dpi) { return MulDiv(designed, dpi, 96); }

// The system's message font for `dpi`; the caller deletes it. Nothing when
// the system cannot make one (the controls then keep their default font).
HFONT CreateDialogFont(int dpi);

bool IsChecked(HWND control);
void SetChecked(HWND control, bool checked);
std::wstring WindowText(HWND window);

// The control's class name and styles for its kind.
struct NativeControl {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};
NativeControl NativeControlFor(ControlKind kind);

}  // namespace kestrel::win32
