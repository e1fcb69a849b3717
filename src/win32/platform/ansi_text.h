#pragma once
// Conversions between the payload's 8-bit texts (the system's ANSI code
// page) and the wide strings of the W API.

#include <string>
#include <string_view>

namespace kestrel::win32 {

std::wstring AnsiToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace kestrel::win32
