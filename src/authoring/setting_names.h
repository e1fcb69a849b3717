#pragma once
// The names that settings' codes may be given by, shared by the manifest's
// reader and writer and the command line.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "payload/format.h"
#include "toml_fields.h"

namespace kestrel::authoring {

// The show's on/off settings: their keys in [settings] and the header's
// fields, in the order the manifest lists them.
inline constexpr std::pair<std::string_view, bool PayloadHeader::*> kShowFlags[] = {
    {"loop", &PayloadHeader::Loop},
    {"mute", &PayloadHeader::Mute},
    {"shuffle_melody", &PayloadHeader::ShuffleMelody},
    {"desktop_start", &PayloadHeader::DesktopStart},
    {"first_item_once", &PayloadHeader::FirstItemOnce},
    {"mute_video", &PayloadHeader::MuteVideo},
    {"allow_own_playlist", &PayloadHeader::AllowOwnPlaylist},
    {"play_one_random", &PayloadHeader::PlayOneRandom},
    {"exit_mouse_move", &PayloadHeader::ExitMouseMove},
    {"exit_mouse_button", &PayloadHeader::ExitMouseButton},
    {"exit_keyboard", &PayloadHeader::ExitKeyboard},
    {"exit_esc", &PayloadHeader::ExitESC},
    {"disable_two_monitors", &PayloadHeader::DisableTwoMonitors},
    {"wallpaper_key", &PayloadHeader::WallpaperKey},
    {"presentation_allowed", &PayloadHeader::PresentationAllowed},
};

inline const std::vector<CodeName> kOrderNames = {{"sequential", 0}, {"random", 1}, {"shuffle", 2}};

// Sizing modes; the last one is for items only.
inline const std::vector<CodeName> kSizingNames = {
    {"fit", 0},    {"stretch", 1},       {"original", 2},  {"original_random", 3},
    {"shrink", 4}, {"shrink_random", 5}, {"fit_random", 6}};
inline const std::vector<CodeName> kShowSizingNames(kSizingNames.begin(), kSizingNames.end() - 1);

// Logo and caption positions.
inline const std::vector<CodeName> kPositionNames = {{"top_left", 0},    {"top_right", 1},    {"top_center", 2},
                                                     {"bottom_left", 3}, {"bottom_right", 4}, {"bottom_center", 5},
                                                     {"center", 6}};
inline const std::vector<CodeName> kBackStyleNames = {
    {"horizontal", 1},          {"vertical", 2},          {"ellipses", 3}, {"rectangles", 4},
    {"mirrored_horizontal", 5}, {"mirrored_vertical", 6}, {"fans", 7},     {"diagonal", 8}};
inline const std::vector<CodeName> kPictureModeNames = {{"tile", 0}, {"fit", 1}, {"center", 2}};
// Caption font style bits.
inline const std::vector<CodeName> kFontStyleNames = {{"underline", 1}, {"bold", 2}, {"italic", 4}, {"strikeout", 8}};

inline std::optional<int32_t> CodeOfName(const std::vector<CodeName>& names, std::string_view name) {
    auto match = std::find_if(names.begin(), names.end(), [&](const CodeName& n) { return n.name == name; });
    if (match == names.end()) return std::nullopt;
    return match->code;
}

// "\"sequential\", \"random\" or \"shuffle\"".
inline std::string ListNames(const std::vector<CodeName>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += '"';
        list += names[i].name;
        list += '"';
    }
    return list;
}

}  // namespace kestrel::authoring
