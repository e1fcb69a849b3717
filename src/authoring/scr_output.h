#pragma once
// Writing a screen saver: the runtime followed by a payload, written to a
// temporary file beside the target and renamed into place only when
// complete, so that a failed build never leaves a half-written file.

#include <filesystem>
#include <optional>

#include "payload/writer.h"

namespace kestrel::authoring {

inline constexpr const char* kRuntimeFileName = "kestrel.scr";

// The runtime to use: `given` when set, else kestrel.scr beside `executable`.
// Throws InputError saying how to give one when neither exists.
std::filesystem::path ResolveRuntime(const std::optional<std::filesystem::path>& given,
                                     const std::optional<std::filesystem::path>& executable);

// Writes runtime + payload to `output`. Throws InputError for a bad runtime
// or target and std::runtime_error for a failed write; in both cases no
// temporary file is left and an existing `output` is untouched.
void WriteScreenSaver(const std::filesystem::path& runtime, const PayloadContent& content,
                      const std::filesystem::path& output);

}  // namespace kestrel::authoring
