/*
 * Builds the five pages of the show settings dialog: texts, pictures, background, masks with enter
 * sounds, and the configuration box. Each page follows create, show, store. create lays out
 * controls at fixed positions through PageMaker and wires file rows and lists to the page's
 * working_ plan. show fills the controls from a plan. store writes control values back into a plan
 * and adds a problem text for each value it cannot accept, leaving that field as it was. Files are
 * set in working_ through the authoring setters as soon as they are picked, and an InputError is
 * shown in a message box. Mask and sound names are also changed there in place. A stored combo
 * code out of range shows as no selection, and no selection leaves the stored code as it was.
 */
#include "studio/show_settings_author_pages.h"

#include <charconv>

#include "colour_text.h"
#include "payload/media_kinds.h"
#include "show_files.h"
#include "studio/code_page_text.h"
#include "studio/file_dialogs.h"
#include "win32/platform/ansi_text.h"

namespace kestrel::studio {
using win32::Utf8ToWide;
using win32::WideToUtf8;
namespace {

using authoring::InputError;
using authoring::ShowPicture;
using authoring::ShowPlan;

// The bound MarginOf enforces; the range text in PicturesPage::store states the same numbers.
constexpr int kMaxMargin = 100000;
// The longest mask or sound name rename accepts, passed to CodePageText.
constexpr size_t kMaxMemberName = 255;

// One row of TextsPage: its label, the PayloadStrings member it edits, and whether its edit takes
// several lines.
struct TextField {
    const wchar_t* label;
    std::string PayloadStrings::*field;
    bool lines;
};
// Row i of TextsPage uses entry i, both for its controls and for the field it shows and stores.
constexpr TextField kTextFields[] = {
    {L"Show &name:", &PayloadStrings::SaverName, false},
    {L"&About text:", &PayloadStrings::AboutText, true},
    {L"&Website:", &PayloadStrings::Website, false},
    {L"F&1 help link:", &PayloadStrings::F1Link, false},
    {L"E&xit link:", &PayloadStrings::ExitLink, false},
    {L"&Banner link:", &PayloadStrings::BannerLink, false},
    {L"Exit banner l&ink:", &PayloadStrings::ExitBannerLink, false},
};

// By their stored code.
const std::vector<std::wstring> kPositions = {L"Top left",     L"Top right",     L"Top centre", L"Bottom left",
                                              L"Bottom right", L"Bottom centre", L"Centre"};
// An entry's index is the stored BackStyle code, so the order must not change.
const std::vector<std::wstring> kBackStyles = {L"Plain",      L"Horizontal",          L"Vertical",          L"Ellipses",
                                               L"Rectangles", L"Mirrored horizontal", L"Mirrored vertical", L"Fans",
                                               L"Diagonal"};
// Indexed by the stored BackPictureMode code.
const std::vector<std::wstring> kPictureModes = {L"Tile", L"Fit", L"Centre"};

void Report(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), L"Show settings", MB_OK | MB_ICONWARNING);
}

// Keeps only the member's path, for the file rows to show.
std::optional<std::filesystem::path> FileOf(const std::optional<authoring::MemberFile>& member) {
    if (!member) return std::nullopt;
    return member->path;
}

std::vector<std::string> PictureExtensions() { return ExtensionsOfKind(MediaKind::Picture); }

// A whole number typed in an edit, within ±kMaxMargin.
std::optional<int32_t> MarginOf(const TextEdit& edit) {
    // Spaces are trimmed at both ends. For example, " -250 " gives -250, while "12px" fails
    // because parsing stops before the end, and "200000" fails on the range.
    std::string text = WideToUtf8(edit.text());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -kMaxMargin || value > kMaxMargin)
        return std::nullopt;
    return value;
}

// A colour typed in an edit into `field`; a problem when it is none.
void StoreColour(const TextEdit& edit, int32_t& field, const std::wstring& what, std::vector<std::wstring>& problems) {
    // Text ParseColourText rejects leaves the field as it was.
    if (auto colour = authoring::ParseColourText(WideToUtf8(edit.text())))
        field = *colour;
    else
        problems.push_back(what + L" is a colour written #RRGGBB, or a stored number.");
}

// Sets or clears a show picture in `working`, reporting a file it cannot store.
void ChoosePicture(HWND owner, ShowPlan& working, ShowPicture which, const std::wstring& title,
                   const std::wstring& filterName, const std::vector<std::string>& extensions, FileRow& row) {
    // A cancelled dialog changes nothing.
    auto file = AskFileToUse(owner, title, filterName, extensions);
    if (!file) return;
    try {
        // The setter may refuse the file; the row then keeps showing the earlier file.
        authoring::SetShowPicture(working, which, *file);
    } catch (const InputError& error) {
        Report(owner, Utf8ToWide(error.what()));
        return;
    }
    // The row is updated only after the plan has taken the file.
    row.showFile(*file);
}

void BindPictureRow(HWND owner, ShowPlan& working, ShowPicture which, FileRow& row, const std::wstring& title,
                    const std::wstring& filterName, const std::vector<std::string>& extensions) {
    // working and row are captured by reference, so both must outlive the row's callbacks; the
    // texts and extensions are copied because the callers pass temporaries.
    row.onChoose = [owner, &working, which, &row, title, filterName, extensions] {
        ChoosePicture(owner, working, which, title, filterName, extensions, row);
    };
    row.onClear = [&working, which, &row] {
        authoring::SetShowPicture(working, which, std::nullopt);
        row.showFile(std::nullopt);
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

void TextsPage::create(PageMaker& m) {
    // Kept for the dialogs the text table callbacks open later.
    owner_ = m.owner();
    int y = 8;
    for (size_t i = 0; i < kTextCount; ++i) {
        const TextField& field = kTextFields[i];
        m.at(labels_[i].create(m.next(), field.label), At(8, y + 4, 120, 16));
        // Multi-line edits are 72 pixels tall and single-line ones 22, with a 6-pixel gap: y goes
        // 8, then 36 after a one-line row, then 114 after a many-line one.
        const int height = field.lines ? 72 : 22;
        m.at(texts_[i].create(m.next(), field.lines ? TextEdit::Lines::Many : TextEdit::Lines::One),
             At(132, y, 628, height));
        y += height + 6;
    }
    textTable_.create(m, L"&Text table:", At(8, y + 4, 752, 24), 124);
    m.at(textTableNote_.create(m.next(),
                               L"A UTF-8 file of interface translations: a line \"Screen Saver\", then "
                               L"English=Replacement lines."),
         At(132, y + 32, 628, 16));
    textTable_.onChoose = [this] {
        auto file = AskFileToUse(owner_, L"Text table", L"Text files", {".txt"});
        if (!file) return;
        try {
            authoring::SetTextTableFile(working_, *file);
        } catch (const InputError& error) {
            Report(owner_, Utf8ToWide(error.what()));
            return;
        }
        textTable_.showFile(*file);
    };
    textTable_.onClear = [this] {
        authoring::SetTextTableFile(working_, std::nullopt);
        textTable_.showFile(std::nullopt);
    };
}

void TextsPage::show(const ShowPlan& plan) {
    // ShowText turns each stored string into the edit's wide text.
    for (size_t i = 0; i < kTextCount; ++i) texts_[i].setText(ShowText(plan.strings.*kTextFields[i].field));
    textTable_.showFile(plan.textTableFile);
}

void TextsPage::store(ShowPlan& plan, std::vector<std::wstring>& problems) const {
    for (size_t i = 0; i < kTextCount; ++i) {
        std::wstring problem;
        // CodePageText refuses text the code page cannot hold or that is longer than
        // kMaxPayloadStringLength, and says why in problem; the field keeps its old value.
        if (auto ansi = CodePageText(texts_[i].text(), kMaxPayloadStringLength, problem)) {
            plan.strings.*kTextFields[i].field = std::move(*ansi);
        } else {
            std::wstring label = kTextFields[i].label;
            // Drops the mnemonic marker for the message, so "Show &name:" reads "Show name:".
            std::erase(label, L'&');
            problems.push_back(L"Texts: " + label + L" " + problem);
        }
    }
}

// ---------------------------------------------------------------------------
// Pictures

void PicturesPage::create(PageMaker& m) {
    const HWND owner = m.owner();
    m.at(logoGroup_.create(m.next(), L"Logo, drawn over every item"), At(8, 4, 752, 144));
    logo_.create(m, L"&Logo:", At(20, 24, 728, 24));
    m.at(positionLabel_.create(m.next(), L"&Position:"), At(20, 60, 106, 16));
    m.at(position_.create(m.next(), kPositions), At(130, 56, 150, 200));
    m.at(marginXLabel_.create(m.next(), L"Margin &X:"), At(300, 60, 70, 16));
    m.at(marginX_.create(m.next()), At(372, 56, 70, 22));
    m.at(marginYLabel_.create(m.next(), L"Margin &Y:"), At(460, 60, 70, 16));
    m.at(marginY_.create(m.next()), At(532, 56, 70, 22));
    m.at(transparentLabel_.create(m.next(), L"T&ransparent:"), At(20, 92, 106, 16));
    m.at(transparent_.create(m.next()), At(130, 88, 150, 22));
    m.at(transparentNote_.create(m.next(), L"a colour drawn transparent, #RRGGBB; empty: none"), At(300, 92, 440, 16));
    // Each row's callbacks write straight into working_, not into the plan store receives.
    BindPictureRow(owner, working_, ShowPicture::Logo, logo_, L"Logo", L"Pictures", PictureExtensions());

    m.at(othersGroup_.create(m.next(), L"Other pictures"), At(8, 156, 752, 140));
    preview_.create(m, L"Pre&view (BMP):", At(20, 176, 728, 24));
    banner_.create(m, L"&Banner (BMP):", At(20, 206, 728, 24));
    exitBanner_.create(m, L"&Exit banner:", At(20, 236, 728, 24));
    m.at(othersNote_.create(m.next(),
                            L"The preview shows in Display Properties, the banner atop the "
                            L"configuration box, the exit banner when the show ends."),
         At(20, 268, 728, 16));
    // The preview and banner rows offer only .bmp files; the logo and exit banner rows take any
    // picture kind.
    BindPictureRow(owner, working_, ShowPicture::Preview, preview_, L"Preview picture", L"BMP pictures", {".bmp"});
    BindPictureRow(owner, working_, ShowPicture::Banner, banner_, L"Banner", L"BMP pictures", {".bmp"});
    BindPictureRow(owner, working_, ShowPicture::ExitBanner, exitBanner_, L"Exit banner", L"Pictures",
                   PictureExtensions());
}

void PicturesPage::show(const ShowPlan& plan) {
    const PayloadHeader& h = plan.header;
    logo_.showFile(FileOf(plan.logo));
    // A LogoPos outside the seven positions shows as no selection.
    position_.select(h.LogoPos >= 0 && h.LogoPos < static_cast<int>(kPositions.size()) ? std::optional<int>(h.LogoPos)
                                                                                       : std::nullopt);
    marginX_.setText(std::to_wstring(h.LogoX));
    marginY_.setText(std::to_wstring(h.LogoY));
    transparent_.setText(Utf8ToWide(authoring::TransparentColourText(h.LogoTransparent)));
    preview_.showFile(FileOf(plan.previewPicture));
    banner_.showFile(FileOf(plan.bannerPicture));
    exitBanner_.showFile(FileOf(plan.exitBanner));
}

void PicturesPage::store(ShowPlan& plan, std::vector<std::wstring>& problems) const {
    PayloadHeader& h = plan.header;
    // With no position selected, the stored LogoPos stays as it was.
    if (auto position = position_.selectedIndex()) h.LogoPos = *position;
    const std::wstring range = L" is a whole number of pixels from -100000 to 100000.";
    if (auto x = MarginOf(marginX_))
        h.LogoX = *x;
    else
        problems.push_back(L"Pictures: the logo's margin X" + range);
    if (auto y = MarginOf(marginY_))
        h.LogoY = *y;
    else
        problems.push_back(L"Pictures: the logo's margin Y" + range);
    // Empty text is accepted and means no transparent colour.
    if (auto colour = authoring::ParseTransparentColourText(WideToUtf8(transparent_.text())))
        h.LogoTransparent = *colour;
    else
        problems.push_back(L"Pictures: the transparent colour is written #RRGGBB, or left empty for none.");
}

// ---------------------------------------------------------------------------
// Background

void BackgroundPage::create(PageMaker& m) {
    m.at(coloursGroup_.create(m.next(), L"Colours"), At(8, 4, 752, 104));
    m.at(colour1Label_.create(m.next(), L"Colour &1:"), At(20, 28, 80, 16));
    m.at(colour1_.create(m.next()), At(104, 24, 110, 22));
    m.at(colour2Label_.create(m.next(), L"Colour &2:"), At(240, 28, 80, 16));
    m.at(colour2_.create(m.next()), At(324, 24, 110, 22));
    // Colours are parsed in store through StoreColour; the note describes the forms users may
    // type.
    m.at(colourNote_.create(m.next(), L"#RRGGBB; a negative number is a system colour"), At(450, 28, 300, 16));
    m.at(styleLabel_.create(m.next(), L"&Style:"), At(20, 64, 80, 16));
    m.at(style_.create(m.next(), kBackStyles), At(104, 60, 200, 240));
    m.at(pictureGroup_.create(m.next(), L"Picture"), At(8, 116, 752, 82));
    picture_.create(m, L"&Picture:", At(20, 136, 728, 24), 84);
    m.at(modeLabel_.create(m.next(), L"Picture &mode:"), At(20, 170, 84, 16));
    m.at(mode_.create(m.next(), kPictureModes), At(104, 166, 150, 200));
    BindPictureRow(m.owner(), working_, ShowPicture::Background, picture_, L"Background picture", L"Pictures",
                   PictureExtensions());
    m.at(flagsGroup_.create(m.next(), L"Each time"), At(8, 206, 752, 90));
    m.at(desktop_.create(m.next(), L"Show the &desktop as the background"), At(20, 226, 340, 20));
    m.at(randomColours_.create(m.next(), L"&Random colours"), At(20, 248, 340, 20));
    m.at(randomStyle_.create(m.next(), L"Random s&tyle"), At(20, 270, 340, 20));
    m.at(perItem_.create(m.next(), L"A new background for &each item"), At(380, 226, 360, 20));
}

void BackgroundPage::show(const ShowPlan& plan) {
    const PayloadHeader& h = plan.header;
    colour1_.setText(Utf8ToWide(authoring::ColourText(h.BackColor1)));
    colour2_.setText(Utf8ToWide(authoring::ColourText(h.BackColor2)));
    // A BackStyle code outside the list shows as no selection, and store then keeps it.
    style_.select(h.BackStyle >= 0 && h.BackStyle < static_cast<int>(kBackStyles.size())
                      ? std::optional<int>(h.BackStyle)
                      : std::nullopt);
    picture_.showFile(FileOf(plan.backPicture));
    mode_.select(h.BackPictureMode >= 0 && h.BackPictureMode < static_cast<int>(kPictureModes.size())
                     ? std::optional<int>(h.BackPictureMode)
                     : std::nullopt);
    desktop_.setChecked(h.BackDesktop);
    randomColours_.setChecked(h.RandomColors);
    randomStyle_.setChecked(h.RandomStyle);
    perItem_.setChecked(h.BackPerItem);
}

void BackgroundPage::store(ShowPlan& plan, std::vector<std::wstring>& problems) const {
    PayloadHeader& h = plan.header;
    // Each colour is checked on its own, so one bad colour does not block the other.
    StoreColour(colour1_, h.BackColor1, L"Background: colour 1", problems);
    StoreColour(colour2_, h.BackColor2, L"Background: colour 2", problems);
    if (auto style = style_.selectedIndex()) h.BackStyle = *style;
    if (auto mode = mode_.selectedIndex()) h.BackPictureMode = *mode;
    // Check boxes always have a value, so these four settings are always stored.
    h.BackDesktop = desktop_.checked();
    h.RandomColors = randomColours_.checked();
    h.RandomStyle = randomStyle_.checked();
    h.BackPerItem = perItem_.checked();
}

// ---------------------------------------------------------------------------
// Masks and enter sounds

void MasksPage::createList(PageMaker& m, NamedList& list, const std::wstring& title, int left, bool masks) {
    // Each list sits in a 368-pixel group; the sounds list starts at 392, 16 pixels right of the
    // masks group.
    m.at(list.group.create(m.next(), title), At(left, 4, 368, 292));
    m.at(list.list.create(m.next()), At(left + 12, 24, 256, 190));
    // The two lists share one page, so their buttons and name labels use different mnemonics.
    m.at(list.add.create(m.next(), masks ? L"&Add..." : L"A&dd..."), At(left + 276, 24, 80, 24));
    m.at(list.remove.create(m.next(), masks ? L"&Remove" : L"Rem&ove"), At(left + 276, 54, 80, 24));
    m.at(list.nameLabel.create(m.next(), masks ? L"&Name:" : L"Na&me:"), At(left + 12, 226, 50, 16));
    m.at(list.name.create(m.next()), At(left + 64, 222, 204, 22));
    m.at(list.note.create(m.next(), masks ? L"Items refer to a mask by its name or number."
                                          : L"Items refer to a sound by its name or number."),
         At(left + 12, 254, 344, 32));
    // The lambdas capture this and the flag, so both lists share the same handlers.
    list.list.onSelected = [this, masks] { showList(masks, (masks ? masks_ : sounds_).list.selectedIndex()); };
    list.add.onClicked = [this, masks] { add(masks); };
    list.remove.onClicked = [this, masks] { remove(masks); };
    list.name.onChanged = [this, masks] { rename(masks); };
}

void MasksPage::create(PageMaker& m) {
    owner_ = m.owner();
    createList(m, masks_, L"Masks (white keeps the picture, black shows the background)", 8, true);
    createList(m, sounds_, L"Enter sounds", 392, false);
}

void MasksPage::show(const ShowPlan&) {
    // The plan is not read here: both lists show working_ with nothing selected.
    showList(true, std::nullopt);
    showList(false, std::nullopt);
}

void MasksPage::store(ShowPlan&, std::vector<std::wstring>& problems) const {
    // The names are in the working copy already; the window checks them.
    (void)problems;
}

// Rebuilds every row from working_ each time, so adds, removals and renames all show through this
// one path.
void MasksPage::showList(bool masks, std::optional<size_t> selected) {
    NamedList& list = masks ? masks_ : sounds_;
    std::vector<std::wstring> rows;
    auto row = [](const auto& member) {
        std::wstring file = member.file.path.filename().native();
        // A named entry reads as "name  (file)", an unnamed one as just its file name.
        return member.name.empty() ? file : ShowText(member.name) + L"  (" + file + L")";
    };
    if (masks)
        for (const auto& mask : working_.masks) rows.push_back(row(mask));
    else
        for (const auto& sound : working_.enterSounds) rows.push_back(row(sound));
    list.list.setRows(rows);
    list.list.select(selected);
    // With no selection, Remove and the name box are disabled and the box shows an empty name.
    const bool any = selected.has_value();
    list.remove.setEnabled(any);
    list.name.setEnabled(any);
    std::string name;
    if (any) name = masks ? working_.masks[*selected].name : working_.enterSounds[*selected].name;
    list.name.setText(ShowText(name));
    // Remembers which entry the name box belongs to, for rename.
    list.named = selected;
}

void MasksPage::add(bool masks) {
    auto file = masks ? AskFileToUse(owner_, L"Add a mask", L"Masks (BMP, PNG, GIF)", {".bmp", ".png", ".gif"})
                      : AskFileToUse(owner_, L"Add an enter sound", L"Sounds", ExtensionsOfKind(MediaKind::Sound));
    if (!file) return;
    try {
        if (masks)
            authoring::AddMask(working_, *file);
        else
            authoring::AddEnterSound(working_, *file);
    } catch (const InputError& error) {
        Report(owner_, Utf8ToWide(error.what()));
        return;
    }
    // Selects the new last entry; the list holds at least one entry here because the add
    // succeeded.
    showList(masks, (masks ? working_.masks.size() : working_.enterSounds.size()) - 1);
}

void MasksPage::remove(bool masks) {
    NamedList& list = masks ? masks_ : sounds_;
    auto selected = list.list.selectedIndex();
    const size_t count = masks ? working_.masks.size() : working_.enterSounds.size();
    // A selection past the end of the list is ignored.
    if (!selected || *selected >= count) return;
    if (masks)
        authoring::RemoveMask(working_, *selected);
    else
        authoring::RemoveEnterSound(working_, *selected);
    // For example, removing index 2 of 3 selects min(2, 1) = 1, the new last entry; removing the
    // only entry leaves nothing selected.
    if (count == 1)
        selected.reset();
    else
        selected = std::min(*selected, count - 2);
    showList(masks, selected);
}

void MasksPage::rename(bool masks) {
    NamedList& list = masks ? masks_ : sounds_;
    // The entry whose name the box showed: the list's selection may have moved already.
    const std::optional<size_t> selected = list.named;
    const size_t count = masks ? working_.masks.size() : working_.enterSounds.size();
    if (!selected || *selected >= count) return;
    std::wstring problem;
    // The name is checked against the code page and kMaxMemberName; a refused name is reported,
    // and the stored name stays as it was.
    auto ansi = CodePageText(list.name.text(), kMaxMemberName, problem);
    if (!ansi) {
        Report(owner_, problem);
        return;
    }
    (masks ? working_.masks[*selected].name : working_.enterSounds[*selected].name) = *ansi;
    // Rebuilds the rows so the list shows the new name, keeping the list's current selection.
    showList(masks, list.list.selectedIndex());
}

// ---------------------------------------------------------------------------
// Configuration box

namespace {
// Index i of kHiddenPages, kHidePageTexts and hide_ describe the same page.
constexpr std::array<bool PayloadHeader::*, 5> kHiddenPages = {
    &PayloadHeader::HideGeneralTab, &PayloadHeader::HidePositionTab, &PayloadHeader::HideEffectsTab,
    &PayloadHeader::HideSoundTab, &PayloadHeader::HideBehaviorTab};
constexpr std::array<const wchar_t*, 5> kHidePageTexts = {L"Hide the &General page", L"Hide the &Position page",
                                                          L"Hide the &Effects page", L"Hide the &Sound page",
                                                          L"Hide the &Behavior page"};
}  // namespace

void ConfigBoxPage::create(PageMaker& m) {
    m.at(group_.create(m.next(), L"The screen saver's configuration box"), At(8, 4, 368, 154));
    for (size_t i = 0; i < hide_.size(); ++i)
        m.at(hide_[i].create(m.next(), kHidePageTexts[i]), At(20, 24 + 22 * static_cast<int>(i), 340, 20));
    m.at(note_.create(m.next(), L"A hidden page's settings stay as the show gives them."), At(20, 134, 350, 16));
}

void ConfigBoxPage::show(const ShowPlan& plan) {
    for (size_t i = 0; i < hide_.size(); ++i) hide_[i].setChecked(plan.header.*kHiddenPages[i]);
}

void ConfigBoxPage::store(ShowPlan& plan, std::vector<std::wstring>&) const {
    // Check boxes always hold a value, so this page adds no problems.
    for (size_t i = 0; i < hide_.size(); ++i) plan.header.*kHiddenPages[i] = hide_[i].checked();
}

}  // namespace kestrel::studio
