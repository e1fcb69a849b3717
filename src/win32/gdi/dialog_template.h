#pragma once
// In-memory dialog templates, so that our small windows are real dialogs:
// the system's modal loop, Tab and arrow-key navigation, Enter for the
// default button and Escape for Cancel, the shell's dialog font, and sizes
// in dialog units that follow the font and the monitor's DPI.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::win32 {

// Predefined control classes, as the template names them by ordinal.
enum class DialogClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ListBox = 0x0083 };

class DialogTemplate {
public:
    // A dialog of `width` × `height` dialog units in the shell's dialog font
    // (8 points; DS_SHELLFONT is always added to `style`).
    DialogTemplate(DWORD style, DWORD exStyle, int width, int height, std::wstring_view title);

    // A control of a predefined class.
    void add(DialogClass kind, int id, DWORD style, int x, int y, int width, int height, std::wstring_view text = {},
             DWORD exStyle = 0);
    // A control of a registered class by name (e.g. a SysLink).
    void add(std::wstring_view className, int id, DWORD style, int x, int y, int width, int height,
             std::wstring_view text = {}, DWORD exStyle = 0);

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void item(int id, DWORD style, DWORD exStyle, int x, int y, int width, int height);
    void word(WORD value);
    void dword(DWORD value);
    void text(std::wstring_view value);
    void align();

    std::vector<WORD> bytes_;  // WORDs keep the template's alignment simple
    size_t countAt_ = 0;
};

}  // namespace kestrel::win32
