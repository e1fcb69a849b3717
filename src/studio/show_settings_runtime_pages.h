#pragma once
// The Show settings pages that mirror the runtime's configuration box:
// General, Position, Effects, Sound and Behavior, with the box's captions,
// places and rules (show/config_box.h), for the show's defaults. The author
// also sets here what the user cannot: the first item shown once, muted
// videos, whether the user may play an own playlist, the F2 wallpaper key
// and running as a presentation, and the show's music.

#include <memory>

#include "gfx/bitmap32.h"
#include "show/config_box.h"
#include "studio/show_settings_controls.h"
#include "studio/show_settings_page.h"
#include "win32/ui/transition_preview.h"

namespace kestrel::studio {

class GeneralPage final : public SettingsPage {
public:
    std::wstring title() const override;
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    win32::GroupBox durationGroup_, orderGroup_, startupGroup_;
    win32::Label displayTimeLabel_, secondsLabel_;
    win32::SpinEdit seconds_;
    win32::RadioGroup order_;
    win32::CheckBox startOnDesktop_, firstItemOnce_;
};

class PositionPage final : public SettingsPage {
public:
    std::wstring title() const override;
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    void showPositionEnabled();
    ConfigBoxState rules_;  // the size and position radios' rule
    win32::GroupBox sizeGroup_, positionGroup_;
    win32::RadioGroup size_, position_;
    win32::Label aspectRatioNote_;
};

class EffectsPage final : public SettingsPage {
public:
    // The preview brings in `first` and `second` by turns (each
    // kPreviewWidth by kPreviewHeight); empty pictures give the samples.
    EffectsPage(Bitmap32 first, Bitmap32 second) : first_(std::move(first)), second_(std::move(second)) {}
    std::wstring title() const override;
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;
    void placed(int dpi) override;
    void started() override;
    void stopped() override;

private:
    void showEffects(const std::vector<bool>& checks);
    Bitmap32 first_, second_;
    ConfigBoxState rules_;  // Select All and Select None
    win32::GroupBox selectionGroup_, speedGroup_;
    win32::CheckList effects_;
    std::unique_ptr<win32::EffectPreview> preview_;
    win32::Button selectAll_, selectNone_;
    win32::Label smoothLabel_, fastLabel_;
    win32::TrackBar speed_;
};

class SoundPage final : public SettingsPage {
public:
    // Melodies are added, removed and moved in `working` at once.
    explicit SoundPage(authoring::ShowPlan& working) : working_(working) {}
    std::wstring title() const override;
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    void showMelodies(std::optional<size_t> selected);
    void addMelody();
    void removeMelody();
    void moveMelody(int by);
    authoring::ShowPlan& working_;
    HWND owner_ = nullptr;
    win32::GroupBox soundGroup_, playlistGroup_, musicGroup_;
    win32::CheckBox mute_, muteVideo_, allowOwnPlaylist_, repeat_, shuffle_, playOneRandom_;
    ListBox melodies_;
    win32::Button add_, remove_, up_, down_;
};

class BehaviorPage final : public SettingsPage {
public:
    std::wstring title() const override;
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    win32::GroupBox exitGroup_, dualMonitorGroup_, keysGroup_;
    std::array<win32::CheckBox, 4> exits_;  // by ExitBox
    win32::CheckBox disableDualMonitor_, wallpaperKey_, presentationAllowed_;
};

}  // namespace kestrel::studio
