/*
 * Runs the modal playlist editor: ShowPlaylistEditor loads the saver's own list from the key-value
 * store into a PlaylistEditor, shows a dialog built in memory from PlaylistTemplate, and writes
 * the editor's lines back once the dialog ends. PlaylistDialog links the window and the editor:
 * Proc routes each button's command to the editor, and refresh then redraws the list and enables
 * each button as the editor's buttons() reports. Adding files calls back into chooseMelodies,
 * which uses a supplied chooser or the system's file-open dialog; ParseOpenFileNames splits that
 * dialog's answer and PathAsAnsi narrows each path to the ANSI text the store keeps. Sound
 * previews go through one player for the whole process, shared by every opening of the editor.
 */
#include "win32/ui/playlist_window.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "show/own_playlist.h"
#include "show/playlist_editor.h"
#include "win32/gdi/dialog_template.h"
#include "win32/media/mci_media_player.h"
#include "win32/platform/ansi_text.h"
#include "win32/platform/win_files.h"
#include "win32/platform/win_shell.h"

namespace kestrel::win32 {

namespace {

// Room for a few hundred chosen files at once.
constexpr DWORD kFileBufferChars = 65536;

// A preview player for a system without a usable sound device: every
// preview is refused with one clear message.
class NoPreviewPlayer final : public MediaPlayer {
public:
    std::filesystem::path fileName() const override { return file_; }
    void setFileName(const std::filesystem::path& file) override { file_ = file; }
    // Only open and play refuse, both with the same MediaError text; close, rewind and the notify
    // setter do nothing, so a Stop or a close never fails on this player.
    void open() override { throw MediaError("The sound preview is not available on this computer."); }
    void close() override {}
    void play(bool) override { throw MediaError("The sound preview is not available on this computer."); }
    void rewind() override {}
    void setOnNotify(std::function<void(NotifyResult)>) override {}

private:
    std::filesystem::path file_;
};

// The preview player lives for the whole process: a preview goes on after
// the editor closes, as the next opening's Stop can still end it.
MediaPlayer& PreviewPlayer() {
    // A function-local static is built once, on the first call, and the language makes that first
    // build thread-safe. If MciMediaPlayer's constructor throws any std::exception, the process
    // keeps NoPreviewPlayer for good and never tries the sound device again.
    static std::unique_ptr<MediaPlayer> player = []() -> std::unique_ptr<MediaPlayer> {
        try {
            return std::make_unique<MciMediaPlayer>();
        } catch (const std::exception&) {
            return std::make_unique<NoPreviewPlayer>();
        }
    }();
    return *player;
}

// An ANSI text for a wide path, as the store keeps paths; nothing when the
// path has characters the ANSI code page lacks and no short name either.
std::optional<std::string> PathAsAnsi(const std::wstring& path) {
    // The first call measures and the second fills. WC_NO_BEST_FIT_CHARS stops Windows from
    // swapping a missing character for a look-alike, so lossy is set whenever the code page lacks
    // a character, and such text is refused. An empty input is answered directly, because a
    // zero-length conversion reports a size of 0, which would read as failure.
    auto convert = [](const std::wstring& wide) -> std::optional<std::string> {
        if (wide.empty()) return std::string();
        BOOL lossy = FALSE;
        const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, &lossy);
        if (size <= 0 || lossy) return std::nullopt;
        std::string ansi(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), size,
                            nullptr, &lossy);
        return ansi;
    };
    if (std::optional<std::string> ansi = convert(path)) return ansi;
    // GetShortPathNameW returns the length without the terminator on success, or the size it needs
    // with the terminator when the buffer is short. For example, a 280-character short name first
    // returns 281 into the 260-character buffer; after the resize the second call returns 280,
    // which is below 281. The short form must then pass the same lossless conversion.
    std::wstring shortPath(MAX_PATH, L'\0');
    DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    if (length > shortPath.size()) {
        shortPath.resize(length);
        length = GetShortPathNameW(path.c_str(), shortPath.data(), length);
    }
    // Zero means the call failed; a length that still reaches the buffer size means the second
    // call wanted even more room.
    if (length == 0 || length >= shortPath.size()) return std::nullopt;
    shortPath.resize(length);
    return convert(shortPath);
}

// The common dialog wants its filter as zero-separated text and pairs, ended by two zeros: "A|*.x"
// becomes "A\0*.x\0", and c_str's own terminator supplies the last zero.
std::wstring FilterForDialog() {
    std::wstring filter = AnsiToWide(kMelodyFilter);
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');  // the list ends with two zeros
    return filter;
}

// The window's state; it lives on ShowPlaylistEditor's stack.
class PlaylistDialog final : public PlaylistEditorWindow {
public:
    // The declaration order below matters: editor_ comes after files_ and shell_, which it is
    // given, and before title_, so it reads `title` before title_ moves it away. Reordering the
    // members would hand the editor members not yet built or an emptied title. The lambda turns a
    // stored ANSI line back into a wide path.
    PlaylistDialog(std::string title, const TextTable& texts, const MelodyChooser& chooser)
        : captions_(MakePlaylistCaptions(texts)),
          chooser_(chooser),
          editor_({PreviewPlayer(), files_, shell_, title,
                   [](const std::string& line) { return std::filesystem::path(AnsiToWide(line)); }},
                  *this),
          title_(std::move(title)) {}

    PlaylistEditor& editor() { return editor_; }

    // An empty chooser, the default, falls back to the system dialog. Either way dialog_ is the
    // owner, and dialog_ is null until init has run.
    std::optional<std::vector<std::string>> chooseMelodies(const std::string& folder) override {
        return chooser_ ? chooser_(dialog_, folder) : systemDialog(folder);
    }

    // The object's address comes in WM_INITDIALOG's lParam and is kept in DWLP_USER. Messages
    // before that find 0 and return FALSE, which leaves them to the dialog manager. WM_NCDESTROY
    // clears the pointer because the object lives on in ShowPlaylistEditor after its window is
    // gone.
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PlaylistDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (message == WM_INITDIALOG) {
            self = reinterpret_cast<PlaylistDialog*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            self->init(dialog);
            // Returning TRUE lets the dialog manager set the first focus itself.
            return TRUE;
        }
        if (!self) return FALSE;
        switch (message) {
            case WM_COMMAND:
                return self->command(LOWORD(wParam), HIWORD(wParam));
            case WM_DRAWITEM:
                // Only Up, Down, Play and Stop are BS_OWNERDRAW in the template, so each
                // WM_DRAWITEM comes from one of them.
                DrawGlyphButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            case WM_NCDESTROY:
                SetWindowLongPtrW(dialog, DWLP_USER, 0);
                return FALSE;
        }
        return FALSE;
    }

private:
    // shell_ gets this window as owner, so the editor's message boxes are modal to it. The four
    // owner-drawn buttons get no caption, since DrawGlyphButton draws only a shape. refresh(true)
    // replaces the template's disabled states with the editor's own.
    void init(HWND dialog) {
        dialog_ = dialog;
        shell_.setOwner(dialog);
        SetWindowTextW(dialog, AnsiToWide(captions_.window).c_str());
        SetDlgItemTextW(dialog, kPlaylistAddId, AnsiToWide(captions_.add).c_str());
        SetDlgItemTextW(dialog, kPlaylistRemoveId, AnsiToWide(captions_.remove).c_str());
        SetDlgItemTextW(dialog, kPlaylistRemoveAllId, AnsiToWide(captions_.removeAll).c_str());
        SetDlgItemTextW(dialog, kPlaylistPreviewId, AnsiToWide(captions_.soundPreview).c_str());
        SetDlgItemTextW(dialog, kPlaylistCloseId, AnsiToWide(captions_.close).c_str());
        refresh(true);
    }

    INT_PTR command(int id, int code) {
        switch (id) {
            case kPlaylistListId:
                if (code == LBN_SELCHANGE)
                    editor_.select(static_cast<int>(SendDlgItemMessageW(dialog_, kPlaylistListId, LB_GETCURSEL, 0, 0)));
                return TRUE;
            case kPlaylistAddId:
                // Each list-changing button re-reads the whole list, selection and states
                // afterwards, whatever the editor changed.
                editor_.btnMelodyAddClick();
                refresh(true);
                return TRUE;
            case kPlaylistRemoveId:
                editor_.btnMelodyDeleteClick();
                refresh(true);
                return TRUE;
            case kPlaylistRemoveAllId:
                editor_.btnMelodyDelAllClick();
                refresh(true);
                return TRUE;
            case kPlaylistUpId:
                editor_.btnMelodyUpClick();
                refresh(true);
                return TRUE;
            case kPlaylistDownId:
                editor_.btnMelodyDownClick();
                refresh(true);
                return TRUE;
            case kPlaylistPlayId:
                // Play and Stop leave the list alone, so no refresh follows them.
                editor_.btnPlayClick();
                return TRUE;
            case kPlaylistStopId:
                editor_.btnStopClick();
                return TRUE;
            // kPlaylistCloseId is IDOK, so Enter on the default button, a click on Close, Escape
            // and the close box all end the dialog alike, and ShowPlaylistEditor saves after each.
            case kPlaylistCloseId:
            case IDCANCEL:
                EndDialog(dialog_, id);
                return TRUE;
        }
        return FALSE;
    }

    // Shows the editor's list, selection and button states.
    void refresh(bool listChanged) {
        HWND list = GetDlgItem(dialog_, kPlaylistListId);
        if (listChanged) {
            // Redraw is held off while the list is emptied and refilled, so it paints once.
            // Turning redraw back on does not repaint by itself, hence the InvalidateRect.
            SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            SendMessageW(list, LB_RESETCONTENT, 0, 0);
            for (const std::string& line : editor_.lines())
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnsiToWide(line).c_str()));
            fitHorizontalExtent(list);
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        }
        // A selected() of -1 becomes an all-ones WPARAM, which LB_SETCURSEL takes as "no
        // selection".
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(editor_.selected()), 0);

        // Disabling the focused button leaves the dialog without a focus.
        HWND focus = GetFocus();
        const PlaylistButtons buttons = editor_.buttons();
        const std::pair<int, bool> states[] = {
            {kPlaylistRemoveId, buttons.remove}, {kPlaylistRemoveAllId, buttons.removeAll},
            {kPlaylistUpId, buttons.up},         {kPlaylistDownId, buttons.down},
            {kPlaylistPlayId, buttons.play},     {kPlaylistStopId, buttons.stop},
        };
        for (const auto& [id, enabled] : states) EnableWindow(GetDlgItem(dialog_, id), enabled);
        // A button that has just been disabled cannot keep the keyboard.
        if (focus && GetParent(focus) == dialog_ && !IsWindowEnabled(focus))
            SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, kPlaylistAddId)), TRUE);
    }

    // Full paths are long: the list scrolls sideways to its widest line.
    void fitHorizontalExtent(HWND list) {
        HDC dc = GetDC(list);
        if (!dc) return;
        // The list's own font is measured, so the widths match what the list draws. Failed
        // measurements are skipped, and 8 pixels are added as a margin: a widest line of 412 gives
        // an extent of 420, and an empty list gives 8.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        LONG widest = 0;
        for (const std::string& line : editor_.lines()) {
            const std::wstring wide = AnsiToWide(line);
            SIZE size{};
            if (GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size))
                widest = std::max(widest, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    }

    std::optional<std::vector<std::string>> systemDialog(const std::string& folder) {
        std::vector<wchar_t> buffer(kFileBufferChars, L'\0');
        const std::wstring filter = FilterForDialog();
        const std::wstring initialFolder = AnsiToWide(folder);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = dialog_;
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = buffer.data();
        // nMaxFile counts characters, not bytes.
        dialog.nMaxFile = kFileBufferChars;
        // An empty folder is passed as null, so the dialog picks its own starting folder.
        dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
        // OFN_EXPLORER makes a multi-file answer zero-separated, the form ParseOpenFileNames
        // reads. OFN_NOCHANGEDIR keeps the process's working folder unchanged.
        dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                       OFN_NOCHANGEDIR;
        // A cancel leaves CommDlgExtendedError at 0, so it passes silently; only an overflowing
        // choice is explained. Every failure returns nullopt, just as a cancel does.
        if (!GetOpenFileNameW(&dialog)) {
            if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
                shell_.messageBox("Too many files were chosen at once. Please add them in smaller groups.", title_,
                                  MessageIcon::Error);
            return std::nullopt;
        }
        std::vector<std::string> chosen;
        std::wstring refused;
        // Paths that cannot be narrowed are collected, each after a line break, and the others are
        // still returned. If every path is refused, the result is an empty list, not nullopt.
        for (const std::wstring& path : ParseOpenFileNames(buffer.data())) {
            if (std::optional<std::string> ansi = PathAsAnsi(path))
                chosen.push_back(std::move(*ansi));
            else
                refused += L"\r\n" + path;
        }
        // Named in wide text: these are exactly the names the ANSI texts of
        // the store cannot hold.
        if (!refused.empty())
            MessageBoxW(dialog_,
                        (L"These files cannot be added, because their names cannot be stored:" + refused).c_str(),
                        AnsiToWide(title_).c_str(), MB_OK | MB_ICONERROR);
        return chosen;
    }

    // The arrows and the play and stop marks of the four picture buttons.
    static void DrawGlyphButton(const DRAWITEMSTRUCT& item) {
        // The frame is drawn pushed while pressed and inactive while disabled; the focus rectangle
        // sits 3 pixels inside it.
        RECT box = item.rcItem;
        UINT state = DFCS_BUTTONPUSH;
        if (item.itemState & ODS_SELECTED) state |= DFCS_PUSHED;
        if (item.itemState & ODS_DISABLED) state |= DFCS_INACTIVE;
        DrawFrameControl(item.hDC, &box, DFC_BUTTON, state);
        if (item.itemState & ODS_FOCUS) {
            RECT focus = box;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(item.hDC, &focus);
        }
        // While pressed, the centre moves 1 pixel right and down, so the shape follows the sunken
        // face.
        const int cx = (box.left + box.right) / 2 + ((item.itemState & ODS_SELECTED) ? 1 : 0);
        const int cy = (box.top + box.bottom) / 2 + ((item.itemState & ODS_SELECTED) ? 1 : 0);
        // s is a quarter of the shorter side, at least 2. For a 41×26-pixel button, s is 6: Up's
        // base runs from (cx-6, cy+3) to (cx+6, cy+3), with its tip at (cx, cy-4).
        const int s = std::max(2, static_cast<int>(std::min(box.right - box.left, box.bottom - box.top)) / 4);
        POINT glyph[4];
        int count = 3;
        switch (item.CtlID) {
            case kPlaylistUpId:
                glyph[0] = {cx - s, cy + s / 2}, glyph[1] = {cx + s, cy + s / 2}, glyph[2] = {cx, cy - s / 2 - 1};
                break;
            case kPlaylistDownId:
                glyph[0] = {cx - s, cy - s / 2}, glyph[1] = {cx + s, cy - s / 2}, glyph[2] = {cx, cy + s / 2 + 1};
                break;
            case kPlaylistPlayId:
                glyph[0] = {cx - s / 2, cy - s}, glyph[1] = {cx - s / 2, cy + s}, glyph[2] = {cx + s / 2 + 1, cy};
                break;
            // Any other id draws a square with half-side s*3/4: s = 6 gives 4, an 8-pixel square.
            default:  // stop
                count = 4;
                glyph[0] = {cx - s * 3 / 4, cy - s * 3 / 4}, glyph[1] = {cx + s * 3 / 4, cy - s * 3 / 4};
                glyph[2] = {cx + s * 3 / 4, cy + s * 3 / 4}, glyph[3] = {cx - s * 3 / 4, cy + s * 3 / 4};
                break;
        }
        // GetSysColorBrush returns a system brush, which is not deleted. NULL_PEN leaves the shape
        // without an outline. Both old objects are put back afterwards.
        const int colour = (item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
        HGDIOBJ oldBrush = SelectObject(item.hDC, GetSysColorBrush(colour));
        HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
        Polygon(item.hDC, glyph, count);
        SelectObject(item.hDC, oldPen);
        SelectObject(item.hDC, oldBrush);
    }

    PlaylistCaptions captions_;
    const MelodyChooser& chooser_;
    WinFiles files_;
    WinShell shell_;
    PlaylistEditor editor_;
    std::string title_;
    HWND dialog_ = nullptr;
};

// 486 × 320 pixels at 96 DPI in the 8-point dialog font, frame included.
DialogTemplate PlaylistTemplate() {
    // Sizes are in dialog units. init replaces the window title and the texts of the captioned
    // controls. Every button except Add and Close starts disabled until the first refresh.
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 318, 180, L"My Playlist");
    t.add(DialogClass::ListBox, kPlaylistListId,
          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 7, 238,
          166);
    t.add(DialogClass::Button, kPlaylistAddId, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 254, 7, 57, 14, L"Add...");
    t.add(DialogClass::Button, kPlaylistRemoveId, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 254, 25, 57, 14, L"Remove");
    t.add(DialogClass::Button, kPlaylistRemoveAllId, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 254, 43, 57, 14,
          L"Remove All");
    t.add(DialogClass::Button, kPlaylistUpId, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 254, 63, 27, 16, L"Up");
    t.add(DialogClass::Button, kPlaylistDownId, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 284, 63, 27, 16, L"Down");
    t.add(DialogClass::Static, kPlaylistPreviewId, SS_LEFT | SS_NOPREFIX, 254, 92, 57, 10, L"Sound Preview");
    t.add(DialogClass::Button, kPlaylistPlayId, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 254, 104, 27, 16, L"Play");
    t.add(DialogClass::Button, kPlaylistStopId, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 284, 104, 27, 16, L"Stop");
    t.add(DialogClass::Button, kPlaylistCloseId, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 254, 159, 57, 14, L"Close");
    return t;
}

void ShowStoreError(HWND owner, std::string_view title, std::string_view what, const std::exception& error) {
    // The message comes first, then a blank line, then the exception's own text.
    const std::wstring text = AnsiToWide(what) + L"\r\n\r\n" + AnsiToWide(error.what());
    MessageBoxW(owner, text.c_str(), AnsiToWide(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

// For example, "C:\Music\0a.wav\0b.wav\0\0" gives "C:\Music\a.wav" and "C:\Music\b.wav". A single
// string is already a full path and is returned as it is; an empty buffer gives an empty list.
std::vector<std::wstring> ParseOpenFileNames(const wchar_t* buffer) {
    std::vector<std::wstring> parts;
    // Each step skips the string just stored and its zero. The loop stops at the empty string that
    // the final double zero makes.
    for (const wchar_t* p = buffer; *p; p += parts.back().size() + 1) parts.emplace_back(p);
    if (parts.size() <= 1) return parts;
    std::wstring folder = parts.front();
    // A root such as "C:\" already ends in a separator. back() has a character to read, because
    // only non-empty strings were stored.
    if (folder.back() != L'\\' && folder.back() != L'/') folder.push_back(L'\\');
    std::vector<std::wstring> files;
    for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
    return files;
}

void ShowPlaylistEditor(HWND owner, KeyValueStore& store, std::string_view saverName, const TextTable& texts,
                        std::string_view title, const MelodyChooser& chooser) {
    // The dialog object outlives its window, since Proc reaches it through DWLP_USER.
    PlaylistDialog dialog{std::string(title), texts, chooser};
    try {
        dialog.editor().setLines(LoadCustomPlayList(store, saverName));
    } catch (const std::exception& error) {
        // Opening with an empty list would store it over the user's list.
        ShowStoreError(owner, title, "The playlist cannot be read.", error);
        return;
    }
    const DialogTemplate t = PlaylistTemplate();
    // -1 means the dialog could not be made. The function then returns without saving, so the
    // stored list stays as it was; IDOK and IDCANCEL both go on to the save.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, &PlaylistDialog::Proc,
                                reinterpret_cast<LPARAM>(&dialog)) == -1)
        return;
    try {
        SaveCustomPlayList(store, saverName, dialog.editor().lines());
    } catch (const std::exception& error) {
        // The dialog's window is gone by now, so the error is owned by the caller's window.
        ShowStoreError(owner, title, "The playlist cannot be saved.", error);
    }
}

}  // namespace kestrel::win32
