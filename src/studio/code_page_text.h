#pragma once
// The show's texts (Windows-1252) in the window system's UTF-16, and back.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel::studio {

// A show's text as the controls show it.
std::wstring ShowText(std::string_view ansi);

// A control's text in the code page, at most `maxBytes` long; nothing, and
// the reason in `problem`, when a letter has no place in the code page or
// the text is too long.
std::optional<std::string> CodePageText(const std::wstring& text, size_t maxBytes, std::wstring& problem);

}  // namespace kestrel::studio
