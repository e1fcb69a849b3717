#pragma once
// The Show settings pages of what only the author sets: the show's texts
// and links, its pictures (logo, preview, banner, exit banner), its
// background, its masks and enter sounds, and which pages of the
// configuration box are hidden. Files are chosen with the studio's file
// dialogs and go into the working copy at once.

#include <array>

#include "studio/show_settings_controls.h"
#include "studio/show_settings_page.h"
#include "studio/studio_controls.h"

namespace kestrel::studio {

class TextsPage final : public SettingsPage {
public:
    explicit TextsPage(authoring::ShowPlan& working) : working_(working) {}
    std::wstring title() const override { return L"Texts"; }
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    static constexpr size_t kTextCount = 7;
    authoring::ShowPlan& working_;
    HWND owner_ = nullptr;
    std::array<win32::Label, kTextCount> labels_;
    std::array<TextEdit, kTextCount> texts_;  // in the order of the fields in the .cpp
    FileRow textTable_;
    win32::Label textTableNote_;
};

class PicturesPage final : public SettingsPage {
public:
    explicit PicturesPage(authoring::ShowPlan& working) : working_(working) {}
    std::wstring title() const override { return L"Pictures"; }
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    authoring::ShowPlan& working_;
    win32::GroupBox logoGroup_, othersGroup_;
    FileRow logo_, preview_, banner_, exitBanner_;
    win32::Label positionLabel_, marginXLabel_, marginYLabel_, transparentLabel_, transparentNote_, othersNote_;
    DropDownList position_;
    TextEdit marginX_, marginY_, transparent_;
};

class BackgroundPage final : public SettingsPage {
public:
    explicit BackgroundPage(authoring::ShowPlan& working) : working_(working) {}
    std::wstring title() const override { return L"Background"; }
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    authoring::ShowPlan& working_;
    win32::GroupBox coloursGroup_, pictureGroup_, flagsGroup_;
    win32::Label colour1Label_, colour2Label_, colourNote_, styleLabel_, modeLabel_;
    TextEdit colour1_, colour2_;
    DropDownList style_, mode_;
    FileRow picture_;
    win32::CheckBox desktop_, randomColours_, randomStyle_, perItem_;
};

// Masks and enter sounds: files with names the items refer to them by.
class MasksPage final : public SettingsPage {
public:
    explicit MasksPage(authoring::ShowPlan& working) : working_(working) {}
    std::wstring title() const override { return L"Masks, sounds"; }
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    // One list of named files.
    struct NamedList {
        win32::GroupBox group;
        ListBox list;
        win32::Button add, remove;
        win32::Label nameLabel, note;
        TextEdit name;
        std::optional<size_t> named;  // the entry whose name the box shows
    };
    void createList(PageMaker& maker, NamedList& list, const std::wstring& title, int left, bool masks);
    void showList(bool masks, std::optional<size_t> selected);
    void add(bool masks);
    void remove(bool masks);
    void rename(bool masks);
    authoring::ShowPlan& working_;
    HWND owner_ = nullptr;
    NamedList masks_, sounds_;
};

class ConfigBoxPage final : public SettingsPage {
public:
    std::wstring title() const override { return L"Config box"; }
    void create(PageMaker& maker) override;
    void show(const authoring::ShowPlan& plan) override;
    void store(authoring::ShowPlan& plan, std::vector<std::wstring>& problems) const override;

private:
    win32::GroupBox group_;
    win32::Label note_;
    std::array<win32::CheckBox, 5> hide_;  // by the box's page
};

}  // namespace kestrel::studio
