#pragma once
// The run-mode entry of the runtime: reads the payload appended to the
// program's own file and runs what it describes.

#include <filesystem>
#include <optional>
#include <string>

#include "payload/reader.h"

namespace kestrel::win32 {

// The process's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPayloadFailure = 1;

// Reads the whole payload of `path`. On failure returns nothing; `title` is
// then the application title the failure is shown under: the default title,
// or SaverName once the strings had been read.
std::optional<Payload> ReadOwnPayload(const std::filesystem::path& path, std::string& title);

// Runs the program; returns the process exit code.
int RunApplication();

}  // namespace kestrel::win32
