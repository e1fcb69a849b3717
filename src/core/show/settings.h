#pragma once
// The user's settings: the author's defaults in the payload, overridden per
// user and per screen saver by values in the key-value store under
// "\Software\Glowmere\" + SaverName.
//
// Every setting is described once, in kSettingsTable: its stored name and
// type, the field it overrides, and the configuration-box control that shows
// it. Reading, applying to the box and writing back all walk that table.
// After ReadSettings the effective values are the header's setting fields,
// the string Effect and SettingsExtras::UseCustomPlaylist.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "payload/format.h"
#include "platform/key_value_store.h"

namespace kestrel {

// The settings with no field in the payload.
struct SettingsExtras {
    bool UseCustomPlaylist = false;  // absent: the built-in playlist
    bool operator==(const SettingsExtras&) const = default;
};

enum class SettingType {
    Number,  // a 32-bit number
    Flag,    // stored as a number, 0 or 1; any non-zero number reads as true
    Text,
};

// The field a setting overrides.
using SettingField = std::variant<int32_t PayloadHeader::*, bool PayloadHeader::*, std::string PayloadStrings::*,
                                  bool SettingsExtras::*>;

struct SettingDescription {
    std::string_view name;  // the stored value's name
    SettingType type;
    SettingField field;        // its default is this field's value in the payload
    std::string_view control;  // the configuration-box control that shows it
    // The range the control can show; a value outside it is shown limited
    // (and saved limited once the box closes). Equal bounds: no limit.
    int32_t controlMin = 0;
    int32_t controlMax = 0;
};

// In reading and writing order.
extern const std::span<const SettingDescription> kSettingsTable;

// A stored display time is limited to this many seconds so that the slide
// timer's period in milliseconds fits its 32-bit interval.
inline constexpr int32_t kMaxSeconds = 2147483;

// The key of a screen saver's settings, and the subkey of its own playlist.
// A show without a name keeps its settings in "\Software\Glowmere\" itself
// and its playlist in "\Software\Glowmere\PlayList". Nothing is lost by
// sharing: the other shows' keys there are keys, not values, and a show
// named "PlayList" keeps settings whose names no playlist entry ("item0",
// ...) takes. Nothing when SaverName holds a backslash or a zero byte, which
// would reach into another key: such a show keeps its payload defaults and
// stores nothing.
std::optional<std::string> SettingsKeyPath(std::string_view saverName);
std::optional<std::string> PlaylistKeyPath(std::string_view saverName);

// Merges the stored values into the header, the strings and the extras, in
// table order; an absent key or value keeps its default. Throws StoreError
// when a value has the wrong type, leaving all three untouched; the payload
// read then fails with its one message.
SettingsExtras ReadSettings(KeyValueStore& store, PayloadHeader& header, PayloadStrings& strings);

// Whether the store holds a setting of this show that ReadSettings would
// take over the payload's: a user chose it in the configuration box on this
// computer. Other shows' keys under an unnamed show's key do not count.
bool HasStoredSettings(KeyValueStore& store, std::string_view saverName);

// Writes every setting, in table order, into the key (created when missing).
// Returns false, writing nothing, when the key can be neither opened nor
// created or the show has no key. A refused write throws StoreError.
bool WriteSettings(KeyValueStore& store, const PayloadHeader& header, const PayloadStrings& strings,
                   const SettingsExtras& extras);

// The number a setting's control shows for its effective value (flags as 0
// or 1, numbers limited to the control's range). Not for Text settings.
int32_t ControlValue(const SettingDescription& setting, const PayloadHeader& header, const SettingsExtras& extras);

// The sizing code as the size and position radios show it. The size tag is
// 0 resize, 1 stretch, 2 unchanged size, 4 reduce only when too big; the
// position tag 0 centre, 1 random. A code outside 0..5 shows as designed
// (resize, centre); the show itself still uses the stored code.
struct SizeChoice {
    int32_t sizeTag = 0;
    int32_t positionTag = 0;
    bool operator==(const SizeChoice&) const = default;
};
SizeChoice SizeChoiceFromStretch(int32_t stretch);
// The sizing code the box saves: the position counts only for the two sizes
// that allow a position (unchanged and reduce when too big).
int32_t StretchFromSizeChoice(SizeChoice choice);

// The order radio index a DisplayOrder checks: 1 random, 2 shuffle, any other
// value sequential (0).
int32_t OrderRadioIndex(int32_t displayOrder);

}  // namespace kestrel
