/*
 * Builds, lays out and runs the screen saver's configuration box, a tabbed window with five
 * designed pages. ConfigBoxController creates one ConfigBox from the loaded settings, shows it,
 * runs its message loop, and afterwards stores the collected state back into the show data. The
 * constructor's order matters: PrepareConfigBox decides which pages and controls appear, then the
 * controls are created, handlers bound, positions scaled to the window's DPI, and the state
 * written into the controls. Values flow through state_: showState writes it into the controls
 * with showing_ set so that notifications are not forwarded, and collect reads it back until the
 * box closes.
 */
#include "win32/ui/config_box.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "gfx/bmp_reader.h"
#include "payload/reader.h"
#include "show/about_texts.h"
#include "trans/catalogue.h"
#include "win32/gdi/window_class.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/window_dpi.h"
#include "win32/ui/config_controls.h"
#include "win32/ui/transition_preview.h"

namespace kestrel::win32 {
namespace {

// These are registered in the constructor: the box uses BoxProc, each page PageWindowProcedure,
// and the banner BannerProc.
constexpr wchar_t kBoxClass[] = L"KestrelConfigBox";
constexpr wchar_t kPageClass[] = L"KestrelConfigPage";
constexpr wchar_t kBannerClass[] = L"KestrelConfigBanner";

// placeControls reuses these to turn the client size into a window size, so they must match the
// styles the window is created with.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

// The box's own controls, in the coordinates of the area below the banner.
constexpr int kMargin = 8;
// Design units are 96-DPI pixels, scaled by Scale(…, dpi_) in placeControls.
constexpr int kTabsWidth = 400;
constexpr int kTabWidth = 76;
constexpr int kTabHeight = 20;
constexpr int kButtonLeft = 416;
constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 31;
// The banner's sunken panel inside its strip.
constexpr int kBannerPanelTop = 3;
constexpr int kBannerBorder = 2;

// The playlist group; its rows are stacked from its top, and hidden rows
// take no room.
constexpr Rect kPlaylistGroupPlace{8, 56, 8 + 368, 56 + 138};
// 20-pixel rows plus a 2-pixel gap; with the built-in row shown, the own-playlist row lands at 76
// + 22 = 98.
constexpr int kRowHeight = 22;
constexpr int kGroupTitleHeight = 20;

// The spin edit's and the track bar's ranges.
constexpr int kSecondsMinimum = 1;
constexpr int kSecondsMaximum = 60;
constexpr int kSpeedMinimum = 1;
constexpr int kSpeedMaximum = 10;

// A place on a page at 96 DPI, written as the page was designed: left, top,
// width, height.
constexpr Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

std::wstring Caption(const TextTable& texts, const TranslatedCaption& caption) {
    return AnsiToWide(CaptionText(texts, caption));
}

// A system colour index plus one is how a class background names a system colour instead of a
// brush handle.
HBRUSH FaceBrush() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)); }

void MoveTo(HWND window, const Rect& r) {
    if (window) MoveWindow(window, r.left, r.top, r.width(), r.height(), TRUE);
}

// Each edge is scaled on its own, so a scaled width is the difference of two scaled edges.
Rect ScaledRect(const Rect& designed, int dpi) {
    return {Scale(designed.left, dpi), Scale(designed.top, dpi), Scale(designed.right, dpi),
            Scale(designed.bottom, dpi)};
}

// Addresses that IsOpenableAddress rejects are dropped; a null operation runs the shell's default
// verb.
void OpenAddress(HWND owner, std::string_view address, int show) {
    if (!IsOpenableAddress(address)) return;
    ShellExecuteW(owner, nullptr, AnsiToWide(address).c_str(), nullptr, nullptr, show);
}

// The buffer leaves room for the terminator and is then cut to what GetWindowTextW copied, so a
// failed read gives an empty string.
std::wstring WindowTitle(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), length + 1)));
    return title;
}

// Children start 10 × 10 at the origin and are moved by placeControls. `object` is the creation
// parameter that WindowObject reads, and the id travels as the HMENU.
HWND CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id, void* object) {
    HWND window = CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 10, 10, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), object);
    if (!window) throw std::runtime_error("cannot create a window of the configuration box");
    return window;
}

}  // namespace

// Returns an empty bitmap on any failure, including a missing banner, a bad trailer, a short read,
// or an exception while decoding.
Bitmap32 LoadBannerImage(const std::filesystem::path& payloadPath, const PayloadHeader& header) {
    if (header.BannerPictureSize <= 0) return {};
    // The banner is stored as is; any fault leaves the strip empty.
    try {
        const std::optional<PayloadTrailer> trailer = ReadPayloadTrailer(payloadPath);
        if (!trailer) return {};
        const int64_t start = trailer->sectionStart(kBannerPictureSection);
        const int64_t size = header.BannerPictureSize;
        // Comparing size against fileSize - start avoids overflowing start + size. For example,
        // with fileSize 1000 and start 900, a size of 200 exceeds 100 and is rejected.
        if (start < 0 || size > trailer->fileSize - start) return {};
        std::ifstream file(payloadPath, std::ios::binary);
        file.seekg(start);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        // A seek past the end makes this read fail, which also returns empty.
        if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
        return DecodeBmp(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

void ConfigBoxController::loadBanner(const ShowData& data) {
    banner_ = LoadBannerImage(data.programFile, data.header());
}

// Without loaded settings, or while a box already exists, nothing happens, so a repeated call
// never opens a second box.
void ConfigBoxController::startConfiguration(const ConfigBoxAdjustments&) {
    // The box's layout makes the same adjustments from the same header.
    if (!settings_ || box_) return;
    // An empty table stands in when no text table is set; being static, it outlives the box.
    static const TextTable noTexts;
    const ShowData& data = *settings_;
    box_ = std::make_unique<ConfigBox>(ConfigBoxParams{data.header(), data.payload.strings, data.extras,
                                                       texts_ ? *texts_ : noTexts, banner_, screen_, buttons_});
    box_->show();
}

void ConfigBoxController::collectSettings(ShowData& data) {
    if (box_) StoreConfigBoxState(box_->collect(), data.header(), data.payload.strings, data.extras);
}

// Before any box exists this falls back to the stored UseCustomPlaylist, and to false without
// settings.
bool ConfigBoxController::playMyOwnChecked() const {
    return box_ ? box_->ownPlaylistChecked() : settings_ && settings_->extras.UseCustomPlaylist;
}

void ConfigBoxController::run() {
    if (box_) box_->run();
}

ConfigBox::ConfigBox(const ConfigBoxParams& params)
    : buttons_(params.buttons), website_(params.strings.Website), bannerLink_(params.strings.BannerLink) {
    // A function-local static runs once per process, so the common control classes are initialised
    // by the first box only.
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
    RegisterWindowClass(
        {.name = kPageClass, .procedure = &PageWindowProcedure, .cursor = arrow, .background = FaceBrush()});
    RegisterWindowClass({.name = kBannerClass, .procedure = &BannerProc, .cursor = arrow, .background = FaceBrush()});

    layout_ = PrepareConfigBox(params.header, params.strings, params.screen.monitors().size());
    state_ = ConfigBoxStateFromSettings(params.header, params.strings, params.extras, layout_);
    if (layout_.bannerShown) bannerPicture_ = params.banner.clone();

    // `this` is the creation parameter, so BoxProc finds the box from WM_NCCREATE onward, before
    // CreateWindowExW returns.
    hwnd_ = CreateWindowExW(kBoxExStyle, kBoxClass, AnsiToWide(params.strings.SaverName).c_str(), kBoxStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("cannot create the configuration box");
    // On failure the preview is released first, and the box is unlinked from its window before the
    // window is destroyed; the exception then propagates to the caller.
    try {
        createControls(params.texts);
    } catch (...) {
        preview_.reset();
        ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
        throw;
    }
    // The order is required: handlers need the controls, placeControls scales by dpi_, and
    // showState writes into controls that have already been placed.
    bindHandlers();
    dpi_ = WindowDpi(hwnd_);
    placeControls();
    showState();
    // With no shown page, tabs_ is empty, nothing is selected, and showSelectedPage hides every
    // page.
    if (!tabs_.empty()) controls_.pages.select(0);
    showSelectedPage();
}

// close, or a destroy from outside, may already have destroyed the window; IsWindow prevents
// destroying it twice.
ConfigBox::~ConfigBox() {
    preview_.reset();
    if (IsWindow(hwnd_)) {
        ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
    }
}

void ConfigBox::createControls(const TextTable& texts) {
    const ConfigBoxCaptions& captions = kConfigBoxCaptions;
    ConfigBoxControls& c = controls_;
    // Without a banner, bannerWindow_ stays null, and placeControls skips it.
    if (layout_.bannerShown) {
        bannerWindow_ = CreateChild(kBannerClass, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, hwnd_, kIdBanner, this);
    }

    // The pages are children of the tab control, so the tab order runs from
    // the tabs into the page shown, then on to the buttons.
    c.pages.create({hwnd_, kIdTabs});
    const std::array<const TranslatedCaption*, kConfigPageCount> pageTitles = {
        &captions.generalPage, &captions.positionPage, &captions.effectsPage, &captions.soundPage,
        &captions.behaviorPage};
    // All five page windows exist so pages_ can be indexed by ConfigPage, but only shown pages get
    // a tab. For example, with Position hidden, tabs_ is {General, Effects, Sound, Behavior} and
    // tab 1 shows Effects.
    for (size_t page = 0; page < kConfigPageCount; ++page) {
        pages_[page] =
            CreateChild(kPageClass, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, c.pages.hwnd(), 0, nullptr);
        if (!layout_.pageShown[page]) continue;
        c.pages.addTab(Caption(texts, *pageTitles[page]));
        tabs_.push_back(static_cast<ConfigPage>(page));
    }

    createPageControls(texts);

    c.about.create({hwnd_, kIdAbout}, Caption(texts, captions.aboutButton));
    c.website.create({hwnd_, kIdWebsite}, Caption(texts, captions.websiteButton));
    c.close.create({hwnd_, kIdClose}, Caption(texts, captions.closeButton), Button::Role::Default);
    if (!layout_.websiteShown) c.website.setVisible(false);

    // The preparation's decisions.
    if (layout_.sound.hideOwnPlaylistChoice) {
        c.builtInPlaylist.setVisible(false);
        c.ownPlaylist.setVisible(false);
        c.playlistEditor.setVisible(false);
    }
    if (layout_.sound.hideShuffleAndOneRandom) {
        c.shufflePlaylist.setVisible(false);
        c.playOneRandom.setVisible(false);
    }
    // When the own playlist is forced, the built-in choice stays visible but cannot be picked.
    c.builtInPlaylist.setEnabled(!layout_.sound.forceOwnPlaylist);
    if (!layout_.dualMonitorShown) {
        c.dualMonitorGroup.setVisible(false);
        c.disableDualMonitor.setVisible(false);
    }
}

void ConfigBox::createPageControls(const TextTable& texts) {
    const ConfigBoxCaptions& captions = kConfigBoxCaptions;
    ConfigBoxControls& c = controls_;
    const auto text = [&](const TranslatedCaption& caption) { return Caption(texts, caption); };
    // The controls are numbered in the order they are made, which is their
    // tab order; each keeps its designed place for placeControls.
    int nextId = kFirstPageControlId;
    // Each call takes the next id, so ids follow creation order, including controls that are never
    // placed.
    const auto on = [&](ConfigPage page) { return ControlParent{pages_[static_cast<size_t>(page)], nextId++}; };
    const auto place = [&](ControlWindow& control, const Rect& designed) { placed_.push_back({&control, designed}); };
    using P = ConfigPage;

    place(c.durationGroup.create(on(P::General), text(captions.durationGroup)), At(8, 4, 368, 54));
    place(c.displayTimeLabel.create(on(P::General), text(captions.displayTimeLabel)), At(20, 28, 150, 16));
    // The edit's parent and id are taken first, so the edit's id is one below its up-down's.
    const ControlParent secondsEdit = on(P::General);
    c.seconds.create(secondsEdit, on(P::General), kSecondsMinimum, kSecondsMaximum);
    place(c.seconds.edit(), At(174, 24, 44, 22));
    place(c.seconds.upDown(), At(218, 24, 16, 22));
    place(c.secondsLabel.create(on(P::General), text(captions.secondsLabel)), At(240, 28, 120, 16));
    place(c.orderGroup.create(on(P::General), text(captions.orderGroup)), At(8, 64, 368, 94));
    place(c.order.add(on(P::General), 0, text(captions.sequentialOrder)), At(20, 84, 340, 20));
    place(c.order.add(on(P::General), 1, text(captions.randomOrder)), At(20, 106, 340, 20));
    place(c.order.add(on(P::General), 2, text(captions.shuffleOrder)), At(20, 128, 340, 20));
    place(c.startupGroup.create(on(P::General), text(captions.startupGroup)), At(8, 164, 368, 50));
    place(c.startOnDesktop.create(on(P::General), text(captions.startOnDesktop)), At(20, 186, 340, 20));

    place(c.sizeGroup.create(on(P::Position), text(captions.sizeGroup)), At(8, 4, 368, 134));
    place(c.size.add(on(P::Position), kSizeResize, text(captions.resizeToFit)), At(20, 24, 340, 20));
    place(c.size.add(on(P::Position), kSizeResizeBig, text(captions.resizeIfTooBig)), At(20, 46, 340, 20));
    place(c.size.add(on(P::Position), kSizeStretch, text(captions.stretchToFit)), At(20, 68, 340, 20));
    place(c.size.add(on(P::Position), kSizeNone, text(captions.keepSize)), At(20, 90, 340, 20));
    place(c.aspectRatioNote.create(on(P::Position), text(captions.aspectRatioNote)), At(20, 114, 340, 16));
    place(c.positionGroup.create(on(P::Position), text(captions.positionGroup)), At(8, 144, 368, 74));
    place(c.position.add(on(P::Position), 0, text(captions.centrePosition)), At(20, 164, 340, 20));
    place(c.position.add(on(P::Position), 1, text(captions.randomPosition)), At(20, 186, 340, 20));

    place(c.effectSelectionGroup.create(on(P::Effects), text(captions.effectSelectionGroup)), At(8, 4, 368, 170));
    // Effect names are not translated.
    std::vector<std::wstring> effectNames;
    for (const EffectInfo& effect : kEffectCatalogue) effectNames.push_back(AnsiToWide(effect.name));
    place(c.effects.create(on(P::Effects), effectNames), At(16, 22, 208, 144));
    // The preview takes an id between the list and the selection buttons. It is not in placed_,
    // and it reads the list's current selection when it previews.
    preview_ = std::make_unique<EffectPreview>(pages_[static_cast<size_t>(P::Effects)], nextId++,
                                               [this] { return controls_.effects.selectedIndex(); });
    previewPlace_ = At(240, 28, 121, 97);
    // Above the group box around it, which must not paint over the
    // transition's frames.
    SetWindowPos(preview_->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(preview_->hwnd(), SW_SHOWNA);
    place(c.selectAll.create(on(P::Effects), text(captions.selectAllButton)), At(240, 132, 121, 24));
    place(c.selectNone.create(on(P::Effects), text(captions.selectNoneButton)), At(240, 160, 121, 24));
    place(c.speedGroup.create(on(P::Effects), text(captions.speedGroup)), At(8, 180, 368, 56));
    place(c.smoothLabel.create(on(P::Effects), text(captions.smoothLabel)), At(20, 202, 50, 16));
    place(c.speed.create(on(P::Effects), kSpeedMinimum, kSpeedMaximum), At(72, 196, 236, 30));
    place(c.fastLabel.create(on(P::Effects), text(captions.fastLabel)), At(314, 202, 50, 16));

    place(c.soundGroup.create(on(P::Sound), text(captions.soundGroup)), At(8, 4, 368, 46));
    place(c.mute.create(on(P::Sound), text(captions.mute)), At(20, 24, 340, 20));
    place(c.playlistGroup.create(on(P::Sound), text(captions.playlistGroup)), kPlaylistGroupPlace);
    // The rows' tops are stacked by designedRect.
    place(c.builtInPlaylist.create(on(P::Sound), text(captions.builtInPlaylist), RadioButton::Starts::Group),
          At(20, 76, 200, 20));
    place(c.ownPlaylist.create(on(P::Sound), text(captions.ownPlaylist), RadioButton::Starts::Nothing),
          At(20, 98, 200, 20));
    place(c.playlistEditor.create(on(P::Sound), text(captions.playlistEditorButton)), At(226, 96, 140, 24));
    place(c.repeatPlaylist.create(on(P::Sound), text(captions.repeatPlaylist)), At(20, 122, 340, 20));
    place(c.shufflePlaylist.create(on(P::Sound), text(captions.shufflePlaylist)), At(20, 144, 340, 20));
    place(c.playOneRandom.create(on(P::Sound), text(captions.playOneRandom)), At(20, 166, 340, 20));

    place(c.exitGroup.create(on(P::Behavior), text(captions.exitGroup)), At(8, 4, 368, 114));
    const std::array<const TranslatedCaption*, 4> exitCaptions = {
        &captions.exitOnMouseMove, &captions.exitOnMouseButton, &captions.exitOnKeyboard, &captions.exitOnEscape};
    // The four boxes sit 22 pixels apart, at tops 24, 46, 68 and 90.
    for (size_t i = 0; i < c.exits.size(); ++i) {
        place(c.exits[i].create(on(P::Behavior), text(*exitCaptions[i])),
              At(20, 24 + 22 * static_cast<int>(i), 340, 20));
    }
    // Unlike the other captions, this group's title does not go through the text table.
    place(c.dualMonitorGroup.create(on(P::Behavior), AnsiToWide(kDualMonitorGroupTitle)), At(8, 124, 368, 50));
    place(c.disableDualMonitor.create(on(P::Behavior), text(captions.disableDualMonitor)), At(20, 146, 340, 20));
}

void ConfigBox::bindHandlers() {
    ConfigBoxControls& c = controls_;
    c.close.onClicked = [this] { close(); };
    c.about.onClicked = [this] {
        if (buttons_.showAbout) buttons_.showAbout(hwnd_);
    };
    c.website.onClicked = [this] { openWebsite(); };
    c.pages.onSelected = [this] { showSelectedPage(); };
    // The size choice decides whether a position applies, so the position controls are re-enabled
    // or disabled after each change.
    c.size.onChanged = [this](int sizeTag) {
        ChooseSize(state_, sizeTag);
        showPositionEnabled();
    };
    c.position.onChanged = [this](int positionTag) { ChoosePosition(state_, positionTag); };
    c.order.onChanged = [this](int orderTag) { ChooseOrder(state_, orderTag); };
    for (size_t i = 0; i < c.exits.size(); ++i) {
        // collect first copies the current checks, including the one just clicked, into state_.
        // KeepAnExitChecked then gets the clicked index, and showExits writes its result back into
        // the boxes.
        c.exits[i].onClicked = [this, i] {
            collect();
            state_.exits = KeepAnExitChecked(state_.exits, static_cast<ExitBox>(i));
            showExits();
        };
    }
    c.selectAll.onClicked = [this] {
        SelectAllEffects(state_);
        showEffects();
    };
    c.selectNone.onClicked = [this] {
        SelectNoEffects(state_);
        showEffects();
    };
    // A click on the list, or the selection moved onto an effect: preview it.
    c.effects.onClicked = [this] { preview_->requestPreview(); };
    c.effects.onSelected = [this] { preview_->requestPreview(); };
    c.playlistEditor.onClicked = [this] {
        if (buttons_.showPlaylistEditor) buttons_.showPlaylistEditor(hwnd_);
    };
}

// Gives the 96-DPI place of a control; only the playlist rows and the editor button move,
// following which rows are visible.
Rect ConfigBox::designedRect(const PlacedControl& placed) const {
    const ConfigBoxControls& c = controls_;
    Rect designed = placed.designed;
    // A positive height from the preparation replaces the group's designed height of 138.
    if (placed.control == &c.playlistGroup && layout_.sound.playlistGroupHeight > 0)
        designed.bottom = designed.top + layout_.sound.playlistGroupHeight;
    // The playlist group's rows stack under its title, the shown ones only;
    // the editor button sits beside the own playlist's row.
    const std::array<const ControlWindow*, 5> rows = {&c.builtInPlaylist, &c.ownPlaylist, &c.repeatPlaylist,
                                                      &c.shufflePlaylist, &c.playOneRandom};
    const bool editor = placed.control == &c.playlistEditor;
    if (!editor && std::find(rows.begin(), rows.end(), placed.control) == rows.end()) return designed;
    // For example, with the built-in row hidden, the own-playlist row's top is 56 + 20 = 76
    // instead of 98, and the editor sits 2 pixels higher, at 74.
    int top = kPlaylistGroupPlace.top + kGroupTitleHeight;
    for (const ControlWindow* row : rows) {
        if (row == placed.control || (editor && row == &c.ownPlaylist)) break;
        if (row->visible()) top += kRowHeight;
    }
    const int y = editor ? top - 2 : top;
    return {designed.left, y, designed.right, y + designed.height()};
}

void ConfigBox::placeControls() {
    ConfigBoxControls& c = controls_;
    // Makes a dialog font for the current DPI and sets it on every control, so text size follows
    // the monitor.
    font_.emplace(CreateDialogFont(dpi_));
    for (ControlWindow* control : {static_cast<ControlWindow*>(&c.pages), static_cast<ControlWindow*>(&c.about),
                                   static_cast<ControlWindow*>(&c.website), static_cast<ControlWindow*>(&c.close)})
        control->setFont(font_->get());
    for (const PlacedControl& placed : placed_) placed.control->setFont(font_->get());

    // top is in design units: below the banner strip when a banner is shown, otherwise 0.
    const int top = layout_.bannerShown ? kBannerStripHeight : 0;
    const int height = layout_.clientHeight - top;
    RECT client{0, 0, Scale(layout_.clientWidth, dpi_), Scale(layout_.clientHeight, dpi_)};

    if (bannerWindow_) {
        const int panelWidth = kBannerWidth + 2 * kBannerBorder;
        // The panel is centred horizontally: left is (clientWidth - panelWidth) / 2.
        const int left = (layout_.clientWidth - panelWidth) / 2;
        MoveTo(bannerWindow_,
               ScaledRect(At(left, kBannerPanelTop, panelWidth, kBannerHeight + 2 * kBannerBorder), dpi_));
    }

    c.pages.setTabSize({Scale(kTabWidth, dpi_), Scale(kTabHeight, dpi_)});
    c.pages.setBounds(ScaledRect(At(kMargin, top + kMargin, kTabsWidth, height - 2 * kMargin), dpi_));
    // pageArea depends on the tab control's size and tab height, which are set just above; every
    // page window is fitted to it.
    const Rect pageArea = c.pages.pageArea();
    for (HWND page : pages_) MoveTo(page, pageArea);

    for (const PlacedControl& placed : placed_) placed.control->setBounds(ScaledRect(designedRect(placed), dpi_));
    // The samples are drawn pixel for pixel: only the preview's place scales.
    SetWindowPos(preview_->hwnd(), nullptr, Scale(previewPlace_.left, dpi_), Scale(previewPlace_.top, dpi_), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The up-down sits against its edit again after the move.
    c.seconds.attach();
    // The column is fitted after the list has its new size.
    c.effects.fitColumn();

    // Without a banner, About sits at 8 + 20 = 28 and Website 31 lower, at 59; Close is anchored
    // at the bottom of the client area.
    c.about.setBounds(ScaledRect(At(kButtonLeft, top + kMargin + kTabHeight, kButtonWidth, kButtonHeight), dpi_));
    c.website.setBounds(
        ScaledRect(At(kButtonLeft, top + kMargin + kTabHeight + kButtonSpacing, kButtonWidth, kButtonHeight), dpi_));
    c.close.setBounds(
        ScaledRect(At(kButtonLeft, layout_.clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight), dpi_));

    // The window's size for its client area at this DPI.
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Looked up once at run time, because user32 may not export it; without it, or if it fails,
    // the non-DPI version sizes the frame.
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjustForDpi || !adjustForDpi(&client, kBoxStyle, FALSE, kBoxExStyle, static_cast<UINT>(dpi_)))
        AdjustWindowRectEx(&client, kBoxStyle, FALSE, kBoxExStyle);
    // Only the size changes here; show centres the window afterwards, and WM_DPICHANGED moves it.
    SetWindowPos(hwnd_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConfigBox::show() {
    // Centred on the monitor the box was created on.
    RECT window{};
    GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // For example, a 1920-pixel work area and a 520-pixel window give left = 0 + (1920 - 520) / 2
    // = 700.
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    // Keyboard users start on the tabs.
    SetFocus(controls_.pages.hwnd());
    // The preview's animation begins only once the box is visible.
    preview_->start();
}

// Pumps messages until closed_ is set; IsDialogMessageW provides the Tab, Enter and Escape
// handling.
void ConfigBox::run() {
    MSG msg;
    while (!closed_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT; reposting it lets the caller's loop end too.
        if (got == 0) {
            // A quit request: the box closes as by its Close button, and the
            // caller's loop gets the request too.
            close();
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // -1 is an error from GetMessageW, and the loop stops.
        if (got < 0) break;
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void ConfigBox::close() {
    // Only the first call acts, so Close, WM_CLOSE and a quit may all lead here safely.
    if (closed_) return;
    collect();
    // The preview's worker ends before its window goes.
    preview_.reset();
    // closed_ is set before DestroyWindow, so the WM_DESTROY handling does not collect again from
    // controls being destroyed.
    closed_ = true;
    DestroyWindow(hwnd_);
}

// Once closed, the controls are gone and the last collected value answers.
bool ConfigBox::ownPlaylistChecked() const { return closed_ ? state_.playMyOwn : controls_.ownPlaylist.checked(); }

// The size, position and order tags are not read here, because their onChanged handlers keep
// state_ current.
const ConfigBoxState& ConfigBox::collect() {
    if (closed_) return state_;
    const ConfigBoxControls& c = controls_;
    // Anything but digits keeps the last good value.
    if (const std::optional<int> seconds = c.seconds.value()) state_.seconds = *seconds;
    state_.effectSpeed = c.speed.position();
    state_.desktop = c.startOnDesktop.checked();
    state_.mute = c.mute.checked();
    state_.loop = c.repeatPlaylist.checked();
    state_.shuffle = c.shufflePlaylist.checked();
    state_.playOneRandom = c.playOneRandom.checked();
    state_.disableDualMonitor = c.disableDualMonitor.checked();
    for (size_t i = 0; i < c.exits.size(); ++i) state_.exits[i] = c.exits[i].checked();
    state_.playMyOwn = c.ownPlaylist.checked();
    for (int i = 0; i < kEffectCount; ++i) state_.effects[static_cast<size_t>(i)] = c.effects.checked(i);
    return state_;
}

void ConfigBox::showState() {
    ConfigBoxControls& c = controls_;
    // While showing_ is set, notifications that these writes cause are not forwarded to the
    // handlers, so writing the state does not change it.
    showing_ = true;
    c.seconds.setValue(state_.seconds);
    c.speed.setPosition(state_.effectSpeed);
    c.size.setValue(state_.sizeTag);
    c.position.setValue(state_.positionTag);
    c.order.setValue(state_.orderTag);
    c.startOnDesktop.setChecked(state_.desktop);
    c.mute.setChecked(state_.mute);
    c.repeatPlaylist.setChecked(state_.loop);
    c.shufflePlaylist.setChecked(state_.shuffle);
    c.playOneRandom.setChecked(state_.playOneRandom);
    c.disableDualMonitor.setChecked(state_.disableDualMonitor);
    c.ownPlaylist.setChecked(state_.playMyOwn);
    c.builtInPlaylist.setChecked(!state_.playMyOwn);
    showing_ = false;
    showExits();
    showEffects();
    showPositionEnabled();
}

void ConfigBox::showEffects() {
    // Checking list items sends notifications; showing_ keeps them from reaching the list's
    // handlers.
    showing_ = true;
    for (int i = 0; i < kEffectCount; ++i) controls_.effects.setChecked(i, state_.effects[static_cast<size_t>(i)]);
    showing_ = false;
}

void ConfigBox::showExits() {
    for (size_t i = 0; i < controls_.exits.size(); ++i) controls_.exits[i].setChecked(state_.exits[i]);
}

void ConfigBox::showPositionEnabled() {
    controls_.positionGroup.setEnabled(state_.positionEnabled);
    controls_.position.setEnabled(state_.positionEnabled);
}

void ConfigBox::showSelectedPage() {
    const std::optional<int> selected = controls_.pages.selectedIndex();
    // The selected tab maps through tabs_ to a page; no selection, or an index outside tabs_,
    // hides every page.
    for (size_t page = 0; page < kConfigPageCount; ++page) {
        const bool shown = selected && *selected < static_cast<int>(tabs_.size()) &&
                           tabs_[static_cast<size_t>(*selected)] == static_cast<ConfigPage>(page);
        ShowWindow(pages_[page], shown ? SW_SHOW : SW_HIDE);
    }
}

void ConfigBox::openWebsite() {
    // The prefix stays, so a second click opens the same address.
    website_ = WebsiteAddress(website_);
    OpenAddress(hwnd_, website_, SW_SHOWNORMAL);
}

void ConfigBox::openBannerLink() {
    // An empty link does nothing; the address opens with no owner window.
    if (!bannerLink_.empty()) OpenAddress(nullptr, bannerLink_, SW_SHOWDEFAULT);
}

// The picture is centred in the client area; for example, a 468-pixel strip and a 460-pixel
// picture give x = 4. A picture larger than the strip gets a negative offset and is cut equally on
// both sides.
void ConfigBox::paintBanner(HWND banner) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(banner, &ps);
    RECT client{};
    GetClientRect(banner, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Centred, one pixel for one pixel.
    DrawBitmap(dc, bannerPicture_, (client.right - bannerPicture_.width()) / 2,
               (client.bottom - bannerPicture_.height()) / 2);
    EndPaint(banner, &ps);
}

LRESULT ConfigBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Escape and Enter press Close, with or without its window.
            if (LOWORD(wParam) == kIdClose) {
                close();
            } else if (!showing_) {
                ForwardCommand(wParam, lParam);
            }
            return 0;
        case WM_NOTIFY:
            if (!showing_) ForwardNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_CLOSE:
            close();
            return 0;
        case DM_GETDEFID:
            // This tells IsDialogMessageW that Close is the default button, so Enter presses it.
            return MAKELRESULT(kIdClose, DC_HASDEFID);
        case WM_DPICHANGED: {
            // HIWORD(wParam) is the new DPI. placeControls sets the window's size, so the
            // suggested rectangle supplies only the new top-left corner.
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
    // Messages before the box is known, including those before WM_NCCREATE, get default handling.
    if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
    // hwnd_ is set here so that handle's DefWindowProcW calls during creation already use the
    // right window.
    if (message == WM_NCCREATE) box->hwnd_ = hwnd;
    // A handler's error must not unwind through the system's code: it is
    // shown over the box, which stays open.
    try {
        return box->handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        // The error text is shown under the box's own title, and the message counts as handled.
        MessageBoxW(hwnd, AnsiToWide(error.what()).c_str(), WindowTitle(hwnd).c_str(), MB_OK | MB_ICONERROR);
        return 0;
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
                // The hand cursor appears only over the client area and only when the layout asks
                // for it; otherwise the class's arrow remains.
                if (box->layout_.bannerHandCursor && LOWORD(lParam) == HTCLIENT) {
                    SetCursor(LoadCursorW(nullptr, IDC_HAND));
                    return TRUE;
                }
                break;
            case WM_LBUTTONUP:
                // The link opens when the button is released over the banner.
                box->openBannerLink();
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kestrel::win32
