#pragma once
// The configuration box: the window a screen saver shows for /c or no
// argument. It shows the effective settings on five pages (each hidden when
// the payload asks), the author's banner and web site, and gives the
// controls' values back when it closes, whichever way it is closed (Close,
// Escape, Enter, the title bar's close box, a quit message).
//
// The show's main window drives it through ConfigBoxController, the box as
// the show's logic sees it (ConfigBoxView): the payload's read hands over
// the banner, the texts and the effective settings, the configuration start
// makes and shows the box, and closing the main window collects the
// controls into the settings, which the logic then saves, once.

#include <windows.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "platform/screen.h"
#include "show/config_box.h"
#include "show/show.h"
#include "show/text_table.h"
#include "win32/gdi/gdi_handles.h"
#include "win32/ui/native_controls.h"

namespace kestrel::win32 {

class EffectPreview;

// "About..." and "Edit My Playlist...": each shows its window modally over
// `owner`. Without one the button does nothing.
struct ConfigBoxButtons {
    std::function<void(HWND owner)> showAbout;
    std::function<void(HWND owner)> showPlaylistEditor;
};

// What the box is made from; read while it is made, not kept.
struct ConfigBoxParams {
    // The effective settings: the payload's defaults with the stored values
    // read over them.
    const PayloadHeader& header;
    const PayloadStrings& strings;
    const SettingsExtras& extras;
    const TextTable& texts;
    const Bitmap32& banner;  // empty: no picture in the banner strip
    // Its monitors: the dual-monitor group shows only with two or more.
    Screen& screen;
    ConfigBoxButtons buttons;
};

// The box's controls, by what they show. The radio groups' values are the
// tags the settings store (gbOrder, gbSize, gbPosition).
struct ConfigBoxControls {
    TabControl pages;
    Button about;
    Button website;
    Button close;
    // General
    GroupBox durationGroup;
    Label displayTimeLabel;
    SpinEdit seconds;
    Label secondsLabel;
    GroupBox orderGroup;
    RadioGroup order;
    GroupBox startupGroup;
    CheckBox startOnDesktop;
    // Position
    GroupBox sizeGroup;
    RadioGroup size;
    Label aspectRatioNote;
    GroupBox positionGroup;
    RadioGroup position;
    // Effects
    GroupBox effectSelectionGroup;
    CheckList effects;
    Button selectAll;
    Button selectNone;
    GroupBox speedGroup;
    Label smoothLabel;
    TrackBar speed;
    Label fastLabel;
    // Sound
    GroupBox soundGroup;
    CheckBox mute;
    GroupBox playlistGroup;
    RadioButton builtInPlaylist;
    RadioButton ownPlaylist;
    Button playlistEditor;
    CheckBox repeatPlaylist;
    CheckBox shufflePlaylist;
    CheckBox playOneRandom;
    // Behavior
    GroupBox exitGroup;
    std::array<CheckBox, 4> exits;  // by ExitBox
    GroupBox dualMonitorGroup;
    CheckBox disableDualMonitor;
};

class ConfigBox {
public:
    // Creates the box, hidden, with every control showing the settings.
    // Throws std::runtime_error when the window cannot be created.
    explicit ConfigBox(const ConfigBoxParams& params);
    ~ConfigBox();
    ConfigBox(const ConfigBox&) = delete;
    ConfigBox& operator=(const ConfigBox&) = delete;

    // Shows the box centred on its monitor and starts the effect preview.
    void show();
    // Serves messages until the box has closed. A quit message that arrives
    // while the box is open closes it and is posted again for the caller's
    // loop.
    void run();
    // Takes the controls' values and destroys the window; later calls do
    // nothing.
    void close();

    HWND hwnd() const { return hwnd_; }
    bool closed() const { return closed_; }
    const ConfigBoxControls& controls() const { return controls_; }
    // The banner strip's picture window; null without a banner.
    HWND bannerWindow() const { return bannerWindow_; }
    const ConfigBoxLayout& layout() const { return layout_; }
    // The state as the handlers keep it; collect() first for the controls'
    // current values. Once the box has closed, the values it closed with.
    const ConfigBoxState& state() const { return state_; }
    const ConfigBoxState& collect();
    // Whether the own playlist is chosen, as the control shows it now.
    bool ownPlaylistChecked() const;
    // The pages that have a tab, in tab order.
    const std::vector<ConfigPage>& tabs() const { return tabs_; }
    EffectPreview& preview() { return *preview_; }
    const Bitmap32& banner() const { return bannerPicture_; }
    int dpi() const { return dpi_; }

private:
    // A page control and its place on its page at 96 DPI.
    struct PlacedControl {
        ControlWindow* control;
        Rect designed;
    };

    static LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK BannerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls(const TextTable& texts);
    void createPageControls(const TextTable& texts);
    void bindHandlers();
    void placeControls();
    Rect designedRect(const PlacedControl& placed) const;
    void showState();
    void showEffects();
    void showExits();
    void showPositionEnabled();
    void showSelectedPage();
    void openWebsite();
    void openBannerLink();
    void paintBanner(HWND banner);

    ConfigBoxLayout layout_;
    ConfigBoxState state_;
    Bitmap32 bannerPicture_;
    ConfigBoxButtons buttons_;
    std::string website_;  // gets its "http://" on the first click and keeps it
    std::string bannerLink_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    std::optional<GdiObject<HFONT>> font_;
    HWND bannerWindow_ = nullptr;
    std::array<HWND, kConfigPageCount> pages_{};
    ConfigBoxControls controls_;
    std::vector<PlacedControl> placed_;  // in tab order
    std::vector<ConfigPage> tabs_;
    std::unique_ptr<EffectPreview> preview_;
    Rect previewPlace_;  // designed; only its corner scales
    bool closed_ = false;
    bool showing_ = false;  // our own changes to the controls, not the user's
};

// The configuration box as the show's logic drives it. Made by the main
// window when its mode is the configuration box, before the payload is read.
class ConfigBoxController final : public ConfigBoxView {
public:
    ConfigBoxController(Screen& screen, ConfigBoxButtons buttons) : screen_(screen), buttons_(std::move(buttons)) {}

    // The payload's read: the banner, the texts, the effective settings.
    void loadBanner(const ShowData& data) override;
    void renameControls(const TextTable& texts) override { texts_ = &texts; }
    void showSettings(const ShowData& data) override { settings_ = &data; }
    // Makes the box from what the read handed over and shows it. Without
    // settings (the read failed) there is no box. Throws
    // std::runtime_error when the window cannot be created.
    void startConfiguration(const ConfigBoxAdjustments& adjustments) override;
    // The values the box closed with (or shows, while open) into the
    // settings; nothing without a box.
    void collectSettings(ShowData& data) override;
    bool playMyOwnChecked() const override;

    // Serves the box's messages until it closes; at once without a box.
    void run();
    ConfigBox* box() { return box_.get(); }

private:
    Screen& screen_;
    ConfigBoxButtons buttons_;
    Bitmap32 banner_;
    const TextTable* texts_ = nullptr;
    const ShowData* settings_ = nullptr;
    std::unique_ptr<ConfigBox> box_;
};

// The payload's banner picture (section 3, a BMP stored as is), or an empty
// picture when there is none or it cannot be read.
Bitmap32 LoadBannerImage(const std::filesystem::path& payloadPath, const PayloadHeader& header);

}  // namespace kestrel::win32
