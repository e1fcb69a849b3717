/*
 * Converts the show's Windows-1252 texts to UTF-16 for the controls, and back, going through UTF-8
 * both ways.
 */
#include "studio/code_page_text.h"

#include "ansi_text.h"
#include "win32/platform/ansi_text.h"

namespace kestrel::studio {
using win32::Utf8ToWide;
using win32::WideToUtf8;

std::wstring ShowText(std::string_view ansi) { return Utf8ToWide(authoring::AnsiToUtf8(ansi)); }

// Fails in two stages: first on any character outside the code page, then on the byte length.
// Windows-1252 takes one byte per character, so a 10-letter text is 10 bytes.
std::optional<std::string> CodePageText(const std::wstring& text, size_t maxBytes, std::wstring& problem) {
    std::string utf8 = WideToUtf8(text);
    auto ansi = authoring::Utf8ToAnsi(utf8);
    if (!ansi) {
        problem = L"The text holds a character the Windows-1252 code page cannot show.";
        return std::nullopt;
    }
    if (ansi->size() > maxBytes) {
        problem = L"The text is " + std::to_wstring(ansi->size()) + L" bytes long; the limit is " +
                  std::to_wstring(maxBytes) + L".";
        return std::nullopt;
    }
    return ansi;
}

}  // namespace kestrel::studio
