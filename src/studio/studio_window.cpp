/*
 * The studio's main window: it registers and creates the window, builds its menus, accelerator
 * table and controls, and sends every message through Procedure to handle. project_ is the one
 * model; each edit goes into it first, then refreshItems or updateRows, updateTitle and
 * updatePreview bring the controls up to date. Three other threads post back to the window: the
 * build thread (kBuildProgress, then kBuildFinished), the thumbnail worker (kThumbnailsReady) and
 * the show player (kPlayerMessages). Code that sets the name or seconds boxes raises
 * showingSelection_ around the change, so the EN_CHANGE that follows is not taken as the author's
 * edit.
 */
#include "studio/studio_window.h"

#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "ansi_text.h"
#include "progress_pacer.h"
#include "scr_output.h"
#include "setting_names.h"
#include "show/settings.h"
#include "studio/code_page_text.h"
#include "studio/file_dialogs.h"
#include "studio/picture_bitmap.h"
#include "studio/recent_files.h"
#include "studio/screen_saver_install.h"
#include "studio/show_settings_dialog.h"
#include "win32/gdi/window_class.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/registry_store.h"
#include "win32/platform/window_dpi.h"
#include "win32/ui/config_controls.h"

namespace kestrel::studio {
using win32::Utf8ToWide;
namespace fs = std::filesystem;
using authoring::InputError;

namespace {

constexpr wchar_t kClassName[] = L"KestrelStudio";
// Used both as the end of the window title and as the caption of every message box.
constexpr wchar_t kProgramName[] = L"Kestrel Studio";

// Menu commands.
enum Command : int {
    // Menu and accelerator ids start at 1000, above the ids createControls hands out from 100 (23
    // of them, up to 122), so a menu command never shares an id with a control.
    kCommandNew = 1000,
    kCommandOpen,
    kCommandSave,
    kCommandSaveAs,
    kCommandBuild,
    kCommandExit,
    kCommandUndo,
    kCommandShowSettings,
    kCommandNextTab,
    kCommandPreviousTab,
    kCommandPlay,
    // The File menu's recent entries take consecutive ids: the third recent project is 1102, which
    // handle maps back to recent_[2].
    kCommandRecent = 1100,  // to kCommandRecent + kRecentFileCount - 1
};

// Messages from the build's thread.
constexpr UINT kBuildProgress = WM_APP + 1;  // wParam done, lParam total
constexpr UINT kBuildFinished = WM_APP + 2;  // lParam: a new std::vector<std::string> of errors
// From the thumbnails' thread: thumbnails are ready to be taken.
constexpr UINT kThumbnailsReady = WM_APP + 3;

// The project named on the command line is to be opened.
constexpr UINT kOpenStartProject = WM_APP + 4;

// The open project is to be put first in the recent files.
constexpr UINT kRememberProject = WM_APP + 5;

// From the show player (show_player.h).
constexpr ShowPlayerMessages kPlayerMessages{WM_APP + 6, WM_APP + 7, WM_APP + 8};

// A thumbnail cell at 96 DPI.
constexpr PixelSize kThumbnailCell{48, 36};

// Converts at most `atMost` UTF-8 lines to one wide text, each followed by a newline; with 20
// lines and the default 15, the text holds the first 15 and then "and 5 more". No lines give an
// empty text.
std::wstring JoinLines(const std::vector<std::string>& lines, size_t atMost = 15) {
    std::wstring text;
    for (size_t i = 0; i < std::min(lines.size(), atMost); ++i) text += Utf8ToWide(lines[i]) + L"\n";
    if (lines.size() > atMost) text += L"and " + std::to_wstring(lines.size() - atMost) + L" more\n";
    return text;
}

// The folder of the running program, found from GetModuleFileNameW with a buffer that doubles
// until the path fits.
fs::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // GetModuleFileNameW returns the buffer's size when it has to cut the path, so only a
        // shorter length means the whole path was copied: a 300-character path returns 260 against
        // the first buffer, then 300 against the 520-character one.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return fs::path(path).parent_path();
}

}  // namespace

StudioWindow::StudioWindow() = default;

// The build thread is joined before anything else is torn down, because it captured this object
// and posts to window_; the thumbnail worker is released before the image list it fills.
StudioWindow::~StudioWindow() {
    if (builder_.joinable()) builder_.join();
    thumbnails_.reset();
    // The window owns the image list; ItemsList only borrows it through setImages.
    if (thumbnailImages_) ImageList_Destroy(thumbnailImages_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (window_ && IsWindow(window_)) {
        // Detaches this object from the window before destroying it, so that messages sent during
        // DestroyWindow do not reach a half-destroyed object.
        win32::ForgetWindowObject(window_);
        DestroyWindow(window_);
    }
}

// The order of steps matters: the window must exist before any control; recent_ must be loaded
// before buildMenu lists it; applyDpi sets dpi_ and needs the controls; createThumbnails scales
// its cell by dpi_ and hands the list to items_, so it comes after both.
void StudioWindow::create(const std::optional<fs::path>& project, int show) {
    win32::WindowClass windowClass;
    windowClass.name = kClassName;
    windowClass.procedure = Procedure;
    windowClass.cursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!win32::RegisterWindowClass(windowClass)) throw std::runtime_error("cannot register the studio's window class");
    // WS_EX_ACCEPTFILES makes the window receive WM_DROPFILES, handled by dropFiles; `this` goes
    // in as the creation parameter so that Procedure can find the object from the window's first
    // messages.
    window_ = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, kProgramName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (!window_) throw std::runtime_error("cannot create the studio's window");

    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'N', kCommandNew},
                    {FCONTROL | FVIRTKEY, 'O', kCommandOpen},
                    {FCONTROL | FVIRTKEY, 'S', kCommandSave},
                    {FCONTROL | FVIRTKEY, 'B', kCommandBuild},
                    {FCONTROL | FVIRTKEY, 'Z', kCommandUndo},
                    {FCONTROL | FVIRTKEY, VK_TAB, kCommandNextTab},
                    {FCONTROL | FSHIFT | FVIRTKEY, VK_TAB, kCommandPreviousTab},
                    {FVIRTKEY, VK_F5, kCommandPlay}};
    // Destroyed by the destructor; the table maps Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+B, Ctrl+Z,
    // Ctrl+Tab, Ctrl+Shift+Tab and F5 to the same ids as the menu.
    accelerators_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
    recent_ = LoadRecentFiles();
    buildMenu();
    createControls();
    applyDpi(win32::WindowDpi(window_));
    createThumbnails();
    player_ = std::make_unique<ShowPlayer>(window_, kPlayerMessages);
    // A window as large as the design at the window's DPI.
    SetWindowPos(window_, nullptr, 0, 0, win32::Scale(900, dpi_), win32::Scale(640, dpi_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Fills the name and seconds boxes from the new, empty project and empties the list before the
    // window is first shown.
    showProject();
    ShowWindow(window_, show);
    // The project is opened once the window runs, so that it shows at once.
    if (project) {
        startProject_ = *project;
        // Posting defers the open until the message loop runs, so a slow or failing open happens
        // with the window already on screen.
        PostMessageW(window_, kOpenStartProject, 0, 0);
    }
    SetFocus(items_.hwnd());
}

LRESULT CALLBACK StudioWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before the object is attached to the window get the default handling.
    auto* self = win32::WindowObject<StudioWindow>(window, message, lParam);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // The window's first messages come before CreateWindowEx returns it.
    if (!self->window_) self->window_ = window;
    // No exception may unwind through the system's code.
    try {
        // Any exception from a handler is shown in a message box and the message is answered with
        // 0.
        return self->handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        self->report(L"Something went wrong: " + Utf8ToWide(error.what()), MB_ICONERROR);
    } catch (...) {
        self->report(L"Something went wrong.", MB_ICONERROR);
    }
    return 0;
}

LRESULT StudioWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The seconds edit's changes are taken here: typing "90" stores 90 as the show's
            // seconds. Text that is no number leaves the header as it was, yet the preview and
            // title are still refreshed.
            if (lParam && HIWORD(wParam) == EN_CHANGE && !showingSelection_) {
                const HWND from = reinterpret_cast<HWND>(lParam);
                if (from == seconds_.edit().hwnd()) {
                    if (auto value = seconds_.value())
                        project_.editShow([&](PayloadHeader& h, PayloadStrings&) { h.Seconds = *value; });
                    updatePreview();
                    updateTitle();
                    return 0;
                }
            }
            // Notifications from the other controls go to their own objects; menu and accelerator
            // commands carry no lParam and fall through to the switch below.
            if (lParam && win32::ForwardCommand(wParam, lParam)) return 0;
            switch (LOWORD(wParam)) {
                case kCommandNew:
                    newProject();
                    return 0;
                case kCommandOpen:
                    openProject(std::nullopt);
                    return 0;
                case kCommandSave:
                    save();
                    return 0;
                case kCommandSaveAs:
                    saveAs();
                    return 0;
                case kCommandBuild:
                    startBuild();
                    return 0;
                case kCommandExit:
                    PostMessageW(window_, WM_CLOSE, 0, 0);
                    return 0;
                case kCommandUndo:
                    undo();
                    return 0;
                case kCommandShowSettings:
                    openShowSettings();
                    return 0;
                case kCommandNextTab:
                    itemPane_.stepTab(1);
                    return 0;
                case kCommandPreviousTab:
                    itemPane_.stepTab(-1);
                    return 0;
                case kCommandPlay:
                    playFromHere();
                    return 0;
                default:
                    break;
            }
            // Only ids that match a present recent file open anything, so a stale id after the
            // list has shrunk is ignored.
            if (LOWORD(wParam) >= kCommandRecent && LOWORD(wParam) < kCommandRecent + recent_.size()) {
                openProject(recent_[LOWORD(wParam) - kCommandRecent]);
                return 0;
            }
            break;
        case WM_NOTIFY:
            // Each control's notification goes to the object that made it; unclaimed ones get the
            // default handling.
            if (win32::ForwardNotify(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
            break;
        case WM_DROPFILES:
            dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SIZE:
            layout();
            return 0;
        case WM_DPICHANGED: {
            // HIWORD(wParam) is the new DPI; fonts and layout follow it before the window takes
            // the size the system suggests, which brings a WM_SIZE and a second layout.
            applyDpi(HIWORD(wParam));
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // The smallest size the author may drag the window to, scaled from the 96-DPI design:
            // at 144 DPI 640 by 480 becomes 960 by 720.
            limits->ptMinTrackSize = {win32::Scale(640, dpi_), win32::Scale(480, dpi_)};
            return 0;
        }
        case kBuildProgress:
            progress_.setProgress(wParam, static_cast<size_t>(lParam));
            return 0;
        case kOpenStartProject:
            // std::exchange empties startProject_, so the command-line project is opened only
            // once.
            if (startProject_) openProject(*std::exchange(startProject_, std::nullopt));
            return 0;
        case kRememberProject:
            if (project_.path()) remember(*project_.path());
            return 0;
        case kThumbnailsReady:
            takeThumbnails();
            return 0;
        case kPlayerMessages.progress:
            status_.setText(L"Preparing to play: " + std::to_wstring(wParam) + L"/" + std::to_wstring(lParam));
            return 0;
        case kPlayerMessages.playing:
            status_.setText(storedSettingsApply()
                                ? L"Playing with this computer's stored settings for the show; Escape ends it."
                                : L"Playing; Escape ends the show.");
            return 0;
        case kPlayerMessages.ended:
            // The player interprets its own lParam; playEnded collects its errors.
            playEnded(lParam);
            return 0;
        case kBuildFinished:
            // The build thread allocated this vector and gave up ownership when posting; the
            // unique_ptr frees it once finishBuild is done.
            finishBuild(std::unique_ptr<std::vector<std::string>>(reinterpret_cast<std::vector<std::string>*>(lParam)));
            return 0;
        case WM_CLOSE:
            // Closing is refused while the build thread runs, since it still uses this object and
            // posts to this window.
            if (building_) {
                report(L"A build is running; close the studio when it has finished.", MB_ICONINFORMATION);
                return 0;
            }
            // mayDiscard may save first; Cancel or a failed save keeps the window open.
            if (mayDiscard()) DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            // The thumbnails' and the player's threads end before the window they post to.
            thumbnails_.reset();
            player_.reset();
            // Ends the message loop once the window is going.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Called at creation and after every change of the recent files; each call makes a new menu bar
// and fills the File menu, with one entry for each path in recent_.
void StudioWindow::buildMenu() {
    HMENU bar = CreateMenu();
    fileMenu_ = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu_), L"&File");
    HMENU editMenu = CreatePopupMenu();
    AppendMenuW(editMenu, MF_STRING, kCommandUndo, L"&Undo\tCtrl+Z");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), L"&Edit");
    HMENU showMenu = CreatePopupMenu();
    AppendMenuW(showMenu, MF_STRING, kCommandShowSettings, L"&Settings...");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(showMenu), L"&Show");
    SetMenu(window_, bar);
    // The File menu is filled again whenever the recent files change.
    while (GetMenuItemCount(fileMenu_) > 0) DeleteMenu(fileMenu_, 0, MF_BYPOSITION);
    AppendMenuW(fileMenu_, MF_STRING, kCommandNew, L"&New\tCtrl+N");
    AppendMenuW(fileMenu_, MF_STRING, kCommandOpen, L"&Open...\tCtrl+O");
    AppendMenuW(fileMenu_, MF_STRING, kCommandSave, L"&Save\tCtrl+S");
    AppendMenuW(fileMenu_, MF_STRING, kCommandSaveAs, L"Save &As...");
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, kCommandBuild, L"&Build screen saver...\tCtrl+B");
    AppendMenuW(fileMenu_, MF_STRING, kCommandPlay, L"&Play from here\tF5");
    if (!recent_.empty()) AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < recent_.size(); ++i) {
        // The entries are numbered from 1 with an access key: the second recent file reads "&2 "
        // followed by its path.
        const std::wstring text = L"&" + std::to_wstring(i + 1) + L" " + recent_[i].native();
        AppendMenuW(fileMenu_, MF_STRING, kCommandRecent + i, text.c_str());
    }
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, kCommandExit, L"E&xit");
    DrawMenuBar(window_);
}

// Gives each control the next id from 100, in the order the controls are created, which is also
// their tab order; seconds_ takes two ids, one for its edit and one for its up-down.
void StudioWindow::createControls() {
    int id = 100;
    auto next = [&] { return ControlParent{window_, id++}; };
    // Made in tab order.
    items_.create(next());
    items_.onSelected = [this] { showSelection(); };
    items_.onDeleteKey = [this] { removeSelected(); };
    // Alt+Up arrives as -1 and moves the selection up; Alt+Down arrives as +1 and moves it down.
    items_.onMoveKey = [this](int step) { step < 0 ? moveUp() : moveDown(); };
    // DropPosition turns the gap under the mouse into the place the selected items go; moveItems
    // returns their new rows, which become the selection.
    items_.onDrop = [this](size_t gap) {
        const auto selection = items_.selection();
        refreshItems(project_.moveItems(selection, authoring::DropPosition(selection, gap)));
    };
    // A cancelled file dialog gives no files, and addFiles then does nothing.
    addFilesButton_.create(next(), L"Add &files...").onClicked = [this] { addFiles(AskFilesToAdd(window_)); };
    addFolderButton_.create(next(), L"Add f&older...").onClicked = [this] {
        if (auto folder = AskFolderToAdd(window_)) addFolder(*folder);
    };
    upButton_.create(next(), L"&Up").onClicked = [this] { moveUp(); };
    downButton_.create(next(), L"Do&wn").onClicked = [this] { moveDown(); };
    removeButton_.create(next(), L"&Remove").onClicked = [this] { removeSelected(); };

    // The item pane reports edits to the selected items, captions typed for the preview, and
    // messages to show, through these three callbacks.
    itemPane_.create(next(), {[this](const ItemEdit& edit) { editSelected(edit); },
                              [this](const std::string& caption) { updatePreview(caption); },
                              [this](const std::wstring& text, UINT icon) { report(text, icon); }});

    showGroup_.create(next(), L"Show");
    // The window clips its children, so a group box, which paints only its
    // frame and title, would leave its inside unpainted; a transparent one
    // is painted over by the window's background first.
    SetWindowLongPtrW(showGroup_.hwnd(), GWL_EXSTYLE,
                      GetWindowLongPtrW(showGroup_.hwnd(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    nameLabel_.create(next(), L"&Name:");
    // The name is stored only when CodePageText can turn it into code-page text of at most
    // kMaxPayloadStringLength; otherwise the author is warned, the show keeps its old name and the
    // box keeps the typed text.
    name_.create(next()).onChanged = [this] {
        std::wstring problem;
        auto ansi = CodePageText(name_.text(), kMaxPayloadStringLength, problem);
        if (!ansi) {
            report(problem, MB_ICONWARNING);
            return;
        }
        project_.editShow([&](PayloadHeader&, PayloadStrings& s) { s.SaverName = *ansi; });
        updateTitle();
    };
    secondsLabel_.create(next(), L"S&econds each item stays:");
    // The show's seconds are limited to the range 1 to 86400.
    seconds_.create(next(), next(), 1, 86400);
    showSettingsButton_.create(next(), L"Show settin&gs...").onClicked = [this] { openShowSettings(); };

    buildButton_.create(next(), L"&Build...", win32::Button::Role::Default).onClicked = [this] { startBuild(); };
    playButton_.create(next(), L"&Play from here").onClicked = [this] { playFromHere(); };
    progress_.create(next());
    status_.create(next(), L"");
    preview_.create(next());
    previewNote_.create(next(), L"");
    testButton_.create(next(), L"&Test").onClicked = [this] { testBuilt(); };
    installButton_.create(next(), L"&Install").onClicked = [this] { installBuilt(); };
    openFolderButton_.create(next(), L"Open fol&der").onClicked = [this] { openBuiltFolder(); };
    // These stay disabled until a build succeeds; finishBuild enables them.
    for (win32::Button* button : {&testButton_, &installButton_, &openFolderButton_}) button->setEnabled(false);
}

// The new font is set on every control before font_ takes it, so the old font is released only
// once no control still uses it.
void StudioWindow::applyDpi(int dpi) {
    dpi_ = dpi;
    // The old font goes once no control uses it.
    auto font = std::make_unique<win32::GdiObject<HFONT>>(win32::CreateDialogFont(dpi));
    for (win32::ControlWindow* control : std::initializer_list<win32::ControlWindow*>{
             &items_, &addFilesButton_, &addFolderButton_, &upButton_, &downButton_, &removeButton_, &showGroup_,
             &nameLabel_, &name_, &secondsLabel_, &seconds_.edit(), &buildButton_, &status_, &previewNote_,
             &testButton_, &installButton_, &openFolderButton_, &playButton_})
        control->setFont(font->get());
    showSettingsButton_.setFont(font->get());
    // The item pane sets its own controls' font and measures them for the new DPI.
    itemPane_.applyDpi(font->get(), dpi);
    font_ = std::move(font);
    layout();
}

// Lays the window out from its client rectangle: the build row along the bottom, the list's
// buttons above it, the list filling the left above them, and a 300-unit pane on the right filled
// top down. At 96 DPI and a client 900 wide, right is 892 and the list ends at 586.
void StudioWindow::layout() {
    // WM_SIZE arrives during CreateWindowEx, before createControls has made anything to place.
    if (!items_.hwnd()) return;
    RECT client{};
    GetClientRect(window_, &client);
    auto s = [&](int designed) { return win32::Scale(designed, dpi_); };
    const int margin = s(8), gap = s(6), row = s(23), label = s(16);
    const int paneWidth = s(300);
    const int right = client.right - margin, bottom = client.bottom - margin;
    const int listRight = right - paneWidth - gap;

    // The build row along the bottom.
    const int buildTop = bottom - row;
    buildButton_.setBounds({right - s(90), buildTop, right, bottom});
    playButton_.setBounds({margin, buildTop, margin + s(110), bottom});
    progress_.setBounds({margin + s(110) + gap, buildTop + s(4), listRight, bottom - s(4)});
    // The status text ends 96 units from the right, the build button's 90 plus a 6-unit gap.
    status_.setBounds({listRight + gap, buildTop + s(4), right - s(96), bottom});

    // The list's buttons under it; what may be done with a built screen saver beside them.
    const int buttonsTop = buildTop - gap - row;
    int afterBuild = listRight + gap;
    // Three 94-unit buttons with two 6-unit gaps take 294 units, which fits the 300-unit pane.
    for (win32::Button* button : {&testButton_, &installButton_, &openFolderButton_}) {
        button->setBounds({afterBuild, buttonsTop, afterBuild + s(94), buttonsTop + row});
        afterBuild += s(94) + gap;
    }
    int x = margin;
    // The two Add buttons are 90 units wide and the others 64, so the row takes 396 units at 96
    // DPI.
    for (win32::Button* button : {&addFilesButton_, &addFolderButton_, &upButton_, &downButton_, &removeButton_}) {
        const int width = button == &addFilesButton_ || button == &addFolderButton_ ? s(90) : s(64);
        button->setBounds({x, buttonsTop, x + width, buttonsTop + row});
        x += width + gap;
    }
    items_.setBounds({margin, margin, listRight, buttonsTop - gap});
    items_.fitColumns(dpi_);

    // The options pane on the right.
    const int left = listRight + gap, inner = left + s(10), innerRight = right - s(10);
    int y = margin;
    // The item pane's height comes from the pane itself, and everything below it moves down by
    // that much.
    itemPane_.setBounds({left, y, right, y + itemPane_.height()});
    y += itemPane_.height();

    y += gap;
    const int showTop = y;
    y += s(20);
    nameLabel_.setBounds({inner, y, innerRight, y + label});
    y += label + s(2);
    name_.setBounds({inner, y, innerRight, y + row});
    y += row + gap;
    secondsLabel_.setBounds({inner, y, innerRight, y + label});
    y += label + s(2);
    seconds_.edit().setBounds({inner, y, inner + s(90), y + row});
    seconds_.attach();
    showSettingsButton_.setBounds({innerRight - s(120), y, innerRight, y + row});
    y += row + s(10);
    // The Show group box is placed last, once its contents have fixed its bottom.
    showGroup_.setBounds({left, showTop, right, y});

    // The preview fills what is left of the pane above its buttons.
    y += gap;
    // The note below the preview gets two label heights when there is room; when there is not,
    // noteTop stays at y and the preview gets no height.
    const int noteTop = std::max(y, buttonsTop - gap - 2 * label);
    preview_.setBounds({left, y, right, noteTop});
    previewNote_.setBounds({left, noteTop, right, buttonsTop - gap});
    // The preview is composed again for its new size.
    updatePreview();
}

// ---------------------------------------------------------------------------
// File menu

void StudioWindow::newProject() {
    // A changed project is saved or dropped only with the author's consent; thumbnails already
    // made are kept by forgetProjectThumbnails.
    if (!mayDiscard()) return;
    project_ = authoring::StudioProject();
    itemProblems_.clear();
    forgetProjectThumbnails();
    showProject();
}

// With no path given the author is asked for one; the current project is replaced only after the
// new one opens without error.
void StudioWindow::openProject(std::optional<fs::path> path) {
    if (!mayDiscard()) return;
    if (!path) path = AskProjectToOpen(window_);
    if (!path) return;
    try {
        project_ = authoring::StudioProject::Open(*path);
    } catch (const InputError& error) {
        // The failed open leaves the current project in place and stops before the recent files
        // change.
        report(L"The project " + path->native() + L" cannot be opened:\n\n" + JoinLines(error.messages()),
               MB_ICONERROR);
        return;
    }
    itemProblems_.clear();
    forgetProjectThumbnails();
    showProject();
    // The recent files' registry writes wait for the next message: the
    // window answers in between.
    PostMessageW(window_, kRememberProject, 0, 0);
}

bool StudioWindow::save() {
    // A project never saved has no path, so Save asks for one like Save As.
    if (!project_.path()) return saveAs();
    return saveTo(*project_.path());
}

bool StudioWindow::saveAs() {
    // Suggests the project's own path, or a default name for a new project.
    fs::path suggested = project_.path().value_or(fs::path(L"show.toml"));
    auto path = AskProjectToSave(window_, suggested);
    return path && saveTo(*path);
}

// The recent files and the title change only after the project was written without error.
bool StudioWindow::saveTo(const fs::path& path) {
    try {
        project_.saveAs(path);
    } catch (const InputError& error) {
        report(L"The project was not saved:\n\n" + JoinLines(error.messages()), MB_ICONERROR);
        return false;
    } catch (const std::exception& error) {
        report(L"The project was not saved: " + Utf8ToWide(error.what()), MB_ICONERROR);
        return false;
    }
    remember(path);
    updateTitle();
    return true;
}

bool StudioWindow::mayDiscard() {
    // A text being typed is taken first.
    SetFocus(items_.hwnd());
    if (!project_.dirty()) return true;
    const int answer =
        MessageBoxW(window_, L"Save the changes to this project?", kProgramName, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    // Yes returns what save returns, so a save that fails or is cancelled keeps the project.
    if (answer == IDYES) return save();
    return true;
}

void StudioWindow::remember(const fs::path& path) {
    recent_ = RememberRecentFile(path);
    buildMenu();
}

// ---------------------------------------------------------------------------
// Items

void StudioWindow::addFiles(const std::vector<fs::path>& files) {
    // New items are appended, so the rows from `before` to the new count are the ones just added:
    // four items plus three added selects rows 4, 5 and 6. Files the project left out are listed
    // to the author.
    if (files.empty()) return;
    const size_t before = project_.show().items.size();
    authoring::AddResult added = project_.addFiles(files, pictures_.convertible());
    std::vector<size_t> selection;
    for (size_t i = before; i < project_.show().items.size(); ++i) selection.push_back(i);
    refreshItems(selection);
    if (!added.leftOut.empty()) report(JoinLines(added.leftOut), MB_ICONINFORMATION);
}

void StudioWindow::addFolder(const fs::path& folder) {
    const size_t before = project_.show().items.size();
    authoring::AddResult added;
    try {
        // A folder that cannot be read is reported, and the list is left as it was.
        added = project_.addFolder(folder, pictures_.convertible());
    } catch (const InputError& error) {
        report(JoinLines(error.messages()), MB_ICONWARNING);
        return;
    }
    std::vector<size_t> selection;
    for (size_t i = before; i < project_.show().items.size(); ++i) selection.push_back(i);
    refreshItems(selection);
    if (!added.leftOut.empty()) report(JoinLines(added.leftOut), MB_ICONINFORMATION);
}

void StudioWindow::dropFiles(HDROP drop) {
    std::vector<fs::path> files, folders;
    // Asking for index 0xFFFFFFFF returns the number of dropped names.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first query gives the name's length without its terminator, hence the +1; the second
        // copies the name, and the string is cut back to the length copied.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        std::error_code error;
        (fs::is_directory(name, error) ? folders : files).emplace_back(name);
    }
    DragFinish(drop);
    // A dropped manifest opens; other files and folders are added.
    if (files.size() == 1 && folders.empty() && _wcsicmp(files[0].extension().c_str(), L".toml") == 0) {
        openProject(files[0]);
        return;
    }
    addFiles(files);
    for (const auto& folder : folders) addFolder(folder);
}

void StudioWindow::moveUp() { refreshItems(project_.moveUp(items_.selection())); }

void StudioWindow::moveDown() { refreshItems(project_.moveDown(items_.selection())); }

void StudioWindow::undo() {
    // In a text box, Ctrl+Z undoes the typing there.
    wchar_t className[16]{};
    // In an Edit control the typing is undone there instead of the project's last change; only the
    // first 15 characters of the class name are compared.
    if (HWND focus = GetFocus(); focus && GetClassNameW(focus, className, 16) && _wcsicmp(className, L"Edit") == 0) {
        SendMessageW(focus, WM_UNDO, 0, 0);
        return;
    }
    if (!project_.canUndo()) return;
    auto selection = items_.selection();
    project_.undo();
    // Rows that no longer exist after the undo leave the selection: undoing an add of three items
    // to four drops rows 4, 5 and 6.
    std::erase_if(selection, [&](size_t row) { return row >= project_.show().items.size(); });
    // Setting the boxes raises EN_CHANGE; with the flag up, handle does not write their text back
    // into the project as a new edit.
    showingSelection_ = true;
    name_.setText(ShowText(project_.show().strings.SaverName));
    seconds_.setValue(project_.show().header.Seconds);
    showingSelection_ = false;
    refreshItems(selection);
}

void StudioWindow::removeSelected() {
    const auto selection = items_.selection();
    if (selection.empty()) return;
    project_.removeItems(selection);
    const size_t count = project_.show().items.size();
    if (count == 0) {
        refreshItems({});
        return;
    }
    // The row now at the first removed place is selected, or the last row: removing rows 3 and 4
    // of five leaves three and selects row 2.
    refreshItems({std::min(selection.front(), count - 1)});
}

void StudioWindow::editSelected(const std::function<void(ItemRecord&)>& edit) {
    const auto selection = items_.selection();
    // The edit applies to every selected item, and only their rows are redrawn.
    project_.editItems(selection, edit);
    updateRows(selection);
    updatePreview();
}

void StudioWindow::openShowSettings() {
    SetFocus(items_.hwnd());  // takes a text being typed
    auto edited = AskShowSettings(window_, project_.show(), items_.selection());
    if (!edited) return;
    // The dialog's edited plan replaces the show's settings as one edit; a cancelled dialog
    // changes nothing.
    project_.editSettings([&](authoring::ShowPlan& plan) { plan = std::move(*edited); });
    showingSelection_ = true;
    name_.setText(ShowText(project_.show().strings.SaverName));
    seconds_.setValue(project_.show().header.Seconds);
    showingSelection_ = false;
    updateTitle();
    updatePreview();
}

// ---------------------------------------------------------------------------
// Build

std::optional<fs::path> StudioWindow::findRuntime() {
    try {
        // Looks for the runtime beside the studio; when it is not found the author is told and
        // there is no path.
        return authoring::ResolveRuntime(std::nullopt, ProgramFolder() / L"kestrel-studio.exe");
    } catch (const InputError&) {
        report(L"kestrel.scr, the runtime every screen saver starts with, is not beside the studio.", MB_ICONERROR);
        return std::nullopt;
    }
}

void StudioWindow::startBuild() {
    // A second build is not started while one runs.
    if (building_) return;
    SetFocus(items_.hwnd());  // takes a text being typed
    if (project_.show().items.empty()) {
        report(L"The show has no item yet: add pictures first.", MB_ICONINFORMATION);
        return;
    }
    fs::path suggested = project_.path() ? project_.path()->parent_path() : fs::path();
    std::string name = authoring::AnsiToUtf8(project_.show().strings.SaverName);
    // The screen saver is suggested beside the project, named after the show, or "Screen
    // Saver.scr" when the show has no name.
    suggested /= Utf8ToWide(name.empty() ? "Screen Saver" : name) + L".scr";
    auto output = AskScreenSaverToWrite(window_, suggested);
    if (!output) return;
    const auto runtime = findRuntime();
    if (!runtime) return;
    building_ = true;
    buildTarget_ = *output;
    buildButton_.setEnabled(false);
    status_.setText(L"Building...");
    progress_.setProgress(0, 1);
    // Assigning to a std::thread that is still joinable ends the program, so an earlier build's
    // thread is joined first.
    if (builder_.joinable()) builder_.join();
    // building_ is already set, so the thumbnails pause for the build.
    pauseThumbnailsWhileBusy();
    // The thread builds a copy: the author may go on editing.
    builder_ = std::thread([this, project = project_, runtime = *runtime, target = *output] {
        auto errors = std::make_unique<std::vector<std::string>>();
        authoring::ProgressPacer pacer;
        try {
            // The pacer decides which progress counts are posted.
            project.build({runtime, target, &pictures_, [&](size_t done, size_t total) {
                               if (pacer.due(done, total))
                                   PostMessageW(window_, kBuildProgress, done, static_cast<LPARAM>(total));
                           }});
        } catch (const InputError& error) {
            *errors = error.messages();
        } catch (const std::exception& error) {
            errors->push_back(error.what());
        }
        // An empty vector means the build succeeded; finishBuild takes ownership of it.
        PostMessageW(window_, kBuildFinished, 0, reinterpret_cast<LPARAM>(errors.release()));
    });
}

void StudioWindow::finishBuild(std::unique_ptr<std::vector<std::string>> errors) {
    // The thread has posted its last message, so the join returns at once.
    if (builder_.joinable()) builder_.join();
    // The command line's advice means nothing here.
    std::erase_if(*errors, [](const std::string& line) { return line.find("--keep-going") != std::string::npos; });
    building_ = false;
    pauseThumbnailsWhileBusy();
    buildButton_.setEnabled(true);
    // Problems are kept one per item; a message that ItemOfMessage ties to an existing item puts
    // its text after the first ": " on that item's row.
    itemProblems_.assign(project_.show().items.size(), "");
    for (const auto& message : *errors)
        if (auto item = authoring::ItemOfMessage(message); item && *item < itemProblems_.size())
            itemProblems_[*item] = message.substr(message.find(": ") + 2);
    refreshItems(items_.selection());
    built_.reset();
    // Only a successful build leaves a screen saver to test, install or show in its folder.
    if (errors->empty()) built_ = buildTarget_;
    for (win32::Button* button : {&testButton_, &installButton_, &openFolderButton_})
        button->setEnabled(built_.has_value());
    if (errors->empty()) {
        progress_.setProgress(1, 1);
        status_.setText(L"Built.");
        return;
    }
    progress_.setProgress(0, 1);
    status_.setText(L"The build failed.");
    report(L"The screen saver was not written:\n\n" + JoinLines(*errors), MB_ICONERROR);
}

void StudioWindow::testBuilt() {
    if (!built_) return;
    try {
        RunScreenSaver(*built_);
        // The author is told when the computer's stored settings will override the project's.
        if (storedSettingsApply())
            status_.setText(L"The test plays with this computer's stored settings for the show.");
    } catch (const std::exception& error) {
        report(Utf8ToWide(error.what()), MB_ICONERROR);
    }
}

bool StudioWindow::storedSettingsApply() {
    // Settings chosen in the show's configuration box on this computer are
    // taken over the project's: the author is told, or a changed setting
    // would seem to do nothing.
    win32::RegistryStore currentUser;
    // Looks for settings stored for the current user under the show's name.
    return HasStoredSettings(currentUser, project_.show().strings.SaverName);
}

void StudioWindow::installBuilt() {
    if (!built_) return;
    try {
        const fs::path installed = InstallScreenSaver(*built_);
        status_.setText(L"Installed.");
        report(L"The screen saver is installed as " + installed.native() + L" and is now the one in use.",
               MB_ICONINFORMATION);
    } catch (const std::exception& error) {
        report(L"The screen saver was not installed: " + Utf8ToWide(error.what()), MB_ICONERROR);
    }
}

void StudioWindow::openBuiltFolder() {
    if (!built_) return;
    try {
        ShowInFolder(*built_);
    } catch (const std::exception& error) {
        report(Utf8ToWide(error.what()), MB_ICONERROR);
    }
}

void StudioWindow::playFromHere() {
    // Moving the focus takes the text being typed, so the show plays with it.
    SetFocus(items_.hwnd());  // takes a text being typed
    if (project_.show().items.empty()) {
        report(L"The show has no item yet: add pictures first.", MB_ICONINFORMATION);
        return;
    }
    if (!player_ || player_->busy()) {
        status_.setText(L"A show is playing already; Escape ends it.");
        return;
    }
    const auto runtime = findRuntime();
    if (!runtime) return;
    const auto selection = items_.selection();
    // The show starts at the first selected item, or at the first item when nothing is selected.
    player_->play(project_, selection.empty() ? 0 : selection.front(), *runtime, pictures_);
    pauseThumbnailsWhileBusy();
    status_.setText(L"Preparing to play...");
}

// Called whenever a build or a show starts or ends, so the worker's paused state follows both.
void StudioWindow::pauseThumbnailsWhileBusy() {
    // A build is what the author waits for, and a show needs the processor
    // for its transitions: thumbnails wait for both.
    if (thumbnails_) thumbnails_->setPaused(building_ || (player_ && player_->busy()));
}

void StudioWindow::playEnded(LPARAM ended) {
    if (!player_) return;
    std::vector<std::string> errors = player_->finished(ended);
    pauseThumbnailsWhileBusy();
    status_.setText(errors.empty() ? L"" : L"The show could not be played.");
    if (!errors.empty()) report(L"The show could not be played:\n\n" + JoinLines(errors), MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// Showing the project

ItemsList::Row StudioWindow::rowOf(size_t index) {
    // Duration 0, -1 and -2 get the labels shown; any other value is its number of seconds, 12
    // giving "12 s". thumbnailOf may ask for a thumbnail and return the empty image 0 meanwhile.
    const auto& item = project_.show().items[index];
    const ItemRecord& r = item.record;
    std::wstring duration = r.Duration == 0    ? L"show's"
                            : r.Duration == -1 ? L"to end"
                            : r.Duration == -2 ? L"a day"
                                               : std::to_wstring(r.Duration) + L" s";
    return {item.file.path.filename().native(), duration, Utf8ToWide(itemProblems_[index]),
            thumbnailOf(item.file.path)};
}

// itemProblems_ is resized before the rows are made, because rowOf reads one entry per item.
void StudioWindow::refreshItems(const std::vector<size_t>& selection) {
    const size_t count = project_.show().items.size();
    itemProblems_.resize(count);
    std::vector<ItemsList::Row> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) rows.push_back(rowOf(i));
    items_.setRows(std::move(rows));
    items_.setSelection(selection);
    updateTitle();
}

void StudioWindow::updateRows(const std::vector<size_t>& rows) {
    itemProblems_.resize(project_.show().items.size());
    // Only the given rows are rebuilt; the others and the selection stay as they are.
    for (size_t row : rows) items_.setRow(row, rowOf(row));
    updateTitle();
}

// ---------------------------------------------------------------------------
// Thumbnails

void StudioWindow::createThumbnails() {
    // The thumbnail cell is scaled to the window's DPI when the list is made.
    thumbnailCell_ = {win32::Scale(kThumbnailCell.width, dpi_), win32::Scale(kThumbnailCell.height, dpi_)};
    thumbnailImages_ = ImageList_Create(thumbnailCell_.width, thumbnailCell_.height, ILC_COLOR32, 64, 64);
    if (!thumbnailImages_) throw std::runtime_error("cannot make the thumbnails' image list");
    // Image 0: the empty cell.
    const Bitmap32 empty(thumbnailCell_.width, thumbnailCell_.height);
    win32::GdiObject<HBITMAP> bitmap(PictureBitmap(empty, BitmapAlpha::Premultiplied));
    ImageList_Add(thumbnailImages_, bitmap.get(), nullptr);
    items_.setImages(thumbnailImages_);
    thumbnails_ = std::make_unique<ThumbnailWorker>(window_, kThumbnailsReady, thumbnailCell_);
}

int StudioWindow::thumbnailOf(const fs::path& path) {
    // A known thumbnail gives its index; an unknown path is asked for once, thumbnailsAsked_
    // stopping repeat requests, and gets image 0 until it is ready.
    if (auto shown = projectImages_.find(path); shown != projectImages_.end()) return shown->second;
    if (thumbnails_ && thumbnailsAsked_.insert(path).second) thumbnails_->request(path);
    return 0;
}

void StudioWindow::takeThumbnails() {
    if (!thumbnails_) return;
    std::map<fs::path, int> ready;
    for (Thumbnail& thumbnail : thumbnails_->take()) {
        // A thumbnail either carries an index already in the list or a picture to add; an add that
        // fails returns -1, which the max turns into the empty image 0.
        int image = thumbnail.image.value_or(0);
        if (!thumbnail.picture.isEmpty()) {
            win32::GdiObject<HBITMAP> bitmap(PictureBitmap(thumbnail.picture, BitmapAlpha::Premultiplied));
            if (bitmap.get()) image = std::max(0, ImageList_Add(thumbnailImages_, bitmap.get(), nullptr));
        }
        // Newly added images are remembered by the worker under the thumbnail's key.
        if (thumbnail.key && !thumbnail.image) thumbnails_->remember(*thumbnail.key, image);
        // A thumbnail read is a check of the picture: the build need not read it again.
        if (thumbnail.key && image != 0) pictures_.rememberReadable(*thumbnail.key);
        // Every path answered is recorded, even with image 0, so thumbnailOf does not ask for it
        // again.
        projectImages_[thumbnail.path] = image;
        if (image != 0) ready[thumbnail.path] = image;
    }
    if (ready.empty()) return;
    const auto& items = project_.show().items;
    // Only rows whose file got a real image change; the same file in several rows updates each of
    // them.
    for (size_t i = 0; i < items.size(); ++i)
        if (auto found = ready.find(items[i].file.path); found != ready.end()) items_.setImage(i, found->second);
}

void StudioWindow::forgetProjectThumbnails() {
    // The made thumbnails stay (by file version); what is asked for is the
    // new project's.
    if (thumbnails_) thumbnails_->clear();
    // The paths asked for and the images shown are forgotten, so the new project's rows ask again.
    thumbnailsAsked_.clear();
    projectImages_.clear();
}

void StudioWindow::showSelection() {
    const auto selection = items_.selection();
    // Up, Down and Remove are enabled only while rows are selected.
    for (win32::Button* button : {&upButton_, &downButton_, &removeButton_}) button->setEnabled(!selection.empty());
    itemPane_.show(project_.show(), selection);
    updatePreview();
}

// A caption being typed is shown in place of the item's own caption without entering the project.
void StudioWindow::updatePreview(const std::optional<std::string>& caption) {
    if (!preview_.hwnd()) return;
    const auto selection = items_.selection();
    // With no selected item, or a selection past the end of the items, the preview is emptied and
    // the note says why.
    if (selection.empty() || selection.front() >= project_.show().items.size()) {
        preview_.show(std::nullopt);
        previewNote_.setText(project_.show().items.empty() ? L"" : L"Select an item to see its frame.");
        return;
    }
    const auto& show = project_.show();
    const auto& item = show.items[selection.front()];
    // The preview is composed from the first selected item with the show's header, logo and back
    // picture, at the window's DPI.
    PreviewRequest request{show.header, item.record, item.file.path, std::nullopt, show.backPicture.has_value(), dpi_};
    if (show.logo) request.logo = show.logo->path;
    if (caption) authoring::SetCaptionText(request.item, *caption);
    PreviewFrame frame = previewComposer_.compose(request, preview_.size());
    preview_.show(frame.frame);
    previewNote_.setText(frame.note);
}

void StudioWindow::showProject() {
    // Setting the boxes must not count as the author's edit, hence the flag around it.
    showingSelection_ = true;
    name_.setText(ShowText(project_.show().strings.SaverName));
    seconds_.setValue(project_.show().header.Seconds);
    showingSelection_ = false;
    // Nothing is selected: the options stay disabled until the author picks items.
    refreshItems({});
}

void StudioWindow::updateTitle() {
    // A changed project saved as show.toml reads "show.toml * - Kestrel Studio"; one never saved
    // reads "Untitled".
    std::wstring title = project_.path() ? project_.path()->filename().native() : L"Untitled";
    if (project_.dirty()) title += L" *";
    title += L" - ";
    title += kProgramName;
    SetWindowTextW(window_, title.c_str());
}

void StudioWindow::report(const std::wstring& text, UINT icon) {
    // The box is modal; the call returns once the author closes it.
    MessageBoxW(window_, text.c_str(), kProgramName, MB_OK | icon);
}

}  // namespace kestrel::studio
