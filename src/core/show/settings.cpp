/*
 * Reads, writes and shows the show's settings by walking one table whose rows each name a stored
 * value and a member pointer into the header, the strings or the extras. ReadOne, WriteOne and
 * ControlValue visit that pointer, and the matching FieldOf overload reaches the field through a
 * view of the three structures. The field's type then decides the conversion: text as text, flags
 * as 0 or 1, numbers as they are. The key paths come from the saver name, and the last functions
 * translate stored codes to the box's radios and back.
 */
#include "show/settings.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace kestrel {
namespace {

constexpr std::string_view kSettingsRoot = "\\Software\\Glowmere\\";
constexpr std::string_view kPlaylistSubkey = "\\PlayList";

using H = PayloadHeader;
using S = PayloadStrings;
using E = SettingsExtras;

// Only Seconds (1..60) and EffectSpeed (1..10) give a control range; every other row leaves both
// bounds 0, which ControlValue treats as no limit.
const std::array kTable = {
    SettingDescription{"Seconds", SettingType::Number, &H::Seconds, "edSeconds", 1, 60},
    SettingDescription{"Stretch", SettingType::Number, &H::Stretch, "gbSize"},
    SettingDescription{"DisplayOrder", SettingType::Number, &H::DisplayOrder, "gbOrder"},
    SettingDescription{"DesktopStart", SettingType::Flag, &H::DesktopStart, "cbDesktop"},
    SettingDescription{"Loop", SettingType::Flag, &H::Loop, "cbLoop"},
    SettingDescription{"Mute", SettingType::Flag, &H::Mute, "cbMute"},
    SettingDescription{"ShuffleMelody", SettingType::Flag, &H::ShuffleMelody, "cbShuffle"},
    SettingDescription{"Effect", SettingType::Text, &S::Effect, "lbEffects"},
    SettingDescription{"EffectSpeed", SettingType::Number, &H::EffectSpeed, "tbEffectSpeed", 1, 10},
    SettingDescription{"PlayOneRandom", SettingType::Flag, &H::PlayOneRandom, "cbPlayOneRandom"},
    SettingDescription{"ExitMouseMove", SettingType::Flag, &H::ExitMouseMove, "cbExitMouseMove"},
    SettingDescription{"ExitMouseButton", SettingType::Flag, &H::ExitMouseButton, "cbExitMouseButton"},
    SettingDescription{"ExitKeyboard", SettingType::Flag, &H::ExitKeyboard, "cbExitKeyboard"},
    SettingDescription{"ExitESC", SettingType::Flag, &H::ExitESC, "cbExitEscape"},
    SettingDescription{"UseCustomPlaylist", SettingType::Flag, &E::UseCustomPlaylist, "rbPlayMyOwn"},
    SettingDescription{"DisableTwoMonitors", SettingType::Flag, &H::DisableTwoMonitors, "cbDisableDualMonitor"},
};

// The three places a setting can live, resolved per row.
struct SettingsView {
    // References only, so a view is built per call and must not outlive the three structures it
    // points into.
    PayloadHeader& header;
    PayloadStrings& strings;
    SettingsExtras& extras;
};

struct ConstSettingsView {
    const PayloadHeader& header;
    const PayloadStrings& strings;
    const SettingsExtras& extras;
};

// Overload resolution on the member pointer's type picks the structure; with ConstSettingsView the
// returned reference is const, which WriteOne and ControlValue rely on.
template <class View>
auto& FieldOf(View& view, int32_t PayloadHeader::*field) {
    return view.header.*field;
}
template <class View>
auto& FieldOf(View& view, bool PayloadHeader::*field) {
    return view.header.*field;
}
template <class View>
auto& FieldOf(View& view, std::string PayloadStrings::*field) {
    return view.strings.*field;
}
template <class View>
auto& FieldOf(View& view, bool SettingsExtras::*field) {
    return view.extras.*field;
}

// A stored display time below one second would leave the slide timer at 0
// (never firing) or negative; one above kMaxSeconds would overflow its
// period in milliseconds. Everything between is used as stored.
int32_t LimitStoredSeconds(int32_t seconds) { return std::clamp(seconds, int32_t{1}, kMaxSeconds); }

// The branch is chosen at compile time from the field's type; a flag takes any non-zero stored
// number as true, so a stored 5 reads as true. A read that throws propagates to ReadSettings.
void ReadOne(const StoreKey& key, const SettingDescription& setting, SettingsView view) {
    std::visit(
        [&](auto field) {
            auto& target = FieldOf(view, field);
            using Target = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<Target, std::string>) {
                target = key.readText(setting.name);
            } else if constexpr (std::is_same_v<Target, bool>) {
                target = key.readNumber(setting.name) != 0;
            } else {
                int32_t value = key.readNumber(setting.name);
                // Seconds is the only number limited on reading: a stored 0 becomes 1, a stored
                // 3000000 becomes 2147483.
                if (field == &PayloadHeader::Seconds) value = LimitStoredSeconds(value);
                target = value;
            }
        },
        setting.field);
}

void WriteOne(StoreKey& key, const SettingDescription& setting, ConstSettingsView view) {
    std::visit(
        [&](auto field) {
            const auto& source = FieldOf(view, field);
            using Source = std::remove_cvref_t<decltype(source)>;
            if constexpr (std::is_same_v<Source, std::string>) {
                key.writeText(setting.name, source);
            } else if constexpr (std::is_same_v<Source, bool>) {
                // A flag is written back as 0 or 1 whatever number was read, so a stored 5 is
                // saved as 1.
                key.writeNumber(setting.name, source ? 1 : 0);
            } else {
                key.writeNumber(setting.name, source);
            }
        },
        setting.field);
}

}  // namespace

const std::span<const SettingDescription> kSettingsTable{kTable};

std::optional<std::string> SettingsKeyPath(std::string_view saverName) {
    // The set is built with an explicit length of 2 because a plain string literal would end at
    // its zero byte and search for the backslash alone.
    if (saverName.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return std::nullopt;
    return std::string(kSettingsRoot) + std::string(saverName);
}

std::optional<std::string> PlaylistKeyPath(std::string_view saverName) {
    std::optional<std::string> path = SettingsKeyPath(saverName);
    if (!path) return std::nullopt;
    // The unnamed show's key ends in its separator already.
    if (path->ends_with('\\')) path->pop_back();
    return *path + std::string(kPlaylistSubkey);
}

SettingsExtras ReadSettings(KeyValueStore& store, PayloadHeader& header, PayloadStrings& strings) {
    SettingsExtras extras;
    const std::optional<std::string> path = SettingsKeyPath(strings.SaverName);
    // The key is only opened, never created: reading a show with no stored settings leaves the
    // store unchanged and returns default extras.
    const std::unique_ptr<StoreKey> key = path ? store.openKey(*path) : nullptr;
    if (!key) return extras;

    // Merged into copies so that a failing value leaves the caller's state
    // as it was.
    PayloadHeader mergedHeader = header;
    PayloadStrings mergedStrings = strings;
    for (const SettingDescription& setting : kSettingsTable) {
        // Only present values are read, so an absent one keeps the payload's value; extras is
        // local, so a throw leaves it unseen by the caller too.
        if (key->valueExists(setting.name)) ReadOne(*key, setting, {mergedHeader, mergedStrings, extras});
    }
    header = std::move(mergedHeader);
    strings = std::move(mergedStrings);
    return extras;
}

bool HasStoredSettings(KeyValueStore& store, std::string_view saverName) {
    const std::optional<std::string> path = SettingsKeyPath(saverName);
    const std::unique_ptr<StoreKey> key = path ? store.openKey(*path) : nullptr;
    if (!key) return false;
    return std::any_of(kSettingsTable.begin(), kSettingsTable.end(),
                       [&](const SettingDescription& setting) { return key->valueExists(setting.name); });
}

bool WriteSettings(KeyValueStore& store, const PayloadHeader& header, const PayloadStrings& strings,
                   const SettingsExtras& extras) {
    const std::optional<std::string> path = SettingsKeyPath(strings.SaverName);
    const std::unique_ptr<StoreKey> key = path ? store.createKey(*path) : nullptr;
    if (!key) return false;
    // Every row is written, including values still equal to the payload's, so afterwards
    // HasStoredSettings reports true.
    for (const SettingDescription& setting : kSettingsTable) WriteOne(*key, setting, {header, strings, extras});
    return true;
}

int32_t ControlValue(const SettingDescription& setting, const PayloadHeader& header, const SettingsExtras& extras) {
    // Empty strings suffice: a Text field matches neither branch below and leaves the value at 0.
    const PayloadStrings noStrings;
    const ConstSettingsView view{header, noStrings, extras};
    int32_t value = 0;
    std::visit(
        [&](auto field) {
            const auto& source = FieldOf(view, field);
            using Source = std::remove_cvref_t<decltype(source)>;
            if constexpr (std::is_same_v<Source, bool>) {
                value = source ? 1 : 0;
            } else if constexpr (std::is_same_v<Source, int32_t>) {
                value = source;
            }
        },
        setting.field);
    // Example: a stored Seconds of 90 shows as 60, an EffectSpeed of 0 as 1; rows with equal
    // bounds pass unchanged.
    if (setting.controlMin < setting.controlMax) value = std::clamp(value, setting.controlMin, setting.controlMax);
    return value;
}

SizeChoice SizeChoiceFromStretch(int32_t stretch) {
    // Indexed by the sizing code.
    constexpr std::array<SizeChoice, 6> kChoices = {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {4, 0}, {4, 1}}};
    if (stretch < 0 || stretch >= static_cast<int32_t>(kChoices.size())) return {};
    return kChoices[static_cast<size_t>(stretch)];
}

int32_t StretchFromSizeChoice(SizeChoice choice) {
    // The inverse of the table above: (2,1) gives 3, (4,1) gives 5, and (1,1) gives 1 because
    // stretch ignores the position.
    const bool allowsPosition = choice.sizeTag == 2 || choice.sizeTag == 4;
    return choice.sizeTag + (allowsPosition ? choice.positionTag : 0);
}

// Example: a hand-stored 7 checks the sequential radio, index 0.
int32_t OrderRadioIndex(int32_t displayOrder) { return displayOrder == 1 || displayOrder == 2 ? displayOrder : 0; }

}  // namespace kestrel
