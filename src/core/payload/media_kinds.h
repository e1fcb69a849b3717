#pragma once
// What a member of a show is, by its file extension: the one table that
// kestrel-pack and the show both read, so the packer never packs as a video
// what the show would try as a picture.

#include <string>
#include <string_view>

namespace kestrel {

// ConvertedPicture: a format not every Windows reads (WebP, HEIC/HEIF,
// AVIF), which kestrel-pack turns into JPEG or PNG.
enum class MediaKind { Picture, ConvertedPicture, Video, Flash, Sound, Other };

// The kind of an extension given with its dot, in any letter case.
MediaKind MediaKindOfExtension(std::string_view ext);

// The picture extensions the show reads, as ".bmp .dib ... .wmf".
std::string PictureExtensionList();

}  // namespace kestrel
