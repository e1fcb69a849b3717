/*
 * Converts between the setting fields and what the configuration box's controls show. Reading and
 * storing both walk kSettingsTable and route each entry by its control name: to the effect list,
 * to the size or order radios, or to a member found by FlagControl or NumberControl. Storing
 * writes through StoreNumber into whichever header or extras member the entry's field pointer
 * names. In both directions, a control name with no member throws logic_error. The handlers adjust
 * one state in place, and TransitionPreview drives the effects page's previews from its timer and
 * the shared transition flags.
 */
#include "show/config_box.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "base/ascii.h"

namespace kestrel {
namespace {

constexpr std::string_view kHttpPrefix = "http://";

// The box's member that shows a flag or number setting, by the control the
// settings table names; nullptr for the controls with a rule of their own
// (the radio groups and the effect list).
bool* FlagControl(ConfigBoxState& s, std::string_view control) {
    if (control == "cbDesktop") return &s.desktop;
    if (control == "cbLoop") return &s.loop;
    if (control == "cbMute") return &s.mute;
    if (control == "cbShuffle") return &s.shuffle;
    if (control == "cbPlayOneRandom") return &s.playOneRandom;
    // exits is indexed by ExitBox's value, so the enum's order must match the array's.
    if (control == "cbExitMouseMove") return &s.exits[static_cast<size_t>(ExitBox::MouseMove)];
    if (control == "cbExitMouseButton") return &s.exits[static_cast<size_t>(ExitBox::MouseButton)];
    if (control == "cbExitKeyboard") return &s.exits[static_cast<size_t>(ExitBox::Keyboard)];
    if (control == "cbExitEscape") return &s.exits[static_cast<size_t>(ExitBox::Escape)];
    // Only rbPlayMyOwn has a member; the other radio of its pair is its negation.
    if (control == "rbPlayMyOwn") return &s.playMyOwn;
    if (control == "cbDisableDualMonitor") return &s.disableDualMonitor;
    return nullptr;
}

int32_t* NumberControl(ConfigBoxState& s, std::string_view control) {
    if (control == "edSeconds") return &s.seconds;
    if (control == "tbEffectSpeed") return &s.effectSpeed;
    return nullptr;
}

[[noreturn]] void UnknownControl(std::string_view control) {
    throw std::logic_error("the configuration box has no control " + std::string(control));
}

// Writes a control's number into the field its setting overrides.
void StoreNumber(const SettingDescription& setting, int32_t value, PayloadHeader& header, SettingsExtras& extras) {
    // field is a variant of member pointers. Only the three alternatives handled here can take a
    // number; any other alternative is reported as an unknown control.
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, int32_t PayloadHeader::*>) {
                header.*field = value;
            } else if constexpr (std::is_same_v<Field, bool PayloadHeader::*>) {
                header.*field = value != 0;
            } else if constexpr (std::is_same_v<Field, bool SettingsExtras::*>) {
                extras.*field = value != 0;
            } else {
                UnknownControl(setting.control);
            }
        },
        setting.field);
}

}  // namespace

std::vector<bool> SelectionToChecks(std::string_view selection) {
    // Example: the selection bytes 1 and 3 check entries 0 and 2. Byte 0 and bytes above
    // kEffectCount are skipped, and a repeated byte leaves its entry checked.
    std::vector<bool> checks(kEffectCount, false);
    for (char c : selection) {
        const int number = static_cast<unsigned char>(c);
        if (number >= 1 && number <= kEffectCount) checks[static_cast<size_t>(number - 1)] = true;
    }
    return checks;
}

std::string ChecksToSelection(const std::vector<bool>& checks) {
    std::string selection;
    const size_t count = std::min(checks.size(), static_cast<size_t>(kEffectCount));
    for (size_t i = 0; i < count; ++i) {
        // Entry i becomes byte i+1, so passing the result to SelectionToChecks gives back the same
        // checks.
        if (checks[i]) selection += static_cast<char>(i + 1);
    }
    return selection;
}

ConfigBoxLayout PrepareConfigBox(const PayloadHeader& header, const PayloadStrings& strings, size_t monitorCount) {
    ConfigBoxLayout layout;
    layout.pageShown = {!header.HideGeneralTab, !header.HidePositionTab, !header.HideEffectsTab, !header.HideSoundTab,
                        !header.HideBehaviorTab};
    layout.websiteShown = !strings.Website.empty();
    layout.bannerShown = header.BannerPictureSize > 0;
    layout.bannerHandCursor = layout.bannerShown && !strings.BannerLink.empty();
    // Example: the designed height of 381 less the 15-pixel link row is 366 with a banner. Without
    // a banner it is 297 (366 less 69).
    layout.clientHeight = kConfigBoxHeight - kLinkRowHeight - (layout.bannerShown ? 0 : kBannerStripHeight);
    layout.dualMonitorShown = monitorCount > 1;

    // The sound adjustments are decided from the header alone. ConfigBoxStateFromSettings later
    // uses them to force the own playlist.
    layout.sound = ConfigurationStartAdjustments(header);
    return layout;
}

ConfigBoxState ConfigBoxStateFromSettings(const PayloadHeader& header, const PayloadStrings& strings,
                                          const SettingsExtras& extras, const ConfigBoxLayout& layout) {
    ConfigBoxState state;
    for (const SettingDescription& setting : kSettingsTable) {
        if (setting.type == SettingType::Text) {
            // Each Text entry replaces the whole effect list with its selection.
            state.effects = SelectionToChecks(strings.*std::get<std::string PayloadStrings::*>(setting.field));
            continue;
        }
        const int32_t value = ControlValue(setting, header, extras);
        if (setting.control == "gbSize") {
            // The stored code is split into two tags. ChooseSize runs so that positionEnabled
            // matches the size, as a click would leave it.
            const SizeChoice choice = SizeChoiceFromStretch(value);
            ChooseSize(state, choice.sizeTag);
            ChoosePosition(state, choice.positionTag);
        } else if (setting.control == "gbOrder") {
            ChooseOrder(state, OrderRadioIndex(value));
        } else if (bool* flag = FlagControl(state, setting.control)) {
            *flag = value != 0;
        } else if (int32_t* number = NumberControl(state, setting.control)) {
            *number = value;
        } else {
            UnknownControl(setting.control);
        }
    }
    // This runs after the loop, so it overrides whatever rbPlayMyOwn's setting gave.
    if (layout.sound.forceOwnPlaylist) state.playMyOwn = true;
    return state;
}

void StoreConfigBoxState(const ConfigBoxState& state, PayloadHeader& header, PayloadStrings& strings,
                         SettingsExtras& extras) {
    // FlagControl and NumberControl need a non-const state, so members are looked up and read in
    // this copy, which equals state.
    ConfigBoxState view = state;  // the lookups hand out pointers into a state
    for (const SettingDescription& setting : kSettingsTable) {
        if (setting.type == SettingType::Text) {
            strings.*std::get<std::string PayloadStrings::*>(setting.field) = ChecksToSelection(state.effects);
        } else if (setting.control == "gbSize") {
            // The two tags are folded into one code by StretchFromSizeChoice, the counterpart of
            // the SizeChoiceFromStretch used when reading.
            StoreNumber(setting, StretchFromSizeChoice({state.sizeTag, state.positionTag}), header, extras);
        } else if (setting.control == "gbOrder") {
            StoreNumber(setting, state.orderTag, header, extras);
        } else if (const bool* flag = FlagControl(view, setting.control)) {
            StoreNumber(setting, *flag ? 1 : 0, header, extras);
        } else if (const int32_t* number = NumberControl(view, setting.control)) {
            StoreNumber(setting, *number, header, extras);
        } else {
            UnknownControl(setting.control);
        }
    }
}

void ChooseSize(ConfigBoxState& state, int32_t sizeTag) {
    state.sizeTag = sizeTag;
    // Example: kSizeNone (2) and kSizeResizeBig (4) enable the position radios, while 0 and 1
    // disable them. positionTag keeps its last value either way.
    state.positionEnabled = sizeTag == kSizeNone || sizeTag == kSizeResizeBig;
}

void ChoosePosition(ConfigBoxState& state, int32_t positionTag) { state.positionTag = positionTag; }

void ChooseOrder(ConfigBoxState& state, int32_t orderTag) { state.orderTag = orderTag; }

void SelectAllEffects(ConfigBoxState& state) { std::fill(state.effects.begin(), state.effects.end(), true); }

void SelectNoEffects(ConfigBoxState& state) { std::fill(state.effects.begin(), state.effects.end(), false); }

ExitBoxChecks KeepAnExitChecked(ExitBoxChecks checked, ExitBox clicked) {
    // Only an all-false array is changed, so a click that leaves another box checked returns the
    // checks as they came.
    if (std::none_of(checked.begin(), checked.end(), [](bool on) { return on; }))
        checked[static_cast<size_t>(clicked)] = true;
    return checked;
}

std::string WebsiteAddress(std::string_view website) {
    if (StartsWithIgnoringAsciiCase(website, kHttpPrefix)) return std::string(website);
    return std::string(kHttpPrefix) + std::string(website);
}

// ---------------------------------------------------------------------------

TransitionPreview::TransitionPreview(const PreviewContext& context, PreviewWindow& window)
    : context_(context), window_(window) {
    // The interval is set here, but ticking waits for start() to enable the timer.
    context_.timer.setInterval(kPreviewTimerInterval);
    // The handler captures this, so the timer must not tick after this object is gone.
    context_.timer.setOnTimer([this] { tick(); });
}

void TransitionPreview::start() { context_.timer.setEnabled(true); }

void TransitionPreview::requestPreview() {
    // Setting transitionStop asks a running transition to end. The request then waits for a tick
    // that finds transitionRunning false.
    context_.transitionStop = true;
    previewRequested_ = true;
}

void TransitionPreview::tick() {
    if (context_.transitionRunning || !previewRequested_) return;
    const std::optional<int> selected = window_.selectedEffectIndex();
    // Returning before previewRequested_ is cleared keeps the request for later ticks, e.g. until
    // the list has a selection.
    if (!selected || *selected < 0 || *selected >= kEffectCount) return;  // the request stays pending
    previewRequested_ = false;
    // Effect numbers are 1-based, so list index 0 plays effect 1. The samples alternate, starting
    // with the first.
    window_.startPreview(nextBringsSecond_ ? context_.secondPicture : context_.firstPicture, *selected + 1);
    nextBringsSecond_ = !nextBringsSecond_;
}

}  // namespace kestrel
