/*
 * Builds an extended dialog template in a growing vector of 16-bit words. The constructor writes
 * the header, with a zero item count, and the font. Each add appends one item record and
 * increments that count in place. get() returns the start of the vector, so a pointer taken before
 * a later add may no longer be valid after it.
 */
#include "win32/gdi/dialog_template.h"

namespace kestrel::win32 {

namespace {

constexpr WORD kPointSize = 8;
constexpr wchar_t kFontFace[] = L"MS Shell Dlg";

}  // namespace

// The extended template layout (DLGTEMPLATEEX and DLGITEMTEMPLATEEX): the
// header, the font, then one DWORD-aligned record per control.
DialogTemplate::DialogTemplate(DWORD style, DWORD exStyle, int width, int height, std::wstring_view title) {
    word(1);       // dlgVer
    word(0xFFFF);  // signature
    dword(0);      // helpID
    dword(exStyle);
    dword(style | DS_SHELLFONT);
    // Keeps the index of the count word so item() can bump it as records are added.
    countAt_ = bytes_.size();
    word(0);  // cDlgItems, counted by add()
    word(0);  // x
    word(0);  // y
    // Sizes are narrowed to 16 bits, as the template format stores them.
    word(static_cast<WORD>(width));
    word(static_cast<WORD>(height));
    word(0);  // no menu
    word(0);  // the standard dialog class
    // The title is followed by the font fields, which the template must carry when DS_SHELLFONT is
    // set.
    text(title);
    word(kPointSize);
    word(FW_NORMAL);
    // The low byte is the italic flag and the high byte is the character set.
    word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    text(kFontFace);
}

void DialogTemplate::item(int id, DWORD style, DWORD exStyle, int x, int y, int width, int height) {
    // An even word count puts the record on a 4-byte offset from the start, which item records
    // require.
    align();
    dword(0);  // helpID
    dword(exStyle);
    dword(style | WS_CHILD | WS_VISIBLE);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(width));
    word(static_cast<WORD>(height));
    dword(static_cast<DWORD>(id));
    // The count lives in one word of the header, so it holds at most 65535 items.
    ++bytes_[countAt_];
}

void DialogTemplate::add(DialogClass kind, int id, DWORD style, int x, int y, int width, int height,
                         std::wstring_view caption, DWORD exStyle) {
    item(id, style, exStyle, x, y, width, height);
    // 0xFFFF followed by an ordinal names a predefined class instead of a class string.
    word(0xFFFF);
    word(static_cast<WORD>(kind));
    text(caption);
    word(0);  // no creation data
}

void DialogTemplate::add(std::wstring_view className, int id, DWORD style, int x, int y, int width, int height,
                         std::wstring_view caption, DWORD exStyle) {
    item(id, style, exStyle, x, y, width, height);
    text(className);
    text(caption);
    // A zero-length creation-data field ends the record.
    word(0);
}

void DialogTemplate::word(WORD value) { bytes_.push_back(value); }

// The low half is written first, matching a little-endian DWORD's layout.
void DialogTemplate::dword(DWORD value) {
    word(LOWORD(value));
    word(HIWORD(value));
}

// Writes UTF-16 units followed by a terminator, so an empty view becomes a single 0 word.
void DialogTemplate::text(std::wstring_view value) {
    for (wchar_t c : value) word(static_cast<WORD>(c));
    word(0);
}

void DialogTemplate::align() {
    if (bytes_.size() % 2 != 0) word(0);
}

}  // namespace kestrel::win32
