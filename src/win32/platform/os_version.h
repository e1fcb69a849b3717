#pragma once
// The running system's version as the version query reports it. The
// program's manifest declares the systems it supports, so the query answers
// with the true version instead of a compatibility one.

#include <optional>

#include "platform/windows_version.h"

namespace kestrel::win32 {

// Nothing when the query fails.
std::optional<OsVersion> QueryOsVersion();

}  // namespace kestrel::win32
