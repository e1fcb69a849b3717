#pragma once
// The file names of members: their extension and, for masks, the format
// it stands for. What kind of member an extension makes is
// payload/media_kinds.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::authoring {

// The extension of a file name with its dot, as the name has it ("" when none).
std::string ExtensionOf(std::string_view fileName);

// The mask Format for an extension: .bmp 0, .png 1, .gif 2.
std::optional<uint8_t> MaskFormatOf(std::string_view ext);

}  // namespace kestrel::authoring
