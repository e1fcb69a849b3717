#pragma once
// The configuration box: the window a screen saver shows for /c or no
// argument. It shows the effective settings on five pages (each hidden when
// the payload asks), the author's banner and web site, and saves every
// setting to the registry when it closes, whichever way it is closed (Close,
// Escape, Enter, the title bar's close box, a quit message).
//
// Entry point:
//
//     ConfigBoxParams params{ownPath, header, strings, extras, texts, store};
//     params.showAbout = [&](HWND owner) { ... };   // optional
//     ShowConfigurationBox(params);
//
// `header`, `strings` and `extras` hold the effective settings, i.e. the
// payload's defaults with ReadSettings applied; they receive the box's values
// when it closes, before they are written.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap32.h"
#include "platform/key_value_store.h"
#include "show/config_box.h"
#include "show/text_table.h"
#include "win32/gdi_handles.h"

namespace kestrel::win32 {

class EffectPreview;

struct ConfigBoxParams {
    // The program's own file: the banner picture is read from its payload.
    std::filesystem::path payloadPath;
    PayloadHeader& header;
    PayloadStrings& strings;
    SettingsExtras& extras;
    const TextTable& texts;
    KeyValueStore& store;  // the current user's registry
    // "About..." and "Edit My Playlist...": each shows its window modally
    // over `owner`. Without one the button does nothing.
    std::function<void(HWND owner)> showAbout;
    std::function<void(HWND owner)> showPlaylistEditor;
};

// Shows the box and runs its message loop until it closes; the settings are
// then saved. Returns whether they were written (false when the show has no
// key of its own or the registry refused). A quit message that arrives while
// the box is open closes it (saving) and is posted again for the caller's
// loop. Throws std::runtime_error when the window cannot be created.
bool ShowConfigurationBox(const ConfigBoxParams& params);

class ConfigBox {
public:
    // Creates the box, hidden, with every control showing the settings.
    explicit ConfigBox(const ConfigBoxParams& params);
    ~ConfigBox();
    ConfigBox(const ConfigBox&) = delete;
    ConfigBox& operator=(const ConfigBox&) = delete;

    // Shows the box centred on its monitor and starts the effect preview.
    void show();
    // Serves messages until the box has closed; returns whether it saved.
    bool run();
    // Saves the settings and destroys the window; later calls do nothing.
    void close();

    HWND hwnd() const { return hwnd_; }
    bool closed() const { return closed_; }
    bool saved() const { return saved_; }
    // A control by its name: the page controls, "PageControl", the pages
    // "tsGeneral" … "tsBehavior", "btnAbout", "btnWebsite", "btnClose",
    // "imgBanner". Null for an unknown name.
    HWND control(std::string_view name) const;
    const ConfigBoxLayout& layout() const { return layout_; }
    // The state as the handlers keep it; collect() first for the controls'
    // current values.
    const ConfigBoxState& state() const { return state_; }
    const ConfigBoxState& collect();
    // The pages that have a tab, in tab order.
    const std::vector<ConfigPage>& tabs() const { return tabs_; }
    EffectPreview& preview() { return *preview_; }
    const Bitmap32& banner() const { return banner_; }
    int dpi() const { return dpi_; }

private:
    static LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK BannerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void placeControls();
    void showState();
    void showEffects();
    void showExits();
    void showPositionEnabled();
    void selectTab(int index);
    void onCommand(int id, int code);
    void onNotify(const NMHDR& header);
    void websiteClick();
    void imgBannerClick();
    void paintBanner(HWND banner);
    Rect designedRect(std::string_view name) const;

    ConfigBoxParams params_;
    ConfigBoxLayout layout_;
    ConfigBoxState state_;
    Bitmap32 banner_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    std::optional<GdiObject<HFONT>> font_;
    std::map<std::string, HWND, std::less<>> controls_;
    std::array<HWND, kConfigPageCount> pages_{};
    std::vector<ConfigPage> tabs_;
    std::unique_ptr<EffectPreview> preview_;
    bool closed_ = false;
    bool saved_ = false;
    bool showing_ = false;  // our own changes to the controls, not the user's
};

// The payload's banner picture (section 3, a BMP stored as is), or an empty
// picture when there is none or it cannot be read.
Bitmap32 LoadBannerImage(const std::filesystem::path& payloadPath, const PayloadHeader& header);

}  // namespace kestrel::win32
