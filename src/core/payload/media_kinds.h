#pragma once
// What a member of a show is, by its file extension: the one table that
// kestrel-pack and the show both read, so the packer never packs as a video
// what the show would try as a picture.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// ConvertedPicture: a format not every Windows reads (WebP, HEIC/HEIF,
// AVIF), which kestrel-pack turns into JPEG or PNG.
enum class MediaKind { Picture, ConvertedPicture, Video, Flash, Sound, Other };

// The kind of an extension given with its dot, in any letter case.
MediaKind MediaKindOfExtension(std::string_view ext);

// What plays a video on Windows. The media control interface plays the
// classic formats (AVI, MPEG, WMV, ASF) on every Windows; the containers of
// today's cameras, phones and the web (MP4, MOV, WebM, MKV) play only
// through Media Foundation's media engine, which Windows 8 and later have,
// and each of their codecs only where the system has its decoder.
enum class VideoEngine { MediaControl, MediaFoundation };

// The engine for a video extension (with its dot, any letter case); none
// for an extension that is not a video.
std::optional<VideoEngine> VideoEngineOfExtension(std::string_view ext);

// Every extension of one kind, with its dot and in lower case, in the
// table's order: what a file dialog offers for that kind. Other has none.
std::vector<std::string> ExtensionsOfKind(MediaKind kind);

// The picture extensions the show reads, as ".bmp .dib ... .wmf".
std::string PictureExtensionList();

}  // namespace kestrel
