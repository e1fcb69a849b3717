/*
 * Builds and runs the modal Show settings window: a tab control with one child page window for
 * each settings page, plus OK and Cancel buttons. The constructor loads the preview pictures of
 * the items that EffectPreviewItems picks, makes the pages, creates the window and its controls,
 * sizes everything for the window's DPI and fills each page from the working copy. run then
 * centres the window, disables the owner and pumps messages until OK, Cancel, close or quit sets
 * done_ or ends the loop. OK has every page store into a copy of the working plan and accepts that
 * copy only when no page and no member-name check reports a problem.
 */
#include "studio/show_settings_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "payload/media_kinds.h"
#include "show_files.h"
#include "studio/show_settings_author_pages.h"
#include "studio/show_settings_runtime_pages.h"
#include "studio_project.h"
#include "studio_thumbnails.h"
#include "win32/gdi/gdi_handles.h"
#include "win32/gdi/window_class.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/window_dpi.h"
#include "win32/ui/config_controls.h"

namespace kestrel::studio {
using win32::Utf8ToWide;
namespace {

using authoring::ShowPlan;

constexpr wchar_t kDialogClass[] = L"KestrelStudioShowSettings";
constexpr wchar_t kPageClass[] = L"KestrelStudioSettingsPage";
constexpr wchar_t kTitle[] = L"Show settings";

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The window as designed, at 96 DPI.
constexpr int kClientWidth = 832;
constexpr int kClientHeight = 400;
// The tabs span the width less 8 on each side (8 + 816 + 8 = 832), and OK and Cancel sit below
// them at 364, with Cancel ending at 740 + 84 = 824, level with the tabs' right edge.
constexpr Rect kTabsPlace = At(8, 8, 816, 344);
constexpr win32::TabSize kTabSize{80, 20};
constexpr Rect kOkPlace = At(648, 364, 84, 26);
constexpr Rect kCancelPlace = At(740, 364, 84, 26);

constexpr int kIdTabs = 10;
// IDs for the pages' controls start at 100, above the tab control's 10 and the buttons' IDOK and
// IDCANCEL.
constexpr int kFirstPageControlId = 100;

// Each edge is scaled on its own, rather than the origin and the size.
Rect ScaledRect(const Rect& designed, int dpi) {
    return {win32::Scale(designed.left, dpi), win32::Scale(designed.top, dpi), win32::Scale(designed.right, dpi),
            win32::Scale(designed.bottom, dpi)};
}

// A system colour index plus one, cast to a brush, is the Win32 way to give a class a
// system-colour background, so no brush is created here.
HBRUSH FaceBrush() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)); }

// An item's picture the size of the effect preview; empty when it cannot be read.
Bitmap32 PreviewPicture(const std::filesystem::path& path) {
    const PixelSize cell{kPreviewWidth, kPreviewHeight};
    try {
        // The loader is asked for the size that ThumbnailPlace fits into the preview cell, so the
        // picture is decoded near that size; MakeThumbnail then sets it into a cell of the full
        // preview size.
        const Picture picture = win32::WicPictureLoader().loadScaled(path, [cell](PixelSize full) {
            const Rect place = authoring::ThumbnailPlace(full, cell);
            return PixelSize{place.width(), place.height()};
        });
        return authoring::MakeThumbnail(picture.bitmap, cell);
    } catch (const std::exception&) {
        return {};
    }
}

class ShowSettingsDialog {
public:
    ShowSettingsDialog(HWND owner, const ShowPlan& show, const std::vector<size_t>& selectedItems);
    ~ShowSettingsDialog();
    ShowSettingsDialog(const ShowSettingsDialog&) = delete;
    ShowSettingsDialog& operator=(const ShowSettingsDialog&) = delete;

    std::optional<ShowPlan> run();

private:
    static LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void placeControls();
    void showSelectedPage();
    void ok();
    void report(const std::wstring& text) const { MessageBoxW(hwnd_, text.c_str(), kTitle, MB_OK | MB_ICONWARNING); }

    HWND owner_;
    // The pages built with working_ hold a reference to it; pages_ is declared after it, so the
    // pages are destroyed first.
    ShowPlan working_;
    std::vector<std::unique_ptr<SettingsPage>> pages_;
    // pageWindows_[i] is the window of pages_[i], and the tab index picks both.
    std::vector<HWND> pageWindows_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    std::optional<win32::GdiObject<HFONT>> font_;
    win32::TabControl tabs_;
    win32::Button okButton_, cancelButton_;
    // PageMaker is handed these two lists as the pages make their controls, and placeControls goes
    // through them to set fonts, bounds and spin attachments.
    std::vector<PlacedControl> placed_;
    std::vector<win32::SpinEdit*> spinEdits_;
    // Only ok sets result_, so Cancel, close, quit and errors leave it empty; done_ ends the loop
    // in run.
    std::optional<ShowPlan> result_;
    bool done_ = false;
};

ShowSettingsDialog::ShowSettingsDialog(HWND owner, const ShowPlan& show, const std::vector<size_t>& selectedItems)
    : owner_(owner), working_(show) {
    // Slots that no picked item fills stay empty bitmaps.
    std::array<Bitmap32, 2> pictures;
    const std::vector<size_t> previewItems = authoring::EffectPreviewItems(show, selectedItems);
    for (size_t i = 0; i < previewItems.size(); ++i)
        pictures[i] = PreviewPicture(show.items[previewItems[i]].file.path);
    pages_.push_back(std::make_unique<GeneralPage>());
    pages_.push_back(std::make_unique<PositionPage>());
    pages_.push_back(std::make_unique<EffectsPage>(std::move(pictures[0]), std::move(pictures[1])));
    // Pages built with working_ edit the dialog's copy directly; the rest get the plan only
    // through show and store.
    pages_.push_back(std::make_unique<SoundPage>(working_));
    pages_.push_back(std::make_unique<BehaviorPage>());
    pages_.push_back(std::make_unique<TextsPage>(working_));
    pages_.push_back(std::make_unique<PicturesPage>(working_));
    pages_.push_back(std::make_unique<BackgroundPage>(working_));
    pages_.push_back(std::make_unique<MasksPage>(working_));
    pages_.push_back(std::make_unique<ConfigBoxPage>());

    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    win32::RegisterWindowClass(
        {.name = kDialogClass, .procedure = &DialogProc, .cursor = arrow, .background = FaceBrush()});
    win32::RegisterWindowClass(
        {.name = kPageClass, .procedure = &win32::PageWindowProcedure, .cursor = arrow, .background = FaceBrush()});
    // Passing this as the creation parameter lets DialogProc bind the window to the dialog; the
    // 200 by 200 size is replaced later by placeControls.
    hwnd_ = CreateWindowExW(kDialogExStyle, kDialogClass, kTitle, kDialogStyle, CW_USEDEFAULT, CW_USEDEFAULT, 200, 200,
                            owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("cannot create the Show settings window");
    // A constructor that throws never runs the destructor, so here the pages go first and the
    // window is unbound before it is destroyed, which keeps DialogProc from reaching a half-built
    // dialog.
    try {
        createControls();
    } catch (...) {
        pages_.clear();
        win32::ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
        throw;
    }
    // The DPI is read from the created window, then everything is sized for it before the pages
    // are filled.
    dpi_ = win32::WindowDpi(hwnd_);
    placeControls();
    for (auto& page : pages_) page->show(working_);
    tabs_.select(0);
    showSelectedPage();
}

ShowSettingsDialog::~ShowSettingsDialog() {
    // The pages' own windows (the effect preview) go before the window.
    for (auto& page : pages_) page->stopped();
    // run has already destroyed the window when it returned, so IsWindow keeps the window from
    // being destroyed a second time.
    if (IsWindow(hwnd_)) {
        win32::ForgetWindowObject(hwnd_);
        DestroyWindow(hwnd_);
    }
}

void ShowSettingsDialog::createControls() {
    // The pages are children of the tab control, so the tab order runs from
    // the tabs into the page shown, then on to the buttons.
    tabs_.create({hwnd_, kIdTabs});
    int nextId = kFirstPageControlId;
    for (auto& page : pages_) {
        // Each page window starts hidden and small; placeControls sizes it to the tab's page area
        // and showSelectedPage shows one. WS_EX_CONTROLPARENT lets dialog keyboard navigation
        // reach the controls inside it.
        HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 10, 10,
                                      tabs_.hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!window) throw std::runtime_error("cannot create a page of the Show settings window");
        pageWindows_.push_back(window);
        tabs_.addTab(page->title());
        // The maker is given the page window and the dialog window, along with the lists
        // placeControls reads later.
        PageMaker maker(window, hwnd_, nextId, placed_, spinEdits_);
        page->create(maker);
    }
    tabs_.onSelected = [this] { showSelectedPage(); };
    // The Default role makes OK the button Enter presses, which matches the DM_GETDEFID answer in
    // handle.
    okButton_.create({hwnd_, IDOK}, L"OK", win32::Button::Role::Default);
    cancelButton_.create({hwnd_, IDCANCEL}, L"Cancel");
}

void ShowSettingsDialog::placeControls() {
    // emplace replaces any earlier font, so every control is given the new one again on each DPI
    // change.
    font_.emplace(win32::CreateDialogFont(dpi_));
    for (win32::ControlWindow* control :
         {static_cast<win32::ControlWindow*>(&tabs_), static_cast<win32::ControlWindow*>(&okButton_),
          static_cast<win32::ControlWindow*>(&cancelButton_)})
        control->setFont(font_->get());
    for (const PlacedControl& placed : placed_) placed.control->setFont(font_->get());

    // The tab size and bounds are set before pageArea is read, because the page area depends on
    // them.
    tabs_.setTabSize({win32::Scale(kTabSize.width, dpi_), win32::Scale(kTabSize.height, dpi_)});
    tabs_.setBounds(ScaledRect(kTabsPlace, dpi_));
    const Rect area = tabs_.pageArea();
    for (HWND page : pageWindows_) MoveWindow(page, area.left, area.top, area.width(), area.height(), TRUE);
    for (const PlacedControl& placed : placed_) placed.control->setBounds(ScaledRect(placed.designed, dpi_));
    // Spin boxes are attached only after their edits have their bounds, so the two line up.
    for (win32::SpinEdit* spin : spinEdits_) spin->attach();
    for (auto& page : pages_) page->placed(dpi_);
    okButton_.setBounds(ScaledRect(kOkPlace, dpi_));
    cancelButton_.setBounds(ScaledRect(kCancelPlace, dpi_));

    // The scaled client size is grown by the frame that the styles add, so the client area is 832
    // by 400 at 96 DPI.
    RECT client{0, 0, win32::Scale(kClientWidth, dpi_), win32::Scale(kClientHeight, dpi_)};
    AdjustWindowRectEx(&client, kDialogStyle, FALSE, kDialogExStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowSettingsDialog::showSelectedPage() {
    const std::optional<int> selected = tabs_.selectedIndex();
    // Only the page at the selected tab is shown, and all are hidden when no tab is selected.
    for (size_t i = 0; i < pageWindows_.size(); ++i)
        ShowWindow(pageWindows_[i], selected && static_cast<size_t>(*selected) == i ? SW_SHOW : SW_HIDE);
}

std::optional<ShowPlan> ShowSettingsDialog::run() {
    // Centred over the studio's window.
    RECT ownerRect{}, window{};
    GetWindowRect(owner_, &ownerRect);
    GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // The top is held at the owner's top, so a dialog taller than the owner sticks out below it
    // rather than above.
    SetWindowPos(hwnd_, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
                 std::max<LONG>(ownerRect.top, ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetFocus(tabs_.hwnd());
    // Pages are told they have started once the window is showing, and stopped again after the
    // loop ends.
    for (auto& page : pages_) page->started();
    MSG msg;
    while (!done_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // A quit request closes the window as Cancel does and goes on to the caller's loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            result_.reset();
            break;
        }
        // A negative return is an error; the window then closes with result_ empty, as it does for
        // Cancel.
        if (got < 0) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
            // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, as in the system's own dialogs.
            const int count = tabs_.tabCount();
            // Adding count - 1 and taking the remainder steps back one page: with 10 tabs at tab
            // 0, (0 + 9) % 10 gives 9.
            const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
            tabs_.select((tabs_.selectedIndex().value_or(0) + step) % count);
            showSelectedPage();
            continue;
        }
        // IsDialogMessageW gives Tab, the arrow keys, Enter and Escape their dialog meaning, and
        // Enter and Escape arrive as IDOK and IDCANCEL commands.
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    for (auto& page : pages_) page->stopped();
    // The owner is enabled first, so that it gets the focus back.
    EnableWindow(owner_, TRUE);
    win32::ForgetWindowObject(hwnd_);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    // result_ is moved out, so the plan accepted by OK reaches the caller.
    return std::move(result_);
}

void ShowSettingsDialog::ok() {
    // A text being typed is taken first.
    SetFocus(okButton_.hwnd());
    // The pages store into a copy, so a refused OK leaves working_ as it was, and the author can
    // correct the problem and press OK again.
    ShowPlan edited = working_;
    std::vector<std::wstring> problems;
    for (const auto& page : pages_) page->store(edited, problems);
    // The member-name checks run on the whole stored plan, after every page has stored its part.
    for (const std::string& problem : authoring::MemberNameProblems(edited)) problems.push_back(Utf8ToWide(problem));
    if (!problems.empty()) {
        std::wstring text = L"The settings cannot be taken yet:\n\n";
        for (const std::wstring& problem : problems) text += problem + L"\n";
        report(text);
        // The window stays open, because done_ is not set.
        return;
    }
    result_ = std::move(edited);
    done_ = true;
}

LRESULT ShowSettingsDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // LOWORD gives the control ID; commands that carry a control handle in lParam go on to
            // that control's object.
            if (LOWORD(wParam) == IDOK) {
                ok();
            } else if (LOWORD(wParam) == IDCANCEL) {
                done_ = true;
            } else if (lParam) {
                win32::ForwardCommand(wParam, lParam);
            }
            return 0;
        case WM_NOTIFY:
            win32::ForwardNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        // Closing from the caption acts as Cancel.
        case WM_CLOSE:
            done_ = true;
            return 0;
        case DM_GETDEFID:
            // Tells IsDialogMessageW that OK is the default button for Enter.
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_DPICHANGED: {
            // HIWORD of wParam holds the new DPI. Everything is placed and sized again, then the
            // window moves to the suggested position but keeps the size that placeControls chose.
            dpi_ = HIWORD(wParam);
            placeControls();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT CALLBACK ShowSettingsDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = win32::WindowObject<ShowSettingsDialog>(hwnd, message, lParam);
    // Messages for which no dialog is found go to the default procedure.
    if (!dialog) return DefWindowProcW(hwnd, message, wParam, lParam);
    // hwnd_ is set here, so handle works for messages that arrive while CreateWindowExW is still
    // running, before it returns.
    if (message == WM_NCCREATE) dialog->hwnd_ = hwnd;
    // No exception may unwind through the system's code: it is shown, and
    // the window stays open.
    try {
        return dialog->handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        MessageBoxW(hwnd, (L"Something went wrong: " + Utf8ToWide(error.what())).c_str(), kTitle, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(hwnd, L"Something went wrong.", kTitle, MB_OK | MB_ICONERROR);
    }
    // After an error the message counts as handled, with a result of 0.
    return 0;
}

}  // namespace

std::optional<ShowPlan> AskShowSettings(HWND owner, const ShowPlan& show, const std::vector<size_t>& selectedItems) {
    // The dialog lives only for this call; if run did not get to destroy the window, the
    // destructor stops the pages and destroys it.
    ShowSettingsDialog dialog(owner, show, selectedItems);
    return dialog.run();
}

}  // namespace kestrel::studio
