/*
 * Sorts a member into a kind by its extension and lists the extensions of each kind.
 * MediaKindOfExtension requires a leading dot, lowers the letters once, then tries the picture
 * formats the loader reads, the video table, Flash, sounds and the converted pictures in that
 * order, so the first list that holds the extension decides. VideoEngineOfExtension and
 * ExtensionsOfKind read the same tables, so a kind and its file-dialog list never disagree.
 */
#include "payload/media_kinds.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "platform/picture_loader.h"

namespace kestrel {
namespace {

// Tried last in MediaKindOfExtension, so an extension the picture loader also reads counts as a
// plain Picture and is not converted.
constexpr std::array<std::string_view, 4> kConvertedPictures = {".webp", ".heic", ".heif", ".avif"};
struct VideoFormat {
    std::string_view ext;
    VideoEngine engine;
};
// The order here is the order ExtensionsOfKind gives for Video.
constexpr std::array<VideoFormat, 11> kVideos = {{
    {".avi", VideoEngine::MediaControl},
    {".mpg", VideoEngine::MediaControl},
    {".mpeg", VideoEngine::MediaControl},
    {".wmv", VideoEngine::MediaControl},
    {".asf", VideoEngine::MediaControl},
    {".mp4", VideoEngine::MediaFoundation},
    {".m4v", VideoEngine::MediaFoundation},
    {".mov", VideoEngine::MediaFoundation},
    {".webm", VideoEngine::MediaFoundation},
    {".mkv", VideoEngine::MediaFoundation},
    {".3gp", VideoEngine::MediaFoundation},  // older phones
}};
constexpr std::array<std::string_view, 2> kFlash = {".swf", ".fla"};
constexpr std::array<std::string_view, 5> kSounds = {".wav", ".mp3", ".mid", ".midi", ".wma"};

// A plain comparison with no case folding, so callers pass an already lowered extension.
template <size_t N>
bool OneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

}  // namespace

MediaKind MediaKindOfExtension(std::string_view ext) {
    // Without its dot an extension is Other: "mp4" is Other while ".mp4" is Video.
    if (!ext.starts_with('.')) return MediaKind::Other;
    const std::string lower = AsciiLowered(ext);
    if (PictureFormatForExtension(lower)) return MediaKind::Picture;
    if (VideoEngineOfExtension(lower)) return MediaKind::Video;
    if (OneOf(lower, kFlash)) return MediaKind::Flash;
    if (OneOf(lower, kSounds)) return MediaKind::Sound;
    if (OneOf(lower, kConvertedPictures)) return MediaKind::ConvertedPicture;
    return MediaKind::Other;
}

std::optional<VideoEngine> VideoEngineOfExtension(std::string_view ext) {
    // Lowers on its own, so it can be called directly: ".MP4" gives MediaFoundation.
    const std::string lower = AsciiLowered(ext);
    for (const VideoFormat& format : kVideos)
        if (format.ext == lower) return format.engine;
    return std::nullopt;
}

std::vector<std::string> ExtensionsOfKind(MediaKind kind) {
    std::vector<std::string> list;
    switch (kind) {
        case MediaKind::Picture:
            // The picture table's extensions get their dot put in front here.
            for (const auto& [ext, format] : kPictureExtensions) list.push_back("." + std::string(ext));
            break;
        case MediaKind::ConvertedPicture:
            list.assign(kConvertedPictures.begin(), kConvertedPictures.end());
            break;
        case MediaKind::Video:
            for (const VideoFormat& format : kVideos) list.emplace_back(format.ext);
            break;
        case MediaKind::Flash:
            list.assign(kFlash.begin(), kFlash.end());
            break;
        case MediaKind::Sound:
            list.assign(kSounds.begin(), kSounds.end());
            break;
        case MediaKind::Other:
            break;
    }
    return list;
}

std::string PictureExtensionList() {
    std::string list;
    // Every entry after the first is preceded by a space, so the result starts with a dot and not
    // a space, as in ".bmp .dib".
    for (const auto& [ext, format] : kPictureExtensions) list += (list.empty() ? "." : " .") + std::string(ext);
    return list;
}

}  // namespace kestrel
