/*
 * Builds the configuration window from the payload's header and strings, shows the effective
 * settings in it and reads them back when it closes. The constructor registers three window
 * classes, takes the layout and then the state from the settings, creates the top-level window and
 * every named control in controls_, places them at the window's DPI, shows state_ and selects the
 * first tab. run() serves messages until closed_; close() collects the controls into state_, ends
 * the preview and destroys the window. Reports from controls on the pages reach handle() through
 * PageProc, and showing_ keeps the box's own changes to controls from being taken as clicks.
 * ConfigBoxController owns one box built from settings_ and stores its collected state back into
 * the settings.
 */
#include "win32/config_box.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "gfx/bmp_reader.h"
#include "payload/reader.h"
#include "show/about_texts.h"
#include "trans/catalogue.h"
#include "win32/ansi_text.h"
#include "win32/config_controls.h"
#include "win32/transition_preview.h"
#include "win32/window_class.h"

namespace kestrel::win32 {
namespace {

// Each class gets its own procedure: BoxProc for the box, PageProc for the page panels, BannerProc
// for the banner strip.
constexpr wchar_t kBoxClass[] = L"KestrelConfigBox";
constexpr wchar_t kPageClass[] = L"KestrelConfigPage";
constexpr wchar_t kBannerClass[] = L"KestrelConfigBanner";

// placeControls passes these same styles to the rectangle adjustment, so the window's size only
// fits the client area while both places use them.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

// The box's own controls, in the coordinates of the area below the banner.
constexpr int kMargin = 8;
// The button column starts at kButtonLeft = kMargin + kTabsWidth + kMargin = 8 + 400 + 8 = 416.
constexpr int kTabsWidth = 400;
constexpr int kTabWidth = 76;
constexpr int kTabHeight = 20;
constexpr int kButtonLeft = 416;
constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 25;
// The vertical step from About to Website: a 25-unit button plus a 6-unit gap.
constexpr int kButtonSpacing = 31;
// The banner's sunken panel inside its strip.
constexpr int kBannerPanelTop = 3;
// The panel is the banner plus this border on each side, so it is kBannerWidth + 4 wide.
constexpr int kBannerBorder = 2;

// The playlist group's rows, stacked from its top; hidden rows take no room.
constexpr int kRowHeight = 22;
// The first shown row starts this far below the group's own y.
constexpr int kGroupTitleHeight = 20;
// designedRect stacks the rows in this order, so a hidden row moves every later row up by
// kRowHeight.
constexpr std::string_view kPlaylistRows[] = {"rbPlayBuiltIn", "rbPlayMyOwn", "cbLoop", "cbShuffle", "cbPlayOneRandom"};

// Index i is the ConfigPage value i: createControls casts the index to ConfigPage and pages_ is
// indexed the same way.
constexpr std::array<std::string_view, kConfigPageCount> kPageNames = {"tsGeneral", "tsPosition", "tsEffects",
                                                                       "tsSound", "tsBehavior"};

// Parallel to kSizeRadioTags: the radio at index i stands for the tag at index i.
constexpr std::array<std::string_view, 4> kSizeRadios = {"rbSizeResize", "rbSizeStretch", "rbSizeNone",
                                                         "rbSizeResizeBig"};
constexpr std::array<int32_t, 4> kSizeRadioTags = {kSizeResize, kSizeStretch, kSizeNone, kSizeResizeBig};
// For these two groups the index itself is the tag compared with positionTag and orderTag.
constexpr std::array<std::string_view, 2> kPositionRadios = {"rbPosCenter", "rbPosRandom"};
constexpr std::array<std::string_view, 3> kOrderRadios = {"rbSequential", "rbRandom", "rbMixed"};
// By ExitBox.
constexpr std::array<std::string_view, 4> kExitBoxes = {"cbExitMouseMove", "cbExitMouseButton", "cbExitKeyboard",
                                                        "cbExitEscape"};

// The check boxes that show one flag each, and the flag.
struct FlagBox {
    // Through the member pointer, one table serves both showState (state to box) and collect (box
    // to state).
    std::string_view name;
    bool ConfigBoxState::*flag;
};
// cbLoop, cbShuffle and cbPlayOneRandom also appear in kPlaylistRows; that table places them, this
// one carries their values.
constexpr FlagBox kFlagBoxes[] = {
    {"cbDesktop", &ConfigBoxState::desktop},
    {"cbMute", &ConfigBoxState::mute},
    {"cbLoop", &ConfigBoxState::loop},
    {"cbShuffle", &ConfigBoxState::shuffle},
    {"cbPlayOneRandom", &ConfigBoxState::playOneRandom},
    {"cbDisableDualMonitor", &ConfigBoxState::disableDualMonitor},
};

// -1 when the name is absent, which lets onCommand try one group after another.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// A linear search; a control without an entry gets an empty caption and is created with no text.
std::wstring Caption(const TextTable& texts, std::string_view control) {
    for (const TranslatedCaption& caption : kConfigBoxCaptions) {
        if (caption.control == control) return AnsiToWide(CaptionText(texts, caption));
    }
    return {};
}

// A system colour index plus one, cast to a brush, is the window-class convention for painting
// with that colour.
HBRUSH FaceBrush() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)); }

// A null window is skipped, so names never created, such as a hidden banner's, can be passed.
void MoveTo(HWND window, const Rect& r) {
    if (window) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Both corners are scaled, so the size is the difference of scaled edges, not a separately scaled
// width.
Rect ScaledRect(int x, int y, int width, int height, int dpi) {
    return {Scale(x, dpi), Scale(y, dpi), Scale(x + width, dpi), Scale(y + height, dpi)};
}

// Addresses IsOpenableAddress refuses are dropped; the rest are opened with the shell's default
// verb.
void OpenAddress(HWND owner, std::string_view address, int show) {
    if (!IsOpenableAddress(address)) return;
    ShellExecuteW(owner, nullptr, AnsiToWide(address).c_str(), nullptr, nullptr, show);
}

}  // namespace

// Finds the banner section through the payload trailer, checks that it fits inside the file, reads
// exactly BannerPictureSize bytes and decodes them as BMP; any missing piece yields an empty
// picture.
Bitmap32 LoadBannerImage(const std::filesystem::path& payloadPath, const PayloadHeader& header) {
    if (header.BannerPictureSize <= 0) return {};
    // The banner is stored as is; any fault leaves the strip empty.
    try {
        const std::optional<PayloadTrailer> trailer = ReadPayloadTrailer(payloadPath);
        if (!trailer) return {};
        const int64_t start = trailer->sectionStart(kBannerPictureSection);
        const int64_t size = header.BannerPictureSize;
        // Written as size > fileSize - start so start + size cannot overflow: with fileSize 1000
        // and start 900, a size of 200 is refused since 200 > 100.
        if (start < 0 || size > trailer->fileSize - start) return {};
        std::ifstream file(payloadPath, std::ios::binary);
        file.seekg(start);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        // A short read also gives the empty picture.
        if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
        return DecodeBmp(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

void ConfigBoxController::LoadBanner(const ShowData& data) {
    banner_ = LoadBannerImage(data.programFile, data.header());
}

// Does nothing without settings or while a box already exists, so a second call keeps the open
// box.
void ConfigBoxController::StartConfiguration(const ConfigBoxAdjustments&) {
    // The box's layout makes the same adjustments from the same header.
    if (!settings_ || box_) return;
    // Stands in for the captions when the controller has no text table.
    static const TextTable noTexts;
    const ShowData& data = *settings_;
    box_ = std::make_unique<ConfigBox>(ConfigBoxParams{data.header(), data.payload.strings, data.extras,
                                                       texts_ ? *texts_ : noTexts, banner_, screen_, buttons_});
    box_->show();
}

// Without a box the settings are left as they are.
void ConfigBoxController::CollectSettings(ShowData& data) {
    if (box_) StoreConfigBoxState(box_->collect(), data.header(), data.payload.strings, data.extras);
}

// Before any box exists the answer comes from the settings' UseCustomPlaylist, and is false with
// no settings.
bool ConfigBoxController::PlayMyOwnChecked() const {
    return box_ ? box_->playMyOwnChecked() : settings_ && settings_->extras.UseCustomPlaylist;
}

void ConfigBoxController::run() {
    if (box_) box_->run();
}

ConfigBox::ConfigBox(const ConfigBoxParams& params)
    : buttons_(params.buttons), website_(params.strings.Website), bannerLink_(params.strings.BannerLink) {
    // The lambda runs once per process, so later boxes do not initialise the common controls
    // again.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES |
                                                   ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)commonControls;
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon is its lowest resource id.
    RegisterWindowClass({.name = kBoxClass,
                         .procedure = &BoxProc,
                         .cursor = arrow,
                         .background = FaceBrush(),
                         .icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))});
    RegisterWindowClass({.name = kPageClass, .procedure = &PageProc, .cursor = arrow, .background = FaceBrush()});
    RegisterWindowClass({.name = kBannerClass, .procedure = &BannerProc, .cursor = arrow, .background = FaceBrush()});

    // The layout comes first: the state, createControls and placeControls all read it.
    layout_ = PrepareConfigBox(params.header, params.strings, params.screen.monitors().size());
    state_ = ConfigBoxStateFromSettings(params.header, params.strings, params.extras, layout_);
    if (layout_.bannerShown) banner_ = params.banner.clone();

    // 200 by 200 is only a starting size that placeControls replaces; passing this lets BoxProc
    // link the window to the object during creation.
    hwnd_ = CreateWindowExW(kBoxExStyle, kBoxClass, AnsiToWide(params.strings.SaverName).c_str(), kBoxStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("cannot create the configuration box");
    // A constructor that throws never reaches the destructor, so the window is destroyed here
    // before the error goes on.
    try {
        createControls(params.texts);
    } catch (...) {
        DestroyWindow(hwnd_);
        throw;
    }
    // Read after creation, since the DPI belongs to the window's monitor.
    dpi_ = WindowDpi(hwnd_);
    placeControls();
    showState();
    selectTab(0);
}

// The preview ends first; the window's link to this object is dropped before DestroyWindow, and a
// window already destroyed by close() fails IsWindow and is left alone.
ConfigBox::~ConfigBox() {
    preview_.reset();
    if (IsWindow(hwnd_)) {
        ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
    }
}

// std::less<> lets a string_view be looked up without building a std::string.
HWND ConfigBox::control(std::string_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void ConfigBox::createControls(const TextTable& texts) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Each control is created at a 10 by 10 placeholder and recorded by name; a failure throws
    // naming the control, and a repeated name keeps the first window.
    auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, HWND parent, int id,
                    std::string_view name, void* param = nullptr) {
        HWND window = CreateWindowExW(exStyle, cls, text.c_str(), style, 0, 0, 10, 10, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, param);
        if (!window) {
            std::string message = "cannot create the control ";
            message += name;
            throw std::runtime_error(message);
        }
        controls_.emplace(std::string(name), window);
        return window;
    };

    if (layout_.bannerShown) {
        // this goes to BannerProc so painting and clicks reach the box.
        make(kBannerClass, L"", WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, hwnd_, kIdBanner, "imgBanner", this);
    }

    // The pages are children of the tab control, so the tab order runs from
    // the tabs into the page shown, then on to the buttons.
    HWND tabs = make(WC_TABCONTROLW, L"",
                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP | WS_GROUP | TCS_HOTTRACK | TCS_FIXEDWIDTH,
                     WS_EX_CONTROLPARENT, hwnd_, kIdTabs, "PageControl");
    // Every page window is created, even a hidden page, so pages_ has no null entries and that
    // page's controls still exist; only shown pages get a tab.
    for (size_t page = 0; page < kConfigPageCount; ++page) {
        pages_[page] =
            make(kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, tabs, 0, kPageNames[page]);
        if (!layout_.pageShown[page]) continue;
        const std::wstring title = Caption(texts, kPageNames[page]);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<wchar_t*>(title.c_str());
        item.lParam = static_cast<LPARAM>(page);
        // Appending at tabs_.size() keeps tab index and tabs_ in step: with tsPosition hidden, tab
        // 1 is tsEffects.
        SendMessageW(tabs, TCM_INSERTITEMW, tabs_.size(), reinterpret_cast<LPARAM>(&item));
        tabs_.push_back(static_cast<ConfigPage>(page));
    }

    for (const ControlSpec& spec : kPageControls) {
        // spec.page decides which panel the control lives on.
        HWND page = pages_[static_cast<size_t>(spec.page)];
        const int id = ControlId(spec.name);
        if (spec.kind == ControlKind::Preview) {
            // The preview asks for the list's selected item; with none selected the search returns
            // -1 and the callback gives nullopt.
            preview_ = std::make_unique<EffectPreview>(page, id, [this]() -> std::optional<int> {
                const LRESULT index =
                    SendMessageW(control("lbEffects"), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
                if (index < 0) return std::nullopt;
                return static_cast<int>(index);
            });
            // Recorded like any control, so control() and placeControls find the preview's window.
            controls_.emplace(std::string(spec.name), preview_->hwnd());
            // Above the group box around it, which must not paint over the
            // transition's frames.
            SetWindowPos(preview_->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ShowWindow(preview_->hwnd(), SW_SHOWNA);
            continue;
        }
        const NativeControl native = NativeControlFor(spec.kind);
        make(native.className, Caption(texts, spec.name), native.style, native.exStyle, page, id, spec.name);
    }

    // Check boxes on each row carry the effects' on/off state; the column width of 100 is replaced
    // by autosizing in placeControls.
    HWND list = control("lbEffects");
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // Effect names are not translated.
    for (int i = 0; i < kEffectCount; ++i) {
        const std::wstring name = AnsiToWide(kEffectCatalogue[static_cast<size_t>(i)].name);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<wchar_t*>(name.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    HWND upDown = control("udSeconds");
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control("edSeconds")), 0);
    // 1 to 60 is the same range collect clamps typed seconds to.
    SendMessageW(upDown, UDM_SETRANGE32, 1, 60);
    SendMessageW(control("tbEffectSpeed"), TBM_SETRANGE, TRUE, MAKELPARAM(1, 10));

    // WS_GROUP on each button makes it its own stop for arrow-key navigation.
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
    make(WC_BUTTONW, Caption(texts, "btnAbout"), button | BS_PUSHBUTTON, 0, hwnd_, kIdAbout, "btnAbout");
    HWND website =
        make(WC_BUTTONW, Caption(texts, "btnWebsite"), button | BS_PUSHBUTTON, 0, hwnd_, kIdWebsite, "btnWebsite");
    make(WC_BUTTONW, Caption(texts, "btnClose"), button | BS_DEFPUSHBUTTON, 0, hwnd_, kIdClose, "btnClose");
    // The website button is still created when hidden, so control("btnWebsite") is never null.
    if (!layout_.websiteShown) ShowWindow(website, SW_HIDE);

    // The preparation's decisions.
    auto hide = [&](std::string_view name) { ShowWindow(control(name), SW_HIDE); };
    // These hide before placeControls runs, and designedRect reads WS_VISIBLE to stack the
    // playlist rows.
    if (layout_.sound.hideOwnPlaylistChoice) {
        for (std::string_view name : {"rbPlayBuiltIn", "rbPlayMyOwn", "btnPlaylistEditor"}) hide(name);
    }
    if (layout_.sound.hideShuffleAndOneRandom) {
        hide("cbShuffle");
        hide("cbPlayOneRandom");
    }
    EnableWindow(control("rbPlayBuiltIn"), !layout_.sound.forceOwnPlaylist);
    if (!layout_.dualMonitorShown) {
        hide("gbDualMonitor");
        hide("cbDisableDualMonitor");
    }
}

// The control's spec rectangle in unscaled units, except that the playlist group may take the
// layout's height and the playlist rows and editor button are stacked by what is shown.
Rect ConfigBox::designedRect(std::string_view name) const {
    const ControlSpec* spec = ControlById(ControlId(name));
    if (!spec) return {};
    int y = spec->y;
    int height = spec->height;
    if (name == "gbPlaylist" && layout_.sound.playlistGroupHeight > 0) height = layout_.sound.playlistGroupHeight;
    const auto row = std::find(std::begin(kPlaylistRows), std::end(kPlaylistRows), name);
    const bool editor = name == "btnPlaylistEditor";
    // Each shown row above adds 22: with all rows shown, cbShuffle sits at group y + 20 + 3 × 22 =
    // group y + 86.
    if (row != std::end(kPlaylistRows) || editor) {
        // Stack the rows that are shown under the group's title.
        const ControlSpec* group = ControlById(ControlId("gbPlaylist"));
        int top = group->y + kGroupTitleHeight;
        for (std::string_view other : kPlaylistRows) {
            // The editor button stops at rbPlayMyOwn, so it shares that row's top, 2 units higher.
            if (other == name || (editor && other == "rbPlayMyOwn")) break;
            if (GetWindowLongW(control(other), GWL_STYLE) & WS_VISIBLE) top += kRowHeight;
        }
        y = editor ? top - 2 : top;
    }
    return Rect{spec->x, y, spec->x + spec->width, y + height};
}

void ConfigBox::placeControls() {
    // A new font for the current DPI, set on every control, including the preview and the buttons.
    font_.emplace(CreateDialogFont(dpi_));
    const auto setFont = [&](HWND window) {
        if (font_->get()) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_->get()), FALSE);
    };
    for (const auto& [name, window] : controls_) setFont(window);

    // With a banner, everything below it is shifted down by the strip's height.
    const int top = layout_.bannerShown ? kBannerStripHeight : 0;
    const int height = layout_.clientHeight - top;
    // The wanted client area in pixels, turned into a window size at the end.
    RECT client{0, 0, Scale(layout_.clientWidth, dpi_), Scale(layout_.clientHeight, dpi_)};

    if (HWND banner = control("imgBanner")) {
        const int panelWidth = kBannerWidth + 2 * kBannerBorder;
        // Centred: left = (clientWidth - panelWidth) / 2.
        const int left = (layout_.clientWidth - panelWidth) / 2;
        MoveTo(banner, ScaledRect(left, kBannerPanelTop, panelWidth, kBannerHeight + 2 * kBannerBorder, dpi_));
    }

    HWND tabs = control("PageControl");
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(Scale(kTabWidth, dpi_), Scale(kTabHeight, dpi_)));
    const Rect tabsRect = ScaledRect(kMargin, top + kMargin, kTabsWidth, height - 2 * kMargin, dpi_);
    MoveTo(tabs, tabsRect);
    // TCM_ADJUSTRECT with FALSE turns the tab control's own rectangle into its display area; the
    // pages are children of the tab control, so this rectangle is in its coordinates.
    RECT display{0, 0, tabsRect.right - tabsRect.left, tabsRect.bottom - tabsRect.top};
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (HWND page : pages_) MoveTo(page, {display.left, display.top, display.right, display.bottom});

    for (const ControlSpec& spec : kPageControls) {
        const Rect r = designedRect(spec.name);
        if (spec.kind == ControlKind::Preview) {
            // The samples are drawn pixel for pixel: only the place scales.
            SetWindowPos(control(spec.name), nullptr, Scale(r.left, dpi_), Scale(r.top, dpi_), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        MoveTo(control(spec.name), ScaledRect(r.left, r.top, r.right - r.left, r.bottom - r.top, dpi_));
    }
    // The up-down sits against its edit again after the move.
    SendMessageW(control("udSeconds"), UDM_SETBUDDY, reinterpret_cast<WPARAM>(control("edSeconds")), 0);
    HWND list = control("lbEffects");
    // Now that the list has its size, its one column takes the full width.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);

    // About and Website hang from the top beside the tabs; Close is anchored to the bottom margin.
    MoveTo(control("btnAbout"), ScaledRect(kButtonLeft, top + kMargin + kTabHeight, kButtonWidth, kButtonHeight, dpi_));
    MoveTo(control("btnWebsite"),
           ScaledRect(kButtonLeft, top + kMargin + kTabHeight + kButtonSpacing, kButtonWidth, kButtonHeight, dpi_));
    MoveTo(control("btnClose"),
           ScaledRect(kButtonLeft, layout_.clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, dpi_));

    // The window's size for its client area at this DPI.
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Looked up by name once per process; when it is missing or fails, the plain adjustment
    // without a DPI is used.
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjustForDpi || !adjustForDpi(&client, kBoxStyle, FALSE, kBoxExStyle, static_cast<UINT>(dpi_)))
        AdjustWindowRectEx(&client, kBoxStyle, FALSE, kBoxExStyle);
    // Only the size changes here; show() and WM_DPICHANGED decide the position.
    SetWindowPos(hwnd_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConfigBox::show() {
    // Centred on the monitor the box was created on.
    RECT window{};
    // The size placeControls set is what gets centred in the work area.
    GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    // Keyboard users start on the tabs.
    SetFocus(control("PageControl"));
    preview_->start();
}

void ConfigBox::run() {
    MSG msg;
    while (!closed_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT, which it has taken from the queue, so the quit is
        // posted again for the caller.
        if (got == 0) {
            // A quit request: the box closes as by its Close button, and the
            // caller's loop gets the request too.
            close();
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A GetMessageW error ends the loop without closing the box.
        if (got < 0) break;
        // IsDialogMessageW gives the box Tab and arrow navigation and turns Enter into the default
        // button through DM_GETDEFID.
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// Order matters: collect reads controls that DestroyWindow removes, and closed_ is set first so
// the WM_DESTROY handler does not collect again.
void ConfigBox::close() {
    if (closed_) return;
    collect();
    // The preview's worker ends before its window goes.
    preview_.reset();
    closed_ = true;
    DestroyWindow(hwnd_);
}

// After close the controls are gone, so the collected state answers.
bool ConfigBox::playMyOwnChecked() const { return closed_ ? state_.playMyOwn : IsChecked(control("rbPlayMyOwn")); }

const ConfigBoxState& ConfigBox::collect() {
    if (closed_) return state_;
    // The spin edit: typed digits limited to its range; anything else keeps
    // the last good value.
    const std::wstring seconds = WindowText(control("edSeconds"));
    // Only digits and fewer than 9 of them, so stoi cannot overflow; "75" gives 60, "0" gives 1,
    // and "" or "12a" keeps the old value.
    if (!seconds.empty() && seconds.size() < 9 &&
        std::all_of(seconds.begin(), seconds.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        state_.seconds = std::clamp(std::stoi(seconds), 1, 60);
    }
    state_.effectSpeed = static_cast<int32_t>(SendMessageW(control("tbEffectSpeed"), TBM_GETPOS, 0, 0));
    for (const FlagBox& box : kFlagBoxes) state_.*box.flag = IsChecked(control(box.name));
    for (size_t i = 0; i < kExitBoxes.size(); ++i) state_.exits[i] = IsChecked(control(kExitBoxes[i]));
    state_.playMyOwn = IsChecked(control("rbPlayMyOwn"));
    HWND list = control("lbEffects");
    for (int i = 0; i < kEffectCount; ++i) {
        const auto image = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK);
        // Bits 12 and up of the state hold the state-image index; with check boxes, 2 is checked
        // and 1 unchecked.
        state_.effects[static_cast<size_t>(i)] = ((image & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }
    return state_;
}

void ConfigBox::showState() {
    // Set while the controls are filled, so the commands and notifications this causes are ignored
    // by onCommand and onNotify.
    showing_ = true;
    const std::wstring seconds = std::to_wstring(state_.seconds);
    SetWindowTextW(control("edSeconds"), seconds.c_str());
    SendMessageW(control("udSeconds"), UDM_SETPOS32, 0, state_.seconds);
    SendMessageW(control("tbEffectSpeed"), TBM_SETPOS, TRUE, state_.effectSpeed);
    for (size_t i = 0; i < kSizeRadios.size(); ++i)
        SetChecked(control(kSizeRadios[i]), kSizeRadioTags[i] == state_.sizeTag);
    for (size_t i = 0; i < kPositionRadios.size(); ++i)
        SetChecked(control(kPositionRadios[i]), static_cast<int32_t>(i) == state_.positionTag);
    for (size_t i = 0; i < kOrderRadios.size(); ++i)
        SetChecked(control(kOrderRadios[i]), static_cast<int32_t>(i) == state_.orderTag);
    for (const FlagBox& box : kFlagBoxes) SetChecked(control(box.name), state_.*box.flag);
    SetChecked(control("rbPlayMyOwn"), state_.playMyOwn);
    SetChecked(control("rbPlayBuiltIn"), !state_.playMyOwn);
    showing_ = false;
    showExits();
    showEffects();
    showPositionEnabled();
}

void ConfigBox::showEffects() {
    showing_ = true;
    HWND list = control("lbEffects");
    for (int i = 0; i < kEffectCount; ++i) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        // The same state-image indices collect reads: 2 checked, 1 unchecked.
        item.state = INDEXTOSTATEIMAGEMASK(state_.effects[static_cast<size_t>(i)] ? 2 : 1);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    showing_ = false;
}

void ConfigBox::showExits() {
    for (size_t i = 0; i < kExitBoxes.size(); ++i) SetChecked(control(kExitBoxes[i]), state_.exits[i]);
}

// Re-run after each size radio click, since that click may change positionEnabled.
void ConfigBox::showPositionEnabled() {
    for (std::string_view name : {"gbPosition", "rbPosCenter", "rbPosRandom"})
        EnableWindow(control(name), state_.positionEnabled);
}

// An index out of range, such as -1, keeps the current tab and only brings the page panels in line
// with it.
void ConfigBox::selectTab(int index) {
    HWND tabs = control("PageControl");
    if (index >= 0 && index < static_cast<int>(tabs_.size()))
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    const LRESULT current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    for (size_t page = 0; page < kConfigPageCount; ++page) {
        // Only the current tab's page is shown; with no current tab every page is hidden.
        const bool shown = current >= 0 && current < static_cast<LRESULT>(tabs_.size()) &&
                           tabs_[static_cast<size_t>(current)] == static_cast<ConfigPage>(page);
        ShowWindow(pages_[page], shown ? SW_SHOW : SW_HIDE);
    }
}

void ConfigBox::onCommand(int id, int code) {
    switch (id) {
        case kIdClose:
            close();
            return;
        case kIdAbout:
            if (buttons_.showAbout) buttons_.showAbout(hwnd_);
            return;
        case kIdWebsite:
            websiteClick();
            return;
        default:
            break;
    }
    const ControlSpec* spec = ControlById(id);
    // Beyond the three buttons, only clicks on page controls count, and none while showing_ is
    // set.
    if (!spec || code != BN_CLICKED || showing_) return;
    const std::string_view name = spec->name;
    if (const int i = IndexOf(kSizeRadios, name); i >= 0) {
        // The handler updates state_ from the click; the position group's enabled state is then
        // shown again.
        rbSizeResizeClick(state_, kSizeRadioTags[static_cast<size_t>(i)]);
        showPositionEnabled();
    } else if (const int p = IndexOf(kPositionRadios, name); p >= 0) {
        rbPosCenterClick(state_, p);
    } else if (const int o = IndexOf(kOrderRadios, name); o >= 0) {
        rbSequentialClick(state_, o);
    } else if (const int e = IndexOf(kExitBoxes, name); e >= 0) {
        // The current check boxes are read first so cbExitKeyboardClick works on what the user
        // sees, then its result is shown back.
        collect();
        state_.exits = cbExitKeyboardClick(state_.exits, static_cast<ExitBox>(e));
        showExits();
    } else if (name == "btnSelectAll") {
        btnSelectAllClick(state_);
        showEffects();
    } else if (name == "btnSelectNone") {
        btnSelectNoneClick(state_);
        showEffects();
    } else if (name == "btnPlaylistEditor") {
        if (buttons_.showPlaylistEditor) buttons_.showPlaylistEditor(hwnd_);
    }
}

void ConfigBox::onNotify(const NMHDR& header) {
    if (header.hwndFrom == control("PageControl") && header.code == TCN_SELCHANGE) {
        // -1 lets the selection the tab control already made decide the page.
        selectTab(-1);
        return;
    }
    // The rest concerns the effect list only, and only when a preview exists and the change is not
    // the box's own.
    if (header.hwndFrom != control("lbEffects") || showing_ || !preview_) return;
    if (header.code == NM_CLICK) {
        preview_->lbEffectsClick();
    } else if (header.code == LVN_ITEMCHANGED) {
        // The selection moved (by the keyboard, or a click): preview it.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a row that becomes selected counts, so toggling a row's check box without moving
        // the selection does not restart the preview.
        if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
            preview_->lbEffectsClick();
    }
}

void ConfigBox::websiteClick() {
    // The prefix stays, so a second click opens the same address.
    website_ = WebsiteAddress(website_);
    OpenAddress(hwnd_, website_, SW_SHOWNORMAL);
}

void ConfigBox::imgBannerClick() {
    // An empty link does nothing; the address opens with no owner window.
    if (!bannerLink_.empty()) OpenAddress(nullptr, bannerLink_, SW_SHOWDEFAULT);
}

void ConfigBox::paintBanner(HWND banner) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(banner, &ps);
    RECT client{};
    GetClientRect(banner, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Centred, one pixel for one pixel.
    DrawBitmap(dc, banner_, (client.right - banner_.width()) / 2, (client.bottom - banner_.height()) / 2);
    EndPaint(banner, &ps);
}

LRESULT ConfigBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            onNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_CLOSE:
            close();
            return 0;
        case DM_GETDEFID:
            // IsDialogMessageW asks this when Enter is pressed; the answer makes Close the default
            // button.
            return MAKELRESULT(kIdClose, DC_HASDEFID);
        case WM_DPICHANGED: {
            // The new DPI is in the high word; placeControls resizes the window, then only the
            // suggested position is taken.
            dpi_ = HIWORD(wParam);
            placeControls();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            // Destroyed from outside: the controls are still there to read.
            if (!closed_) collect();
            closed_ = true;
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT CALLBACK ConfigBox::BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = WindowObject<ConfigBox>(hwnd, message, lParam);
    if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Set on WM_NCCREATE so handle() has the window before CreateWindowExW returns.
    if (message == WM_NCCREATE) box->hwnd_ = hwnd;
    return box->handle(message, wParam, lParam);
}

LRESULT CALLBACK ConfigBox::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
            // The controls' reports go to the box itself.
            return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ConfigBox::BannerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = WindowObject<ConfigBox>(hwnd, message, lParam);
    if (box) {
        switch (message) {
            case WM_PAINT:
                box->paintBanner(hwnd);
                return 0;
            case WM_SETCURSOR:
                // The hand cursor shows only over the client area and only when the layout asks;
                // elsewhere the default cursor applies.
                if (box->layout_.bannerHandCursor && LOWORD(lParam) == HTCLIENT) {
                    SetCursor(LoadCursorW(nullptr, IDC_HAND));
                    return TRUE;
                }
                break;
            case WM_LBUTTONUP:
                // A click opens the banner link on button release.
                box->imgBannerClick();
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kestrel::win32
