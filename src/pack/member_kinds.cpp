/*
 * Sorts file extensions into media kinds by matching their lower-cased text against fixed lists,
 * and takes the extension out of a file name. KindOfExtension and MaskFormatOf lower the extension
 * before comparing, so every list entry is lower case with its leading dot. ExtensionOf keeps the
 * case the name has, so its result can be passed to either lookup as it is.
 */
#include "member_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrel::pack {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Each byte goes to std::tolower as unsigned char, because passing a negative char value to it
    // is undefined behaviour.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

namespace {

// Exact, case-sensitive equality between the std::string and each string_view, by linear search;
// callers pass already lowered text.
template <size_t N>
bool OneOf(const std::string& ext, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

constexpr std::array<std::string_view, 15> kPictures = {".bmp",  ".dib",  ".rle", ".jpg", ".jpeg",
                                                        ".jpe",  ".jfif", ".png", ".gif", ".tif",
                                                        ".tiff", ".fax",  ".ico", ".emf", ".wmf"};
constexpr std::array<std::string_view, 4> kConvertedPictures = {".webp", ".heic", ".heif", ".avif"};
constexpr std::array<std::string_view, 5> kVideos = {".avi", ".mpg", ".mpeg", ".wmv", ".asf"};
constexpr std::array<std::string_view, 2> kFlash = {".swf", ".fla"};
constexpr std::array<std::string_view, 5> kSounds = {".wav", ".mp3", ".mid", ".midi", ".wma"};

}  // namespace

MediaKind KindOfExtension(std::string_view ext) {
    std::string lower = Lower(ext);
    // The lists share no entry, so the order of these tests never changes the result. Anything
    // unlisted, including an extension without its dot, is Other.
    if (OneOf(lower, kPictures)) return MediaKind::Picture;
    if (OneOf(lower, kVideos)) return MediaKind::Video;
    if (OneOf(lower, kFlash)) return MediaKind::Flash;
    if (OneOf(lower, kSounds)) return MediaKind::Sound;
    if (OneOf(lower, kConvertedPictures)) return MediaKind::ConvertedPicture;
    return MediaKind::Other;
}

std::string PictureExtensionList() {
    std::string list;
    // A space goes before every entry but the first, so there is no leading or trailing space.
    for (auto ext : kPictures) list += (list.empty() ? "" : " ") + std::string(ext);
    return list;
}

// Example: "C:\\a.b\\photo.JPG" gives base "photo.JPG" and returns ".JPG"; "dir.x/readme" returns
// "" because the dot lies in the folder, not the base; "name." returns ".".
std::string ExtensionOf(std::string_view fileName) {
    size_t slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    size_t dot = base.rfind('.');
    // A base whose only dot is its first character, as ".profile", counts as having no extension.
    if (dot == std::string_view::npos || dot == 0) return "";
    return std::string(base.substr(dot));
}

std::optional<uint8_t> MaskFormatOf(std::string_view ext) {
    std::string lower = Lower(ext);
    // Compared after lowering, so ".PNG" gives 1 as well; any other extension gives nothing.
    if (lower == ".bmp") return 0;
    if (lower == ".png") return 1;
    if (lower == ".gif") return 2;
    return std::nullopt;
}

}  // namespace kestrel::pack
