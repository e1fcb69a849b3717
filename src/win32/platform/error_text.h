#pragma once
// Windows' error codes as they are written in error messages: an HRESULT as
// "0x80070002", a system error code as the system's own sentence.

#include <windows.h>

#include <cstdio>
#include <string>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

inline std::string HresultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// The system's message for `code` (GetLastError's), in UTF-8, without its
// closing full stop; "error N" where the system has none.
inline std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return WideToUtf8(message);
}

}  // namespace kestrel::win32
