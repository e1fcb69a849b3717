#pragma once
// Text between the window system's UTF-16 and the UTF-8 and Windows-1252
// texts of shows and messages.

#include <string>
#include <string_view>

namespace kestrel::studio {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace kestrel::studio
