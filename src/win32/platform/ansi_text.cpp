/*
 * Converts between wide strings and 8-bit text in the system ANSI code page or UTF-8. Each
 * direction calls the Windows conversion routine twice: once to learn the length, then to fill a
 * buffer of exactly that length. Empty input, input longer than an int can count, and text the
 * first call cannot convert all give an empty string.
 */
#include "win32/platform/ansi_text.h"

#include <windows.h>

#include <climits>

namespace kestrel::win32 {

namespace {

std::wstring MultiByteToWide(UINT codePage, std::string_view text) {
    // The size is passed explicitly, so no terminating zero is counted or written, and embedded
    // zeros convert like any other character.
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring AnsiToWide(std::string_view text) { return MultiByteToWide(CP_ACP, text); }

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring Utf8ToWide(std::string_view text) { return MultiByteToWide(CP_UTF8, text); }

}  // namespace kestrel::win32
