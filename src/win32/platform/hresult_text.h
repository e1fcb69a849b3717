#pragma once
// An HRESULT as it is written in error messages: "0x80070002".

#include <windows.h>

#include <cstdio>
#include <string>

namespace kestrel::win32 {

inline std::string HresultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

}  // namespace kestrel::win32
