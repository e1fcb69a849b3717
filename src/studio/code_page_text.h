#pragma once
// The show's texts are stored in the Windows-1252 code page; the studio's
// text boxes hold UTF-16. These convert between them and say why a typed
// text cannot be stored.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel::studio {

// A stored text as a text box shows it.
std::wstring ShowText(std::string_view ansi);

// A text box's text in the code page; nothing (and a message in `problem`)
// when a letter has no place in it or it is longer than `maxBytes`.
std::optional<std::string> CodePageText(const std::wstring& text, size_t maxBytes, std::wstring& problem);

}  // namespace kestrel::studio
