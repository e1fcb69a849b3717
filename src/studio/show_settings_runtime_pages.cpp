/*
 * Builds the General, Position, Effects, Sound and Behavior pages of the Show settings window.
 * Each create lays out its controls through a PageMaker at 96-DPI places, show copies the plan's
 * header and strings into the controls, and store copies them back. Position and Effects keep a
 * ConfigBoxState, so their radios and Select All/None follow the configuration box's rules before
 * anything is stored. Only the Sound page changes its working plan at once, adding, erasing and
 * swapping melodies and redrawing the list after each change. The Effects page owns a live preview
 * that started runs and stopped destroys.
 */
#include "studio/show_settings_runtime_pages.h"

#include "payload/media_kinds.h"
#include "show/settings.h"
#include "show/text_table.h"
#include "show_files.h"
#include "studio/code_page_text.h"
#include "studio/file_dialogs.h"
#include "trans/catalogue.h"
#include "win32/platform/ansi_text.h"
#include "win32/ui/config_controls.h"

namespace kestrel::studio {
using win32::Utf8ToWide;
namespace {

using authoring::ShowPlan;

// The display time's range in seconds, one day at most (24 × 60 × 60); the problem text in
// GeneralPage::store repeats these numbers and must change with them.
constexpr int kSecondsMinimum = 1;
constexpr int kSecondsMaximum = 86400;
// The effect speed track bar's range; EffectSpeed is shown in it and read back from it as it
// stands.
constexpr int kSpeedMinimum = 1;
constexpr int kSpeedMaximum = 10;

// The configuration box's caption, untranslated.
std::wstring Text(const TranslatedCaption& caption) {
    // Built once, on the first call, and shared by every caption looked up afterwards.
    static const TextTable untranslated;
    return ShowText(CaptionText(untranslated, caption));
}

// Every page reads its captions from this one table, the one the runtime's box is built from.
const ConfigBoxCaptions& Captions() { return kConfigBoxCaptions; }

// Modal: returns only once the author dismisses the box, which is owned by `owner`, so the
// settings window cannot be used meanwhile.
void Report(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), L"Show settings", MB_OK | MB_ICONWARNING);
}

}  // namespace

// ---------------------------------------------------------------------------
// General

std::wstring GeneralPage::title() const { return Text(Captions().generalPage); }

// m.next() hands out identifiers in the order of the calls, so the order of these lines is the tab
// order; each group box comes before the controls inside it.
void GeneralPage::create(PageMaker& m) {
    const ConfigBoxCaptions& c = Captions();
    m.at(durationGroup_.create(m.next(), Text(c.durationGroup)), At(8, 4, 368, 54));
    m.at(displayTimeLabel_.create(m.next(), Text(c.displayTimeLabel)), At(20, 28, 150, 16));
    // The spin edit takes two identifiers, one for the edit and one for its up-down, so the
    // seconds label gets the one after both.
    m.spinEdit(seconds_, At(174, 24, 60, 22), kSecondsMinimum, kSecondsMaximum);
    m.at(secondsLabel_.create(m.next(), Text(c.secondsLabel)), At(256, 28, 110, 16));
    m.at(orderGroup_.create(m.next(), Text(c.orderGroup)), At(8, 64, 368, 94));
    // The tags 0, 1 and 2 are written as they are into DisplayOrder by store, while show maps the
    // stored value onto them through OrderRadioIndex; the two must agree.
    m.at(order_.add(m.next(), 0, Text(c.sequentialOrder)), At(20, 84, 340, 20));
    m.at(order_.add(m.next(), 1, Text(c.randomOrder)), At(20, 106, 340, 20));
    m.at(order_.add(m.next(), 2, Text(c.shuffleOrder)), At(20, 128, 340, 20));
    m.at(startupGroup_.create(m.next(), Text(c.startupGroup)), At(8, 164, 368, 72));
    m.at(startOnDesktop_.create(m.next(), Text(c.startOnDesktop)), At(20, 186, 340, 20));
    // The runtime's box has no such choice, so this caption is written out here and is not
    // translated.
    m.at(firstItemOnce_.create(m.next(), L"Show the &first item once, at the start only"), At(20, 208, 340, 20));
}

void GeneralPage::show(const ShowPlan& plan) {
    seconds_.setValue(plan.header.Seconds);
    order_.setValue(OrderRadioIndex(plan.header.DisplayOrder));
    startOnDesktop_.setChecked(plan.header.DesktopStart);
    firstItemOnce_.setChecked(plan.header.FirstItemOnce);
}

void GeneralPage::store(ShowPlan& plan, std::vector<std::wstring>& problems) const {
    // Only an empty or non-numeric entry fails here; an out-of-range number comes back clamped
    // from the spin edit, so Seconds keeps its old value only on such a failure.
    if (auto seconds = seconds_.value())
        plan.header.Seconds = *seconds;
    else
        problems.push_back(L"General: the display time is a number of seconds from 1 to 86400.");
    // With no radio chosen DisplayOrder keeps its value, and no problem is reported.
    if (auto order = order_.value()) plan.header.DisplayOrder = *order;
    plan.header.DesktopStart = startOnDesktop_.checked();
    plan.header.FirstItemOnce = firstItemOnce_.checked();
}

// ---------------------------------------------------------------------------
// Position

std::wstring PositionPage::title() const { return Text(Captions().positionPage); }

void PositionPage::create(PageMaker& m) {
    const ConfigBoxCaptions& c = Captions();
    m.at(sizeGroup_.create(m.next(), Text(c.sizeGroup)), At(8, 4, 368, 134));
    m.at(size_.add(m.next(), kSizeResize, Text(c.resizeToFit)), At(20, 24, 340, 20));
    m.at(size_.add(m.next(), kSizeResizeBig, Text(c.resizeIfTooBig)), At(20, 46, 340, 20));
    m.at(size_.add(m.next(), kSizeStretch, Text(c.stretchToFit)), At(20, 68, 340, 20));
    m.at(size_.add(m.next(), kSizeNone, Text(c.keepSize)), At(20, 90, 340, 20));
    m.at(aspectRatioNote_.create(m.next(), Text(c.aspectRatioNote)), At(20, 114, 340, 16));
    m.at(positionGroup_.create(m.next(), Text(c.positionGroup)), At(8, 144, 368, 74));
    m.at(position_.add(m.next(), 0, Text(c.centrePosition)), At(20, 164, 340, 20));
    m.at(position_.add(m.next(), 1, Text(c.randomPosition)), At(20, 186, 340, 20));
    // A size choice can change whether a position applies, so the position radios are enabled or
    // disabled again after each one.
    size_.onChanged = [this](int sizeTag) {
        ChooseSize(rules_, sizeTag);
        showPositionEnabled();
    };
    // A position click only updates the rules; the stretch code is worked out in store.
    position_.onChanged = [this](int positionTag) { ChoosePosition(rules_, positionTag); };
}

void PositionPage::show(const ShowPlan& plan) {
    // Stretch holds the size and the position together; it is split into the two tags, then put
    // through the same rules as a click.
    const SizeChoice choice = SizeChoiceFromStretch(plan.header.Stretch);
    ChooseSize(rules_, choice.sizeTag);
    ChoosePosition(rules_, choice.positionTag);
    // The radios are set from rules_, after the rules have been applied, rather than from the
    // split code.
    size_.setValue(rules_.sizeTag);
    position_.setValue(rules_.positionTag);
    showPositionEnabled();
}

void PositionPage::store(ShowPlan& plan, std::vector<std::wstring>&) const {
    // A radio group with nothing chosen falls back to the tag the rules hold.
    const SizeChoice shown{size_.value().value_or(rules_.sizeTag), position_.value().value_or(rules_.positionTag)};
    // A code the radios cannot show stays as it is until the author picks a size.
    if (SizeChoiceFromStretch(plan.header.Stretch) != shown) plan.header.Stretch = StretchFromSizeChoice(shown);
}

void PositionPage::showPositionEnabled() {
    // The group box is disabled with its radios, so its caption greys with them.
    positionGroup_.setEnabled(rules_.positionEnabled);
    position_.setEnabled(rules_.positionEnabled);
}

// ---------------------------------------------------------------------------
// Effects

std::wstring EffectsPage::title() const { return Text(Captions().effectsPage); }

void EffectsPage::create(PageMaker& m) {
    const ConfigBoxCaptions& c = Captions();
    m.at(selectionGroup_.create(m.next(), Text(c.effectSelectionGroup)), At(8, 4, 368, 170));
    // Effect names are not translated.
    std::vector<std::wstring> names;
    // Names go in catalogue order, so list row i is effect i; showEffects and store both rely on
    // this.
    for (const EffectInfo& effect : kEffectCatalogue) names.push_back(ShowText(effect.name));
    m.at(effects_.create(m.next(), names), At(16, 22, 208, 144));
    // The preview is given a way to read the list's selection, not a fixed index.
    auto selected = [this] { return effects_.selectedIndex(); };
    // The preview takes an identifier like any control but is not placed through m.at: placed
    // moves it, and its size is never scaled.
    const win32::ControlParent place = m.next();
    // Both pictures are moved into the preview only when neither is empty; otherwise the preview
    // uses its samples.
    preview_ = first_.isEmpty() || second_.isEmpty()
                   ? std::make_unique<win32::EffectPreview>(place.window, place.id, selected)
                   : std::make_unique<win32::EffectPreview>(place.window, place.id, selected, std::move(first_),
                                                            std::move(second_));
    // Above the group box around it, which must not paint over the frames.
    SetWindowPos(preview_->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // SW_SHOWNA shows the preview without taking activation from the window.
    ShowWindow(preview_->hwnd(), SW_SHOWNA);
    m.at(selectAll_.create(m.next(), Text(c.selectAllButton)), At(240, 132, 121, 24));
    m.at(selectNone_.create(m.next(), Text(c.selectNoneButton)), At(240, 160, 121, 24));
    m.at(speedGroup_.create(m.next(), Text(c.speedGroup)), At(8, 180, 368, 56));
    m.at(smoothLabel_.create(m.next(), Text(c.smoothLabel)), At(20, 202, 50, 16));
    m.at(speed_.create(m.next(), kSpeedMinimum, kSpeedMaximum), At(72, 196, 236, 30));
    m.at(fastLabel_.create(m.next(), Text(c.fastLabel)), At(314, 202, 50, 16));

    // Select All and Select None change the rules, then set every row's check; nothing reaches the
    // plan until store.
    selectAll_.onClicked = [this] {
        SelectAllEffects(rules_);
        showEffects(rules_.effects);
    };
    selectNone_.onClicked = [this] {
        SelectNoEffects(rules_);
        showEffects(rules_.effects);
    };
    // A click on the list, or the selection moved onto an effect: preview it.
    effects_.onClicked = [this] { preview_->requestPreview(); };
    effects_.onSelected = [this] { preview_->requestPreview(); };
}

void EffectsPage::show(const ShowPlan& plan) {
    // The stored effect selection is turned into one check per effect.
    showEffects(SelectionToChecks(plan.strings.Effect));
    speed_.setPosition(plan.header.EffectSpeed);
}

void EffectsPage::showEffects(const std::vector<bool>& checks) {
    // `checks` must hold at least kEffectCount entries, one for each list row.
    for (int i = 0; i < kEffectCount; ++i) effects_.setChecked(i, checks[static_cast<size_t>(i)]);
}

void EffectsPage::store(ShowPlan& plan, std::vector<std::wstring>&) const {
    std::vector<bool> checks(kEffectCount);
    for (int i = 0; i < kEffectCount; ++i) checks[static_cast<size_t>(i)] = effects_.checked(i);
    // The same selection written another way is no change.
    if (checks != SelectionToChecks(plan.strings.Effect)) plan.strings.Effect = ChecksToSelection(checks);
    // The track bar's position is stored with no check, since the bar keeps it within 1 to 10.
    plan.header.EffectSpeed = speed_.position();
}

void EffectsPage::placed(int dpi) {
    // The pictures are drawn pixel for pixel: only the preview's place scales.
    SetWindowPos(preview_->hwnd(), nullptr, win32::Scale(240, dpi), win32::Scale(28, dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Run after the list has been scaled, so its one column takes the new width.
    effects_.fitColumn();
}

// The preview begins only once the settings window is shown.
void EffectsPage::started() { preview_->start(); }

// Destroys the preview when the window closes, so it stops with the window.
void EffectsPage::stopped() { preview_.reset(); }

// ---------------------------------------------------------------------------
// Sound

std::wstring SoundPage::title() const { return Text(Captions().soundPage); }

void SoundPage::create(PageMaker& m) {
    const ConfigBoxCaptions& c = Captions();
    // Kept for the file dialog and the message box that addMelody opens.
    owner_ = m.owner();
    m.at(soundGroup_.create(m.next(), Text(c.soundGroup)), At(8, 4, 368, 68));
    m.at(mute_.create(m.next(), Text(c.mute)), At(20, 24, 340, 20));
    m.at(muteVideo_.create(m.next(), L"Mute &videos"), At(20, 46, 340, 20));
    m.at(playlistGroup_.create(m.next(), Text(c.playlistGroup)), At(8, 78, 368, 116));
    m.at(allowOwnPlaylist_.create(m.next(), L"&Allow the user's own playlist"), At(20, 98, 340, 20));
    m.at(repeat_.create(m.next(), Text(c.repeatPlaylist)), At(20, 120, 340, 20));
    m.at(shuffle_.create(m.next(), Text(c.shufflePlaylist)), At(20, 142, 340, 20));
    m.at(playOneRandom_.create(m.next(), Text(c.playOneRandom)), At(20, 164, 340, 20));

    // A second column to the right of the sound and playlist groups, as tall as both together.
    m.at(musicGroup_.create(m.next(), L"Music, in playlist order"), At(392, 4, 368, 232));
    m.at(melodies_.create(m.next()), At(404, 24, 256, 200));
    m.at(add_.create(m.next(), L"A&dd..."), At(668, 24, 80, 24));
    m.at(remove_.create(m.next(), L"Rem&ove"), At(668, 54, 80, 24));
    m.at(up_.create(m.next(), L"&Up"), At(668, 84, 80, 24));
    m.at(down_.create(m.next(), L"Do&wn"), At(668, 114, 80, 24));
    add_.onClicked = [this] { addMelody(); };
    remove_.onClicked = [this] { removeMelody(); };
    up_.onClicked = [this] { moveMelody(-1); };
    down_.onClicked = [this] { moveMelody(1); };
}

void SoundPage::show(const ShowPlan& plan) {
    const PayloadHeader& h = plan.header;
    mute_.setChecked(h.Mute);
    muteVideo_.setChecked(h.MuteVideo);
    allowOwnPlaylist_.setChecked(h.AllowOwnPlaylist);
    repeat_.setChecked(h.Loop);
    shuffle_.setChecked(h.ShuffleMelody);
    playOneRandom_.setChecked(h.PlayOneRandom);
    // The melodies come from working_, not from `plan`, and no row is selected.
    showMelodies(std::nullopt);
}

// Only the check boxes are written; the melodies are already in working_.
void SoundPage::store(ShowPlan& plan, std::vector<std::wstring>&) const {
    PayloadHeader& h = plan.header;
    h.Mute = mute_.checked();
    h.MuteVideo = muteVideo_.checked();
    h.AllowOwnPlaylist = allowOwnPlaylist_.checked();
    h.Loop = repeat_.checked();
    h.ShuffleMelody = shuffle_.checked();
    h.PlayOneRandom = playOneRandom_.checked();
}

void SoundPage::showMelodies(std::optional<size_t> selected) {
    std::vector<std::wstring> rows;
    // Each row shows only the file's name, not its folder; the list is refilled whole before the
    // selection is set.
    for (const auto& melody : working_.melodies) rows.push_back(melody.file.path.filename().native());
    melodies_.setRows(rows);
    melodies_.select(selected);
}

void SoundPage::addMelody() {
    // An empty result means the author cancelled, and nothing changes.
    auto file = AskFileToUse(owner_, L"Add music", L"Sounds", ExtensionsOfKind(MediaKind::Sound));
    if (!file) return;
    try {
        authoring::AddMelody(working_, *file);
    } catch (const authoring::InputError& error) {
        // A file AddMelody rejects is reported, and the list is left as it was.
        Report(owner_, Utf8ToWide(error.what()));
        return;
    }
    // The last row is selected after the list is refilled.
    showMelodies(working_.melodies.size() - 1);
}

void SoundPage::removeMelody() {
    auto selected = melodies_.selectedIndex();
    // Nothing is selected, or the selection points past the melodies: nothing to remove.
    if (!selected || *selected >= working_.melodies.size()) return;
    working_.melodies.erase(working_.melodies.begin() + static_cast<ptrdiff_t>(*selected));
    // The selection stays at the same index, or moves to the new last row: with 5 melodies,
    // removing index 4 leaves 4, and min(4, 3) selects index 3.
    if (working_.melodies.empty())
        selected.reset();
    else
        selected = std::min(*selected, working_.melodies.size() - 1);
    showMelodies(selected);
}

void SoundPage::moveMelody(int by) {
    auto selected = melodies_.selectedIndex();
    if (!selected || *selected >= working_.melodies.size()) return;
    // `by` is -1 for Up and 1 for Down; Up on index 0 gives -1, and the next check returns without
    // a change.
    const auto target = static_cast<ptrdiff_t>(*selected) + by;
    if (target < 0 || target >= static_cast<ptrdiff_t>(working_.melodies.size())) return;
    std::swap(working_.melodies[*selected], working_.melodies[static_cast<size_t>(target)]);
    // The moved melody stays selected at its new place.
    showMelodies(static_cast<size_t>(target));
}

// ---------------------------------------------------------------------------
// Behavior

std::wstring BehaviorPage::title() const { return Text(Captions().behaviorPage); }

void BehaviorPage::create(PageMaker& m) {
    const ConfigBoxCaptions& c = Captions();
    m.at(exitGroup_.create(m.next(), Text(c.exitGroup)), At(8, 4, 368, 114));
    // In ExitBox order, so exits_[i] carries the caption of ExitBox i.
    const std::array<const TranslatedCaption*, 4> exitCaptions = {&c.exitOnMouseMove, &c.exitOnMouseButton,
                                                                  &c.exitOnKeyboard, &c.exitOnEscape};
    for (size_t i = 0; i < exits_.size(); ++i) {
        // Rows 22 pixels apart from 24 down: 24, 46, 68 and 90.
        m.at(exits_[i].create(m.next(), Text(*exitCaptions[i])), At(20, 24 + 22 * static_cast<int>(i), 340, 20));
        // After any click, all four boxes are read, KeepAnExitChecked adjusts them given the box
        // clicked, and every box is set from the result.
        exits_[i].onClicked = [this, i] {
            ExitBoxChecks checked{};
            for (size_t k = 0; k < exits_.size(); ++k) checked[k] = exits_[k].checked();
            checked = KeepAnExitChecked(checked, static_cast<ExitBox>(i));
            for (size_t k = 0; k < exits_.size(); ++k) exits_[k].setChecked(checked[k]);
        };
    }
    // This group's title is not in the configuration box's captions, so it has its own constant.
    m.at(dualMonitorGroup_.create(m.next(), ShowText(kDualMonitorGroupTitle)), At(8, 124, 368, 50));
    m.at(disableDualMonitor_.create(m.next(), Text(c.disableDualMonitor)), At(20, 146, 340, 20));
    m.at(keysGroup_.create(m.next(), L"Keys and copies"), At(8, 180, 368, 72));
    m.at(wallpaperKey_.create(m.next(), L"F2 sets the shown picture as the &wallpaper"), At(20, 200, 340, 20));
    m.at(presentationAllowed_.create(m.next(), L"A copy named .EXE may run as a &presentation"), At(20, 222, 340, 20));
}

void BehaviorPage::show(const ShowPlan& plan) {
    const PayloadHeader& h = plan.header;
    // The same ExitBox order that store indexes by, so each box shows and stores the same field.
    const ExitBoxChecks exits{h.ExitMouseMove, h.ExitMouseButton, h.ExitKeyboard, h.ExitESC};
    for (size_t i = 0; i < exits_.size(); ++i) exits_[i].setChecked(exits[i]);
    disableDualMonitor_.setChecked(h.DisableTwoMonitors);
    wallpaperKey_.setChecked(h.WallpaperKey);
    presentationAllowed_.setChecked(h.PresentationAllowed);
}

void BehaviorPage::store(ShowPlan& plan, std::vector<std::wstring>&) const {
    PayloadHeader& h = plan.header;
    h.ExitMouseMove = exits_[static_cast<size_t>(ExitBox::MouseMove)].checked();
    h.ExitMouseButton = exits_[static_cast<size_t>(ExitBox::MouseButton)].checked();
    h.ExitKeyboard = exits_[static_cast<size_t>(ExitBox::Keyboard)].checked();
    h.ExitESC = exits_[static_cast<size_t>(ExitBox::Escape)].checked();
    h.DisableTwoMonitors = disableDualMonitor_.checked();
    h.WallpaperKey = wallpaperKey_.checked();
    h.PresentationAllowed = presentationAllowed_.checked();
}

}  // namespace kestrel::studio
