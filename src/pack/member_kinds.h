#pragma once
// Which files a show can use, by extension.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::pack {

// ConvertedPicture: a format not every Windows reads (WebP, HEIC/HEIF,
// AVIF), which kestrel-pack turns into JPEG or PNG when it can.
enum class MediaKind { Picture, ConvertedPicture, Video, Flash, Sound, Other };

// Compared without regard to letter case; `ext` has its dot.
MediaKind KindOfExtension(std::string_view ext);

// The picture extensions the show reads, as ".bmp .dib ... .wmf".
std::string PictureExtensionList();

// The text in small ASCII letters.
std::string Lower(std::string_view text);

// The extension of a file name with its dot, as the name has it ("" when none).
std::string ExtensionOf(std::string_view fileName);

// The mask Format for an extension: .bmp 0, .png 1, .gif 2.
std::optional<uint8_t> MaskFormatOf(std::string_view ext);

}  // namespace kestrel::pack
