#pragma once
// The configuration box without its windows: what it shows for the effective
// settings, what its preparation hides, resizes and disables, the rules of
// its handlers, and what closing it writes back. The Windows box holds one
// ConfigBoxState, passes each click through the handlers below and shows the
// state they leave.
//
// Also here: the effect list's conversions to and from a selection string,
// and the preview timer of the effects page.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/timer.h"
#include "show/lifecycle.h"
#include "show/settings.h"
#include "trans/catalogue.h"

namespace kestrel {

// The box as designed, in pixels at 96 dots per inch.
inline constexpr int kConfigBoxWidth = 513;
inline constexpr int kConfigBoxHeight = 381;
// The banner strip at the top; the box is this much shorter without a banner.
inline constexpr int kBannerStripHeight = 69;
inline constexpr int kBannerWidth = 468;
inline constexpr int kBannerHeight = 60;
// The hidden link label's row, always taken off the box's height.
inline constexpr int kLinkRowHeight = 15;

// The pages, in tab order.
enum class ConfigPage { General, Position, Effects, Sound, Behavior };
inline constexpr size_t kConfigPageCount = 5;

// The four exit check boxes, in the order of ConfigBoxState::exits.
enum class ExitBox { MouseMove, MouseButton, Keyboard, Escape };
using ExitBoxChecks = std::array<bool, 4>;  // indexed by ExitBox

// Sizing radios by their gbSize tag, positions by their gbPosition tag.
inline constexpr int32_t kSizeResize = 0;
inline constexpr int32_t kSizeStretch = 1;
inline constexpr int32_t kSizeNone = 2;
inline constexpr int32_t kSizeResizeBig = 4;

// ---------------------------------------------------------------------------
// The effect list: one check per catalogue entry (kEffectCount of them).

// Checks the entries whose numbers the selection holds. Codes 0 and above
// the catalogue's size name no effect and are skipped.
std::vector<bool> SelectionToChecks(std::string_view selection);
// The numbers of the checked entries, in list order, one byte each. Entries
// beyond the catalogue's size are ignored.
std::string ChecksToSelection(const std::vector<bool>& checks);

// ---------------------------------------------------------------------------
// Preparation: decided once from the payload, before the box is shown.

struct ConfigBoxLayout {
    std::array<bool, kConfigPageCount> pageShown{};
    bool websiteShown = false;
    bool bannerShown = false;
    bool bannerHandCursor = false;  // the banner opens BannerLink when clicked
    int clientWidth = kConfigBoxWidth;
    int clientHeight = kConfigBoxHeight;  // designed pixels
    bool dualMonitorShown = false;        // gbDualMonitor
    // The sound page's playlist controls, as the configuration start changes them.
    ConfigBoxAdjustments sound;
};

ConfigBoxLayout PrepareConfigBox(const PayloadHeader& header, const PayloadStrings& strings, size_t monitorCount);

// ---------------------------------------------------------------------------
// What the controls show.

struct ConfigBoxState {
    int32_t seconds = 5;                                                 // edSeconds, 1..60
    int32_t sizeTag = 0;                                                 // gbSize: the checked size radio
    int32_t positionTag = 0;                                             // gbPosition: 0 centre, 1 random
    bool positionEnabled = false;                                        // gbPosition and its radios
    int32_t orderTag = 0;                                                // gbOrder: 0 sequential, 1 random, 2 shuffle
    bool desktop = false;                                                // cbDesktop
    int32_t effectSpeed = 4;                                             // tbEffectSpeed, 1..10
    std::vector<bool> effects = std::vector<bool>(kEffectCount, false);  // lbEffects
    bool mute = false;
    bool loop = true;
    bool shuffle = false;
    bool playOneRandom = false;
    bool playMyOwn = false;                       // rbPlayMyOwn; rbPlayBuiltIn is the other radio
    ExitBoxChecks exits{true, true, true, true};  // by ExitBox; their rule is KeepAnExitChecked
    bool disableDualMonitor = false;

    bool operator==(const ConfigBoxState&) const = default;
};

// The controls for the effective settings (the header after the stored
// values were merged, the string Effect, the extras), numbers limited to their
// controls' ranges. The size and position handlers have run once. Without
// built-in music the own playlist is checked.
ConfigBoxState ConfigBoxStateFromSettings(const PayloadHeader& header, const PayloadStrings& strings,
                                          const SettingsExtras& extras, const ConfigBoxLayout& layout);

// Writes what the controls show into the setting fields, the way closing the
// box saves them (sizing code from the two tags, the position counting only
// for the sizes that allow one).
void StoreConfigBoxState(const ConfigBoxState& state, PayloadHeader& header, PayloadStrings& strings,
                         SettingsExtras& extras);

// ---------------------------------------------------------------------------
// What the controls' clicks change. Each takes the state after the click
// changed the clicked control.

// One of the four size radios was chosen (the shared rbSizeResizeClick): its
// tag, and the position group enabled exactly for the two sizes that allow a
// position.
void ChooseSize(ConfigBoxState& state, int32_t sizeTag);
// One of the two position radios was chosen.
void ChoosePosition(ConfigBoxState& state, int32_t positionTag);
// One of the three order radios was chosen.
void ChooseOrder(ConfigBoxState& state, int32_t orderTag);
// Select All and Select None of the effect list.
void SelectAllEffects(ConfigBoxState& state);
void SelectNoEffects(ConfigBoxState& state);

// After a click on exit box `clicked` left the boxes as `checked` (the
// shared cbExitKeyboardClick): the boxes as they should be. When the click
// unchecked the last checked one it is checked again, so at least one way to
// end the show always stays on.
ExitBoxChecks KeepAnExitChecked(ExitBoxChecks checked, ExitBox clicked);

// The address the Website button opens: "http://" in front unless the text
// begins with it in any letter case. The caller keeps the result, so the
// prefix is added once.
std::string WebsiteAddress(std::string_view website);

// ---------------------------------------------------------------------------
// The effects page's preview: every tick of its 200 ms timer, a requested
// preview of the list's selected effect starts once no transition runs,
// bringing in the two sample pictures by turns.

inline constexpr int kPreviewTimerInterval = 200;
inline constexpr int kPreviewWidth = 119;
inline constexpr int kPreviewHeight = 95;

class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    // The list's selected entry (its focus, not its check marks), 0-based;
    // nothing when none is selected.
    virtual std::optional<int> selectedEffectIndex() const = 0;
    // Starts the transition to `picture` with `effectNo` on the preview
    // control (frame time 10 ms, 32 steps, no completion handler).
    virtual void startPreview(const Bitmap32& picture, int effectNo) = 0;
};

struct PreviewContext {
    Timer& timer;  // the 200 ms preview timer (tmrPreviewTrans)
    std::atomic<bool>& transitionRunning;
    std::atomic<bool>& transitionStop;
    const Bitmap32& firstPicture;   // ImgPT1
    const Bitmap32& secondPicture;  // ImgPT2
};

class TransitionPreview {
public:
    TransitionPreview(const PreviewContext& context, PreviewWindow& window);

    // The box is set up: the timer starts ticking.
    void start();
    // The list was clicked or its selection moved (lbEffectsClick): any
    // running preview stops, and the next tick that finds no transition
    // running plays the selected effect.
    void requestPreview();
    // The preview timer's tick (tmrPreviewTransTimer).
    void tick();

    // A preview was asked for and has not started yet.
    bool previewRequested() const { return previewRequested_; }
    // The next preview brings in the second sample (the one after it the first).
    bool nextBringsSecond() const { return nextBringsSecond_; }

private:
    PreviewContext context_;
    PreviewWindow& window_;
    bool previewRequested_ = false;
    bool nextBringsSecond_ = false;
};

}  // namespace kestrel
