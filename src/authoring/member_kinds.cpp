/*
 * Splits the extension off a member's file name and maps a mask's extension, in any ASCII case, to
 * its numeric format.
 */
#include "member_kinds.h"

#include "base/ascii.h"

namespace kestrel::authoring {

std::string ExtensionOf(std::string_view fileName) {
    size_t slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    size_t dot = base.rfind('.');
    // A leading dot, as in ".png", counts as no extension, so it yields "".
    if (dot == std::string_view::npos || dot == 0) return "";
    return std::string(base.substr(dot));
}

std::optional<uint8_t> MaskFormatOf(std::string_view ext) {
    std::string lower = AsciiLowered(ext);
    if (lower == ".bmp") return 0;
    if (lower == ".png") return 1;
    if (lower == ".gif") return 2;
    return std::nullopt;
}

}  // namespace kestrel::authoring
