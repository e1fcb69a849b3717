/*
 * Builds and runs the studio's tabbed pane of options for the selected show items: duration,
 * sizing, mask, enter sound and picture flags; caption text and style; and effects with their
 * speed. show copies the first selected item into shown_ and fills the controls from it while
 * showing_ is set, so that the change callbacks this fires are dropped by edit. Each change the
 * author makes reaches edit as a function on an ItemRecord, applied to shown_ and then handed to
 * handlers_.edit. editCaption and editOwnEffects run a preparing step before the change.
 */
#include "studio/item_pane.h"

#include <commdlg.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "effect_selection.h"
#include "gfx/color.h"
#include "studio/code_page_text.h"
#include "studio_project.h"
#include "trans/catalogue.h"
#include "win32/gdi/window_class.h"
#include "win32/platform/ansi_text.h"
#include "win32/ui/config_controls.h"

namespace kestrel::studio {
using win32::Utf8ToWide;

namespace {

// Both classes use Procedure; they are registered in create before any window of them is made.
constexpr wchar_t kPaneClass[] = L"KestrelStudioItemPane";
constexpr wchar_t kPageClass[] = L"KestrelStudioItemPage";

// The Page values index pages_ and kPageTitles alike, and tab index equals page index, as
// showSelectedTab relies on.
enum Page { kItemPage, kCaptionPage, kEffectsPage };
const wchar_t* const kPageTitles[] = {L"Item", L"Caption", L"Effects"};

// The pane's design at 96 DPI: the tallest page's content, and the rows.
constexpr int kContentHeight = 214;
// These design sizes are in 96-DPI pixels and are always passed through win32::Scale with dpi_
// before use.
constexpr int kMargin = 6;
constexpr int kRow = 23;
constexpr int kStep = 27;
constexpr int kLabelWidth = 84;       // the Item page's labels
constexpr int kShortLabelWidth = 68;  // the Caption page's labels
// Ranges of the number boxes: margins of plus or minus 100000, font sizes up to 1000 points,
// durations up to 86400 seconds, one day.
constexpr int kMaxMargin = 100000;
constexpr int kMaxFontSize = 1000;
constexpr int kMaxSeconds = 86400;

// An item's sizing, in list order; the first uses the show's (-1).
const std::vector<std::wstring> kSizingChoices = {
    L"As the show says", L"Fit", L"Stretch", L"Original", L"Original, random place", L"Shrink", L"Shrink, random place",
    L"Fit, random place"};

// How long an item stays, in list order: seconds (0 the show's), and for a
// Flash movie until it stops (-1) or a day (-2).
const std::vector<std::wstring> kDurationKinds = {L"seconds (0: show's)", L"until the movie stops", L"for a day"};

// The caption's places by position code; any code above 5 is the centre.
const std::vector<std::wstring> kPositionChoices = {L"Top left",     L"Top right",     L"Top centre", L"Bottom left",
                                                    L"Bottom right", L"Bottom centre", L"Centre"};

// Caption style bits.
constexpr int32_t kUnderline = 1;
// Caption style bits as CaptionStyle stores them; each one matches a check box on the Caption
// page.
constexpr int32_t kBold = 2;
constexpr int32_t kItalic = 4;
constexpr int32_t kStrikeout = 8;
// Used in chooseFont to replace only these four bits, keeping any other bits CaptionStyle holds.
constexpr int32_t kStyleBits = kUnderline | kBold | kItalic | kStrikeout;

// The font a caption without one is drawn in.
constexpr wchar_t kDefaultFont[] = L"Verdana";

// Example: bits 3, bit 2, on false gives 1; on true gives 3 again.
void SetBit(int32_t& bits, int32_t bit, bool on) { bits = on ? bits | bit : bits & ~bit; }

// A colour value of the show as the screen shows it now.
COLORREF ScreenColor(Color color) {
    // A system colour is looked up as the system shows it now; any other value keeps only its low
    // 24 bits, the RGB part of a COLORREF.
    if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
    return static_cast<COLORREF>(color) & 0x00FFFFFF;
}

// Row i describes effect number i + 1, so every use of a row adds or subtracts one.
std::vector<std::wstring> EffectRows() {
    std::vector<std::wstring> rows;
    for (int number = 1; number <= kEffectCount; ++number)
        rows.push_back(Utf8ToWide(authoring::DescribeEffect(number)));
    return rows;
}

// Choice 0 is "None" and member i is choice i + 1, so a stored index of -1 maps to "None".
std::vector<std::wstring> MemberChoices(const std::vector<std::string>& labels) {
    std::vector<std::wstring> choices = {L"None"};
    for (const auto& label : labels) choices.push_back(Utf8ToWide(label));
    return choices;
}

// The pane goes in as the window's creation data, for Procedure's WindowObject lookup; the
// identifier becomes the child window's control ID.
HWND CreatePaneWindow(const wchar_t* className, DWORD style, HWND parent, int id, ItemPane* pane) {
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, className, L"", style, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), pane);
    if (!window) throw std::runtime_error("cannot create the item options pane");
    return window;
}

}  // namespace

// ForgetWindowObject detaches the pane, so later messages to a surviving window get default
// handling in Procedure instead of reaching a destroyed object.
ItemPane::~ItemPane() {
    // The windows usually went with their parent; any left find no pane.
    for (HWND page : pages_)
        if (page && IsWindow(page)) win32::ForgetWindowObject(page);
    if (window_ && IsWindow(window_)) win32::ForgetWindowObject(window_);
}

// Order matters: the classes are registered, then the pane, the tabs and the pages are created,
// and only then the controls, which need their page windows. Identifiers start at 100 and run on
// across all three pages, so that no two controls share one.
void ItemPane::create(const ControlParent& parent, Handlers handlers) {
    handlers_ = std::move(handlers);
    // COLOR_BTNFACE + 1 cast to a brush is the Win32 way of naming a system colour as a class
    // background.
    const auto face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!win32::RegisterWindowClass(
            {.name = kPaneClass, .procedure = &Procedure, .cursor = arrow, .background = face}) ||
        !win32::RegisterWindowClass({.name = kPageClass, .procedure = &Procedure, .cursor = arrow, .background = face}))
        throw std::runtime_error("cannot register the item options pane's window classes");
    window_ = CreatePaneWindow(kPaneClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent.window, parent.id, this);

    tabs_.create({window_, 1});
    for (const wchar_t* title : kPageTitles) tabs_.addTab(title);
    tabs_.onSelected = [this] { showSelectedTab(); };
    // The pages lie in the tabs, as the configuration box's do; their
    // controls are numbered apart so that each has its own identifier.
    int id = 100;
    // The pages are children of the tab control and are created without WS_VISIBLE;
    // showSelectedTab shows exactly one.
    for (size_t page = 0; page < pages_.size(); ++page)
        pages_[page] = CreatePaneWindow(kPageClass, WS_CHILD | WS_CLIPSIBLINGS, tabs_.hwnd(), 0, this);
    createItemPage(pages_[kItemPage], id);
    createCaptionPage(pages_[kCaptionPage], id);
    createEffectsPage(pages_[kEffectsPage], id);
    tabs_.select(kItemPage);
    // Called directly, so the first page is shown without relying on select to raise onSelected.
    showSelectedTab();
}

void ItemPane::createItemPage(HWND page, int& id) {
    // Each call takes the next identifier; number boxes take two.
    auto next = [&] { return ControlParent{page, id++}; };
    // Made in tab order; the mnemonics differ from the window's own.
    durationLabel_.create(next(), L"Displa&y time:");
    duration_.create(next(), next(), 0, kMaxSeconds).onChanged = [this](int seconds) {
        edit([seconds](ItemRecord& r) { r.Duration = seconds; });
    };
    durationKind_.create(next(), kDurationKinds).onChanged = [this] {
        // Kind 0 takes the seconds now in the box, or 0 when it holds no number.
        const int kind = durationKind_.selectedIndex().value_or(0);
        if (kind == 0) {
            const int seconds = duration_.value().value_or(0);
            edit([seconds](ItemRecord& r) { r.Duration = seconds; });
        } else {
            // Only a Flash movie's negative time means its end or a day.
            const int32_t duration = kind == 1 ? -1 : -2;
            edit([duration](ItemRecord& r) {
                if (authoring::TakesMovieDurations(r)) r.Duration = duration;
            });
        }
        // Refreshes the box's value and enabled state for the kind just chosen.
        showDuration(shown_);
    };
    sizingLabel_.create(next(), L"Si&zing:");
    sizing_.create(next(), kSizingChoices).onChanged = [this] {
        // Choice 0 "As the show says" stores -1; choice 3 "Original" stores 2, matching the sizing
        // codes.
        if (auto index = sizing_.selectedIndex()) edit([mode = *index - 1](ItemRecord& r) { r.SizeMode = mode; });
    };
    maskLabel_.create(next(), L"M&ask:");
    mask_.create(next(), {}).onChanged = [this] {
        // "None" at choice 0 stores -1; masks are counted from 0 after it.
        if (auto index = mask_.selectedIndex()) edit([mask = *index - 1](ItemRecord& r) { r.MaskIndex = mask; });
    };
    soundLabel_.create(next(), L"Enter &sound:");
    sound_.create(next(), {}).onChanged = [this] {
        if (auto index = sound_.selectedIndex()) edit([sound = *index - 1](ItemRecord& r) { r.EnterSound = sound; });
    };
    const struct {
        win32::CheckBox& box;
        const wchar_t* text;
        int32_t flag;
    } flags[] = {
        {mirror_, L"&Mirror", kPictureMirror}, {flip_, L"F&lip", kPictureFlip}, {grey_, L"&Grey", kPictureGrey}};
    for (const auto& flag : flags) {
        // &box binds the member check box, not the local array, so the reference stays valid after
        // this function returns; the box's state is read when it is clicked.
        flag.box.create(next(), flag.text).onClicked = [this, &box = flag.box, bit = flag.flag] {
            edit([bit, on = box.checked()](ItemRecord& r) { SetBit(r.PictureFlags, bit, on); });
        };
    }
}

void ItemPane::createCaptionPage(HWND page, int& id) {
    auto next = [&] { return ControlParent{page, id++}; };
    captionLabel_.create(next(), L"Ca&ption:");
    // onChanged commits the text to the item. onTyping only reports live text to captionTyped, and
    // while typing, text that does not fit the code page is passed over without a warning.
    caption_.create(next(), TextEdit::Lines::Many).onChanged = [this] { takeCaptionText(); };
    caption_.onTyping = [this] {
        if (showing_ || !handlers_.captionTyped) return;
        std::wstring problem;
        if (auto ansi = CodePageText(caption_.text(), kShortTextCapacity, problem)) handlers_.captionTyped(*ansi);
    };
    fontLabel_.create(next(), L"Font na&me:");
    fontName_.create(next()).onChanged = [this] { takeFontName(); };
    // Sizes run from 1 to kMaxFontSize points.
    fontSize_.create(next(), next(), 1, kMaxFontSize).onChanged = [this](int size) {
        editCaption([size](ItemRecord& r) { r.CaptionSize = size; });
    };
    chooseFont_.create(next(), L"C&hoose...").onClicked = [this] { chooseFont(); };

    const struct {
        win32::CheckBox& box;
        const wchar_t* text;
        int32_t bit;
    } styles[] = {{bold_, L"Bo&ld", kBold},
                  {italic_, L"It&alic", kItalic},
                  {underline_, L"Underline", kUnderline},
                  {strikeout_, L"Stri&keout", kStrikeout}};
    for (const auto& style : styles) {
        style.box.create(next(), style.text).onClicked = [this, &box = style.box, bit = style.bit] {
            editCaption([bit, on = box.checked()](ItemRecord& r) { SetBit(r.CaptionStyle, bit, on); });
        };
    }

    textColor_.create(next(), L"Te&xt colour...").onClicked = [this] {
        // The dialog starts at the colour now shown; chooseColor gives nothing when the colour is
        // left as it was, so a system colour is kept.
        if (auto color = chooseColor(ScreenColor(authoring::CaptionShown(shown_).CaptionColor)))
            editCaption([color = static_cast<int32_t>(*color)](ItemRecord& r) { r.CaptionColor = color; });
    };
    textSwatch_.create(next());
    boxColor_.create(next(), L"Box &colour...").onClicked = [this] {
        if (auto color = chooseColor(ScreenColor(authoring::CaptionShown(shown_).CaptionBoxColor)))
            editCaption([color = static_cast<int32_t>(*color)](ItemRecord& r) { r.CaptionBoxColor = color; });
    };
    boxSwatch_.create(next());

    positionLabel_.create(next(), L"Po&sition:");
    position_.create(next(), kPositionChoices).onChanged = [this] {
        if (auto index = position_.selectedIndex())
            editCaption([code = *index](ItemRecord& r) { r.CaptionPos = code; });
    };
    marginLabel_.create(next(), L"Mar&gins x:");
    marginX_.create(next(), next(), -kMaxMargin, kMaxMargin).onChanged = [this](int margin) {
        editCaption([margin](ItemRecord& r) { r.CaptionX = margin; });
    };
    marginYLabel_.create(next(), L"&y:");
    marginY_.create(next(), next(), -kMaxMargin, kMaxMargin).onChanged = [this](int margin) {
        editCaption([margin](ItemRecord& r) { r.CaptionY = margin; });
    };
    box_.create(next(), L"Box").onClicked = [this] {
        // The check box shows the box, while the record stores its absence: checked stores 0.
        editCaption([on = box_.checked()](ItemRecord& r) { r.CaptionNoBox = on ? 0 : 1; });
    };
    shadow_.create(next(), L"Shadow").onClicked = [this] {
        editCaption([on = shadow_.checked()](ItemRecord& r) { r.CaptionShadow = on ? 1 : 0; });
    };
    smooth_.create(next(), L"Smooth").onClicked = [this] {
        editCaption([on = smooth_.checked()](ItemRecord& r) { r.CaptionSmooth = on ? 1 : 0; });
    };
}

void ItemPane::createEffectsPage(HWND page, int& id) {
    auto next = [&] { return ControlParent{page, id++}; };
    // Radio value 0 follows the show and 1 gives the item its own effects; the value is what
    // onChanged receives.
    effectsChoice_.add(next(), 0, L"Use the s&how's effects and speed");
    effectsChoice_.add(next(), 1, L"&Choose its own:");
    effectsChoice_.onChanged = [this](int own) {
        // An empty change is enough, because editOwnEffects calls UseOwnEffects before it.
        if (own)
            editOwnEffects([](ItemRecord&) {});
        else
            edit([](ItemRecord& r) { authoring::UseShowEffects(r); });
        // Refreshes the list's ticks, the speed and their enabled state for the choice just made.
        showEffects(shown_);
    };
    effects_.create(next(), EffectRows()).onToggled = [this](int row, bool on) {
        // Rows start at 0 and effect numbers at 1, hence row + 1.
        editOwnEffects([&](ItemRecord& r) { authoring::SetOwnEffect(r, row + 1, on, showHeader_, showStrings_); });
    };
    allEffects_.create(next(), L"Select &all").onClicked = [this] {
        editOwnEffects([](ItemRecord& r) { r.Effects = authoring::EncodeSelection(authoring::AllEffects()); });
        showEffects(shown_);
    };
    noEffects_.create(next(), L"&Select none").onClicked = [this] {
        editOwnEffects([](ItemRecord& r) { r.Effects.clear(); });
        showEffects(shown_);
    };
    speedLabel_.create(next(), L"S&peed 1-10:");
    // Speeds run from 1 to 10.
    speed_.create(next(), next(), 1, 10).onChanged = [this](int speed) {
        editOwnEffects([&](ItemRecord& r) { authoring::SetOwnEffectSpeed(r, speed, showHeader_, showStrings_); });
    };
}

// Used by applyDpi for fonts and by show for enabling; tabs_ is listed, so show enables the tabs
// again right after disabling them.
std::vector<win32::ControlWindow*> ItemPane::controls() {
    return {&durationLabel_,
            &duration_,
            &durationKind_,
            &sizingLabel_,
            &sizing_,
            &maskLabel_,
            &mask_,
            &soundLabel_,
            &sound_,
            &mirror_,
            &flip_,
            &grey_,
            &captionLabel_,
            &caption_,
            &fontLabel_,
            &fontName_,
            &fontSize_,
            &chooseFont_,
            &bold_,
            &italic_,
            &underline_,
            &strikeout_,
            &textColor_,
            &textSwatch_,
            &boxColor_,
            &boxSwatch_,
            &positionLabel_,
            &position_,
            &marginLabel_,
            &marginX_,
            &marginYLabel_,
            &marginY_,
            &box_,
            &shadow_,
            &smooth_,
            &effects_,
            &allEffects_,
            &noEffects_,
            &speedLabel_,
            &speed_,
            &tabs_,
            &effectsChoice_.radio(0),
            &effectsChoice_.radio(1)};
}

void ItemPane::applyDpi(HFONT font, int dpi) {
    // Stored first, since setTabSize and layout below both scale by dpi_.
    dpi_ = dpi;
    for (win32::ControlWindow* control : controls()) control->setFont(font);
    tabs_.setTabSize({win32::Scale(70, dpi_), win32::Scale(20, dpi_)});
    layout();
}

int ItemPane::height() const {
    // The tabs' own height around a page, measured at this DPI.
    RECT around{0, 0, 100, 100};
    // TCM_ADJUSTRECT with TRUE turns a display area into the tab control's full size. If the 100
    // by 100 area becomes 126 tall, 26 pixels of tabs and border are added. Before create there is
    // no tab control and nothing is added.
    if (tabs_.hwnd()) SendMessageW(tabs_.hwnd(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&around));
    return win32::Scale(kContentHeight, dpi_) + (around.bottom - around.top - 100);
}

void ItemPane::setBounds(const Rect& bounds) {
    // layout then places the tabs and pages in the new client area.
    MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    layout();
}

void ItemPane::layout() {
    // Does nothing before create has made the pane window.
    if (!window_) return;
    RECT client{};
    GetClientRect(window_, &client);
    tabs_.setBounds({0, 0, client.right, client.bottom});
    const Rect area = tabs_.pageArea();
    for (HWND page : pages_)
        MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);

    auto s = [&](int designed) { return win32::Scale(designed, dpi_); };
    // right and pageBottom are measured inside a page, from its top-left corner, less the margin.
    const int m = s(kMargin), row = s(kRow), step = s(kStep), right = area.right - area.left - m;
    const int pageBottom = area.bottom - area.top - m;
    // A label beside its control, its text level with the control's.
    auto label = [&](win32::Label& text, int y, int width) { text.setBounds({m, y + s(4), m + width, y + row}); };

    // Item: a label and a control on each row, the flags along the last.
    int y = m;
    const int controlLeft = m + s(kLabelWidth);
    label(durationLabel_, y, s(kLabelWidth));
    duration_.place({controlLeft, y, controlLeft + s(56), y + row});
    // For drop-down lists the height given, here 120 and elsewhere 200, is the height with the
    // list open.
    durationKind_.setBounds({controlLeft + s(60), y, right, y + s(120)});
    y += step;
    const std::pair<win32::Label*, DropDownList*> lists[] = {
        {&sizingLabel_, &sizing_}, {&maskLabel_, &mask_}, {&soundLabel_, &sound_}};
    for (auto [text, list] : lists) {
        label(*text, y, s(kLabelWidth));
        list->setBounds({controlLeft, y, right, y + s(200)});
        y += step;
    }
    int x = m;
    for (win32::CheckBox* flag : {&mirror_, &flip_, &grey_}) {
        flag->setBounds({x, y, x + s(80), y + row});
        x += s(84);
    }

    // Caption: the text, then its font, style, colours, place and box.
    y = m;
    const int shortLeft = m + s(kShortLabelWidth);
    label(captionLabel_, y, s(kShortLabelWidth));
    caption_.setBounds({shortLeft, y, right, y + s(40)});
    y += s(44);
    label(fontLabel_, y, s(kShortLabelWidth));
    fontName_.setBounds({shortLeft, y, right - s(118), y + row});
    fontSize_.place({right - s(114), y, right - s(64), y + row});
    chooseFont_.setBounds({right - s(60), y, right, y + row});
    y += step;
    // A quarter of the width between the margins each; every box is drawn s(2) narrower, leaving a
    // gap.
    const int styleWidth = (right - m) / 4;
    x = m;
    for (win32::CheckBox* style : {&bold_, &italic_, &underline_, &strikeout_}) {
        style->setBounds({x, y, x + styleWidth - s(2), y + row});
        x += styleWidth;
    }
    y += step;
    textColor_.setBounds({m, y, m + s(96), y + row});
    textSwatch_.setBounds({m + s(100), y + s(3), m + s(124), y + row - s(3)});
    boxColor_.setBounds({m + s(134), y, m + s(230), y + row});
    boxSwatch_.setBounds({m + s(234), y + s(3), m + s(258), y + row - s(3)});
    y += step;
    label(positionLabel_, y, s(kShortLabelWidth));
    position_.setBounds({shortLeft, y, right, y + s(200)});
    y += step;
    label(marginLabel_, y, s(kShortLabelWidth));
    marginX_.place({shortLeft, y, shortLeft + s(64), y + row});
    marginYLabel_.setBounds({shortLeft + s(72), y + s(4), shortLeft + s(88), y + row});
    marginY_.place({shortLeft + s(90), y, shortLeft + s(154), y + row});
    y += step;
    x = m;
    for (win32::CheckBox* option : {&box_, &shadow_, &smooth_}) {
        option->setBounds({x, y, x + s(80), y + row});
        x += s(84);
    }

    // Effects: the choice, the list filling the page, its buttons and the speed.
    y = m;
    for (int own : {0, 1}) {
        effectsChoice_.radio(own).setBounds({m, y, right, y + row});
        y += s(24);
    }
    const int buttonsTop = pageBottom - row;
    // The list fills down to just above the buttons, but never less than one row tall on a short
    // page.
    effects_.setBounds({m, y, right, std::max(y + row, buttonsTop - s(4))});
    effects_.fitColumn();
    allEffects_.setBounds({m, buttonsTop, m + s(72), pageBottom});
    noEffects_.setBounds({m + s(76), buttonsTop, m + s(148), pageBottom});
    speedLabel_.setBounds({m + s(156), buttonsTop + s(4), right - s(48), pageBottom});
    speed_.place({right - s(46), buttonsTop, right, pageBottom});
}

void ItemPane::showSelectedTab() {
    // With no tab selected, the Item page is shown.
    const int selected = tabs_.selectedIndex().value_or(kItemPage);
    for (size_t page = 0; page < pages_.size(); ++page)
        ShowWindow(pages_[page], static_cast<int>(page) == selected ? SW_SHOW : SW_HIDE);
}

void ItemPane::stepTab(int step) {
    const int count = tabs_.tabCount();
    const int selected = tabs_.selectedIndex().value_or(0);
    // Wraps in both directions: with three tabs, at tab 0 a step of -1 gives ((-1 % 3) + 3) % 3 =
    // 2.
    tabs_.select(((selected + step) % count + count) % count);
    showSelectedTab();
    SetFocus(tabs_.hwnd());
}

// ---------------------------------------------------------------------------
// Showing the items

void ItemPane::show(const authoring::ShowPlan& show, const std::vector<size_t>& selection) {
    // Set for the whole call, so that each select, setText and setValue below firing a change
    // callback is dropped by edit.
    showing_ = true;
    // Only the last index is tested against the item count, which covers every index when the
    // selection is ascending.
    any_ = !selection.empty() && selection.back() < show.items.size();
    showHeader_ = show.header;
    showStrings_ = show.strings;
    // Only the first selected item is shown; edits still go to the handler for the whole
    // selection.
    shown_ = any_ ? show.items[selection.front()].record : ItemRecord();
    // The movie choices are offered only when every selected item takes movie durations.
    movieDurations_ = any_ && std::all_of(selection.begin(), selection.end(), [&](size_t index) {
                          return authoring::TakesMovieDurations(show.items[index].record);
                      });
    // Choices are rebuilt on each call, since the show's masks and enter sounds may have changed.
    mask_.setChoices(MemberChoices(authoring::MemberLabels(show.masks, "masks")));
    sound_.setChoices(MemberChoices(authoring::MemberLabels(show.enterSounds, "enter_sounds")));

    for (win32::ControlWindow* control : controls()) control->setEnabled(any_);
    tabs_.setEnabled(true);  // the pages may be looked at with nothing selected
    effectsChoice_.setEnabled(any_);
    // Number boxes are enabled through their own enable, on top of the setEnabled loop above.
    for (NumberBox* box : {&duration_, &fontSize_, &marginX_, &marginY_, &speed_}) box->enable(any_);

    if (any_) {
        const ItemRecord& r = shown_;
        showDuration(r);
        // SizeMode -1 to 6 maps to choices 0 to 7; a value outside is shown as the nearest end.
        sizing_.select(std::clamp(r.SizeMode, -1, 6) + 1);
        // Example: with 5 masks, MaskIndex 2 gives choice 3, -1 gives "None" and 7 leaves nothing
        // selected.
        const auto memberChoice = [](int32_t index, size_t count) -> std::optional<int> {
            if (index < 0) return 0;
            if (static_cast<size_t>(index) >= count) return std::nullopt;  // no such member: nothing to show
            return index + 1;
        };
        mask_.select(memberChoice(r.MaskIndex, show.masks.size()));
        sound_.select(memberChoice(r.EnterSound, show.enterSounds.size()));
        mirror_.setChecked((r.PictureFlags & kPictureMirror) != 0);
        flip_.setChecked((r.PictureFlags & kPictureFlip) != 0);
        grey_.setChecked((r.PictureFlags & kPictureGrey) != 0);
        showCaption(r);
        showEffects(r);
    } else {
        for (win32::ControlWindow* text : std::initializer_list<win32::ControlWindow*>{&caption_, &fontName_})
            text->setText(L"");
        for (NumberBox* box : {&duration_, &fontSize_, &marginX_, &marginY_, &speed_}) box->setValue(std::nullopt);
        for (DropDownList* list : {&durationKind_, &sizing_, &mask_, &sound_, &position_}) list->select(std::nullopt);
        for (win32::CheckBox* box :
             {&mirror_, &flip_, &grey_, &bold_, &italic_, &underline_, &strikeout_, &box_, &shadow_, &smooth_})
            box->setChecked(false);
        // A default record is shown so that the effects list still shows the show's own choice.
        showEffects(ItemRecord());
    }
    showing_ = false;
}

void ItemPane::showDuration(const ItemRecord& r) {
    // Keeps the previous value and restores it at the end, so a call from inside show leaves
    // showing_ set, and a call from a change handler clears it again.
    const bool showing = std::exchange(showing_, true);
    // A negative time is the show's, but for a Flash movie.
    const int kind = movieDurations_ && r.Duration == -1 ? 1 : movieDurations_ && r.Duration == -2 ? 2 : 0;
    durationKind_.select(kind);
    durationKind_.setEnabled(any_ && movieDurations_);
    if (kind == 0) {
        // The box keeps what is being typed in it.
        if (duration_.value() != std::max(0, r.Duration)) duration_.setValue(std::max(0, r.Duration));
    } else {
        duration_.setValue(std::nullopt);
    }
    // The box is usable only when seconds are the kind shown.
    duration_.enable(any_ && kind == 0);
    showing_ = showing;
}

void ItemPane::showCaption(const ItemRecord& record) {
    // The controls show what CaptionShown gives for the record, not its raw fields.
    const ItemRecord c = authoring::CaptionShown(record);
    caption_.setText(ShowText(c.Caption));
    fontName_.setText(ShowText(c.CaptionFont));
    fontSize_.setValue(c.CaptionSize);
    bold_.setChecked((c.CaptionStyle & kBold) != 0);
    italic_.setChecked((c.CaptionStyle & kItalic) != 0);
    underline_.setChecked((c.CaptionStyle & kUnderline) != 0);
    strikeout_.setChecked((c.CaptionStyle & kStrikeout) != 0);
    textSwatch_.setColor(ScreenColor(c.CaptionColor));
    boxSwatch_.setColor(ScreenColor(c.CaptionBoxColor));
    // Codes 0 to 5 select their own row; any other code, negative or above 5, selects "Centre" at
    // 6.
    position_.select(c.CaptionPos >= 0 && c.CaptionPos <= 5 ? c.CaptionPos : 6);
    marginX_.setValue(c.CaptionX);
    marginY_.setValue(c.CaptionY);
    // Inverted as in the Box check box's handler: CaptionNoBox 0 means the box is drawn.
    box_.setChecked(c.CaptionNoBox == 0);
    shadow_.setChecked(c.CaptionShadow != 0);
    smooth_.setChecked(c.CaptionSmooth != 0);
}

void ItemPane::showEffects(const ItemRecord& r) {
    const bool showing = std::exchange(showing_, true);
    const bool own = authoring::UsesOwnEffects(r);
    effectsChoice_.setValue(own ? 1 : 0);
    // An item that uses the show's effects shows them, greyed.
    const std::vector<int> listed = authoring::DecodeSelection(own ? r.Effects : showStrings_.Effect);
    // Indexed by effect number, so slot 0 stays unused; numbers outside 1 to kEffectCount are
    // ignored.
    std::vector<bool> on(kEffectCount + 1, false);
    for (int number : listed)
        if (number >= 1 && number <= kEffectCount) on[static_cast<size_t>(number)] = true;
    for (int number = 1; number <= kEffectCount; ++number)
        effects_.setChecked(number - 1, on[static_cast<size_t>(number)]);
    const int speed = own ? r.EffectSpeed : showHeader_.EffectSpeed;
    // Set only when it differs, so an unchanged value is not written back into the box.
    if (speed_.value() != speed) speed_.setValue(speed);
    for (win32::ControlWindow* control :
         std::initializer_list<win32::ControlWindow*>{&effects_, &allEffects_, &noEffects_, &speedLabel_})
        control->setEnabled(any_ && own);
    speed_.enable(any_ && own);
    showing_ = showing;
}

// ---------------------------------------------------------------------------
// Changes

void ItemPane::edit(const ItemEdit& change) {
    // Drops every change while controls are being filled, or when no item is selected; the change
    // runs on shown_ before the handler sees it.
    if (showing_ || !any_) return;
    change(shown_);
    if (handlers_.edit) handlers_.edit(change);
}

void ItemPane::editCaption(const ItemEdit& change) {
    // PrepareCaption runs before the change both on shown_ and on whatever the handler applies the
    // function to.
    edit([&](ItemRecord& r) {
        authoring::PrepareCaption(r);
        change(r);
    });
    // The swatches follow the colours; the rest shows what the author did.
    const bool showing = std::exchange(showing_, true);
    const ItemRecord c = authoring::CaptionShown(shown_);
    textSwatch_.setColor(ScreenColor(c.CaptionColor));
    boxSwatch_.setColor(ScreenColor(c.CaptionBoxColor));
    showing_ = showing;
}

void ItemPane::editOwnEffects(const ItemEdit& change) {
    edit([&](ItemRecord& r) {
        // The item is switched to its own effects before the change, so a change to an item still
        // following the show starts from its own copy.
        authoring::UseOwnEffects(r, showHeader_, showStrings_);
        change(r);
    });
}

void ItemPane::takeCaptionText() {
    std::wstring problem;
    auto ansi = CodePageText(caption_.text(), kShortTextCapacity, problem);
    if (!ansi) {
        // The warning is reported and the record stays as it was; the box keeps the text that did
        // not fit.
        if (handlers_.report) handlers_.report(problem, MB_ICONWARNING);
        return;
    }
    // Leaving the box unchanged changes nothing: an item without a caption gets none.
    if (*ansi == shown_.Caption) return;
    edit([&](ItemRecord& r) { authoring::SetCaptionText(r, *ansi); });
}

void ItemPane::takeFontName() {
    std::wstring problem;
    auto ansi = CodePageText(fontName_.text(), kShortTextCapacity, problem);
    if (!ansi) {
        if (handlers_.report) handlers_.report(problem, MB_ICONWARNING);
        return;
    }
    // Unchanged text edits nothing, as for the caption.
    if (*ansi == shown_.CaptionFont) return;
    editCaption([&](ItemRecord& r) { r.CaptionFont = *ansi; });
}

void ItemPane::chooseFont() {
    if (!any_) return;
    const ItemRecord c = authoring::CaptionShown(shown_);
    LOGFONTW font{};
    // An item without a font opens the dialog at kDefaultFont.
    const std::wstring face = c.CaptionFont.empty() ? kDefaultFont : ShowText(c.CaptionFont);
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    HDC screen = GetDC(nullptr);
    // Points to a negative pixel height, meaning the character height: 12 points at 96 pixels per
    // inch gives -MulDiv(12, 96, 72) = -16.
    font.lfHeight = -MulDiv(c.CaptionSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    font.lfWeight = (c.CaptionStyle & kBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (c.CaptionStyle & kItalic) ? TRUE : FALSE;
    font.lfUnderline = (c.CaptionStyle & kUnderline) ? TRUE : FALSE;
    font.lfStrikeOut = (c.CaptionStyle & kStrikeout) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    const COLORREF shownColor = ScreenColor(c.CaptionColor);

    CHOOSEFONTW choice{};
    choice.lStructSize = sizeof choice;
    // Owned by the top-level window, so the dialog holds the whole studio window while it is open.
    choice.hwndOwner = GetAncestor(window_, GA_ROOT);
    choice.lpLogFont = &font;
    choice.rgbColors = shownColor;
    choice.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_EFFECTS;
    if (!ChooseFontW(&choice)) return;

    // The runtime's default font stays the default when it is the one chosen.
    std::string name = c.CaptionFont;
    // The name is taken only when the item had a font of its own, or when a font other than
    // kDefaultFont was chosen.
    if (!(c.CaptionFont.empty() && lstrcmpiW(font.lfFaceName, kDefaultFont) == 0)) {
        std::wstring problem;
        auto ansi = CodePageText(font.lfFaceName, kShortTextCapacity, problem);
        if (!ansi) {
            if (handlers_.report) handlers_.report(L"The font's name: " + problem, MB_ICONWARNING);
            return;
        }
        name = *ansi;
    }
    // iPointSize is in tenths of a point and is rounded half up: 115 gives 12 and 114 gives 11.
    const int size = std::clamp((choice.iPointSize + 5) / 10, 1, kMaxFontSize);
    int32_t style = 0;
    // Any weight from FW_BOLD upward counts as bold.
    if (font.lfWeight >= FW_BOLD) style |= kBold;
    if (font.lfItalic) style |= kItalic;
    if (font.lfUnderline) style |= kUnderline;
    if (font.lfStrikeOut) style |= kStrikeout;
    // A system colour is kept unless another colour was chosen.
    const std::optional<int32_t> color =
        choice.rgbColors != shownColor ? std::optional<int32_t>(static_cast<int32_t>(choice.rgbColors)) : std::nullopt;
    editCaption([&](ItemRecord& r) {
        r.CaptionFont = name;
        r.CaptionSize = size;
        // Only the four style bits are replaced; any others in CaptionStyle are kept.
        r.CaptionStyle = (r.CaptionStyle & ~kStyleBits) | style;
        if (color) r.CaptionColor = *color;
    });
    // Every caption control is refreshed from the edited record, with its change callbacks dropped
    // meanwhile.
    showing_ = true;
    showCaption(shown_);
    showing_ = false;
}

std::optional<COLORREF> ItemPane::chooseColor(COLORREF color) {
    if (!any_) return std::nullopt;
    CHOOSECOLORW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = GetAncestor(window_, GA_ROOT);
    choice.rgbResult = color;
    // customColors_ is a member, so custom colours set in the dialog stay for the next time it
    // opens.
    choice.lpCustColors = customColors_.data();
    choice.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    // Cancelling and confirming the same colour both give nothing, so the caller changes nothing.
    if (!ChooseColorW(&choice) || choice.rgbResult == color) return std::nullopt;
    return choice.rgbResult;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CALLBACK ItemPane::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Gives nothing for a window with no pane attached, as after the destructor has run
    // ForgetWindowObject.
    auto* self = win32::WindowObject<ItemPane>(window, message, lParam);
    if (!self) return win32::DefaultWindowMessage(window, message, wParam, lParam);
    // No exception may unwind through the system's code.
    try {
        // Every exception is caught here and reported if a report handler is set, and the message
        // then returns 0.
        return self->handle(window, message, wParam, lParam);
    } catch (const std::exception& error) {
        if (self->handlers_.report)
            self->handlers_.report(L"Something went wrong: " + Utf8ToWide(error.what()), MB_ICONERROR);
    } catch (...) {
        if (self->handlers_.report) self->handlers_.report(L"Something went wrong.", MB_ICONERROR);
    }
    return 0;
}

LRESULT ItemPane::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // A nonzero lParam means a control sent the command, not a menu or an accelerator.
            if (lParam && win32::ForwardCommand(wParam, lParam)) return 0;
            break;
        case WM_NOTIFY:
            if (win32::ForwardNotify(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
            break;
        case WM_CTLCOLORSTATIC: {
            const auto from = reinterpret_cast<HWND>(lParam);
            // A swatch is painted with its own colour brush when it has one; otherwise it gets the
            // default static colouring.
            if (from == textSwatch_.hwnd() && textSwatch_.brush())
                return reinterpret_cast<LRESULT>(textSwatch_.brush());
            if (from == boxSwatch_.hwnd() && boxSwatch_.brush()) return reinterpret_cast<LRESULT>(boxSwatch_.brush());
            break;
        }
        default:
            break;
    }
    return win32::DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::studio
