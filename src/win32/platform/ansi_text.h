#pragma once
// Conversions between the wide strings of the W API and the 8-bit texts:
// the payload's (the system's ANSI code page) and UTF-8 (messages, the
// authoring tools' texts).

#include <string>
#include <string_view>

namespace kestrel::win32 {

std::wstring AnsiToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace kestrel::win32
