// wintext: reads and operates a top-level window of another program, for the
// end-to-end tests.
//
//   wintext show TITLE [--exe NAME]          print the title, then each child's text
//   wintext click TITLE BUTTON [--exe NAME]  press the child button whose text is BUTTON
//   wintext close TITLE [--exe NAME]         ask the window to close
//   wintext rect TITLE [--exe NAME]          print "left top right bottom" on screen
//   wintext tree TITLE [--exe NAME]          print every descendant window, one a line:
//       CLASS ID CHECK VISIBLE ENABLED LEFT TOP RIGHT BOTTOM TEXT (tab-separated;
//       CHECK is 0, 1 or 2 for check boxes and radios, "-" otherwise; VISIBLE
//       and ENABLED are 0 or 1; the rectangle is on the screen)
//   wintext items TITLE CLASS [--exe NAME]   print the items of the first descendant of
//       CLASS (SysListView32: INDEX CHECKED SELECTED TEXT; SysTabControl32:
//       INDEX TEXT, then nothing for a control without tabs; ListBox: INDEX
//       SELECTED TEXT), tab-separated
//   wintext lvset TITLE INDEX STATE [--exe NAME]  give item INDEX of the first list view
//       the STATE check, uncheck or select (select also focuses it)
//   wintext settext TITLE CLASS TEXT [--exe NAME]  set the text of the first descendant
//       of CLASS, as typing would
//   wintext tabrect TITLE INDEX [--exe NAME]  print the screen rectangle of tab INDEX
//   wintext lvrect TITLE INDEX [--exe NAME]   print the screen rectangle of row INDEX
//       of the first list view
//   wintext regchars SUBKEY VALUE           print the character codes of a text value
//       under HKEY_CURRENT_USER in decimal, space-separated (for texts of
//       control characters, which the reg tool cannot show)
//
// TITLE matches a visible top-level window's title exactly; --exe restricts
// the search to windows of processes whose program file is NAME (no folder,
// any letter case). Output is UTF-8 with LF line ends (a text's own CR LF
// become LF). Exit codes: 0 done, 1 no such window or button, 2 usage.
#include <windows.h>

#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "win32/platform/ansi_text.h"

namespace {

using kestrel::win32::WideToUtf8;

constexpr int kExitDone = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitUsage = 2;

std::wstring WindowText(HWND window) {
    // Cross-process WM_GETTEXT is answered by the owner's thread; a hung
    // owner must not hang the tool, so ask with a timeout.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::wstring ProcessFileName(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok) return {};
    std::wstring full(path, size);
    const size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

struct Search {
    std::wstring title;
    std::optional<std::wstring> exe;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(window) || WindowText(window) != search.title) return TRUE;
    if (search.exe) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (CompareStringOrdinal(ProcessFileName(processId).c_str(), -1, search.exe->c_str(), -1, TRUE) != CSTR_EQUAL)
            return TRUE;
    }
    search.found = window;
    return FALSE;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

void PrintLine(const std::wstring& text) {
    std::string utf8 = WideToUtf8(text);
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        out += utf8[i];
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int Usage();

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

HWND FirstOfClass(HWND parent, const std::wstring& className) {
    for (HWND child : Children(parent)) {
        if (CompareStringOrdinal(ClassOf(child).c_str(), -1, className.c_str(), -1, TRUE) == CSTR_EQUAL) return child;
    }
    return nullptr;
}

// Memory inside the window's process: the common controls take pointers that
// the system does not carry across processes, so the structures they read or
// fill must live in the owner's address space.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool ok() const { return address_ != nullptr; }
    LPARAM at(size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
    bool write(const void* data, size_t size, size_t offset = 0) {
        return offset + size <= size_ &&
               WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }
    bool read(void* data, size_t size, size_t offset = 0) const {
        return offset + size <= size_ &&
               ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

constexpr size_t kTextChars = 512;

std::wstring ListViewText(HWND list, int index) {
    RemoteBuffer buffer(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    if (!buffer.ok()) return {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.cchTextMax = kTextChars;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.at(sizeof(LVITEMW)));
    buffer.write(&item, sizeof item);
    const LRESULT length = Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), buffer.at());
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    buffer.read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
    return text;
}

std::wstring TabText(HWND tabs, int index) {
    RemoteBuffer buffer(tabs, sizeof(TCITEMW) + kTextChars * sizeof(wchar_t));
    if (!buffer.ok()) return {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.cchTextMax = kTextChars;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.at(sizeof(TCITEMW)));
    buffer.write(&item, sizeof item);
    if (Send(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), buffer.at()) <= 0) return {};
    std::wstring text(kTextChars, L'\0');
    buffer.read(text.data(), text.size() * sizeof(wchar_t), sizeof(TCITEMW));
    text.resize(std::wcslen(text.c_str()));
    return text;
}

void PrintFields(const std::vector<std::wstring>& fields) {
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += L'\t';
        line += fields[i];
    }
    PrintLine(line);
}

int PrintTree(HWND top) {
    for (HWND child : Children(top)) {
        const std::wstring cls = ClassOf(child);
        std::wstring check = L"-";
        if (CompareStringOrdinal(cls.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
            const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                check = std::to_wstring(Send(child, BM_GETCHECK, 0, 0));
        }
        RECT r = {};
        GetWindowRect(child, &r);
        PrintFields({cls, std::to_wstring(GetDlgCtrlID(child)), check, IsWindowVisible(child) ? L"1" : L"0",
                     IsWindowEnabled(child) ? L"1" : L"0", std::to_wstring(r.left), std::to_wstring(r.top),
                     std::to_wstring(r.right), std::to_wstring(r.bottom), WindowText(child)});
    }
    return kExitDone;
}

int PrintItems(HWND control) {
    const std::wstring cls = ClassOf(control);
    auto is = [&](const wchar_t* name) { return CompareStringOrdinal(cls.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL; };
    if (is(WC_LISTVIEWW)) {
        const LRESULT count = Send(control, LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            const LRESULT state =
                Send(control, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK | LVIS_SELECTED);
            PrintFields({std::to_wstring(i), ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? L"1" : L"0",
                         (state & LVIS_SELECTED) ? L"1" : L"0", ListViewText(control, i)});
        }
        return kExitDone;
    }
    if (is(WC_TABCONTROLW)) {
        const LRESULT count = Send(control, TCM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) PrintFields({std::to_wstring(i), TabText(control, i)});
        return kExitDone;
    }
    if (is(WC_LISTBOXW)) {
        const LRESULT count = Send(control, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            const LRESULT length = Send(control, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
            if (length > 0) Send(control, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(std::wcslen(text.c_str()));
            const bool selected = Send(control, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
            PrintFields({std::to_wstring(i), selected ? L"1" : L"0", text});
        }
        return kExitDone;
    }
    std::fputs("no items in that kind of control\n", stderr);
    return kExitNotFound;
}

int SetListViewState(HWND list, int index, const std::wstring& state) {
    LVITEMW item{};
    if (state == L"check" || state == L"uncheck") {
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(state == L"check" ? 2 : 1);
    } else if (state == L"select") {
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
    } else {
        return Usage();
    }
    RemoteBuffer buffer(list, sizeof item);
    if (!buffer.ok() || !buffer.write(&item, sizeof item)) {
        std::fputs("cannot reach the list view's process\n", stderr);
        return kExitNotFound;
    }
    return Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), buffer.at()) > 0 ? kExitDone : kExitNotFound;
}

int PrintTabRect(HWND tabs, int index) {
    RemoteBuffer buffer(tabs, sizeof(RECT));
    RECT r = {};
    if (!buffer.ok() || Send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), buffer.at()) <= 0 ||
        !buffer.read(&r, sizeof r))
        return kExitNotFound;
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return kExitDone;
}

int PrintListViewRowRect(HWND list, int index) {
    RemoteBuffer buffer(list, sizeof(RECT));
    RECT r = {};
    r.left = LVIR_BOUNDS;
    if (!buffer.ok() || !buffer.write(&r, sizeof r) ||
        Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), buffer.at()) <= 0 || !buffer.read(&r, sizeof r))
        return kExitNotFound;
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return kExitDone;
}

int PrintRegistryChars(const std::wstring& subkey, const std::wstring& value) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS) {
        std::fputs("no such text value\n", stderr);
        return kExitNotFound;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return kExitNotFound;
    text.resize(std::wcslen(text.c_str()));
    std::string line;
    for (wchar_t c : text) {
        if (!line.empty()) line += ' ';
        line += std::to_string(static_cast<unsigned>(c));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return kExitDone;
}

int Usage() {
    std::fputs(
        "usage: wintext show TITLE [--exe NAME]\n"
        "       wintext click TITLE BUTTON [--exe NAME]\n"
        "       wintext close TITLE [--exe NAME]\n"
        "       wintext rect TITLE [--exe NAME]\n"
        "       wintext tree TITLE [--exe NAME]\n"
        "       wintext items TITLE CLASS [--exe NAME]\n"
        "       wintext lvset TITLE INDEX check|uncheck|select [--exe NAME]\n"
        "       wintext settext TITLE CLASS TEXT [--exe NAME]\n"
        "       wintext tabrect TITLE INDEX [--exe NAME]\n"
        "       wintext lvrect TITLE INDEX [--exe NAME]\n"
        "       wintext regchars SUBKEY VALUE\n"
        "Finds a visible top-level window by its exact title and prints its texts,\n"
        "presses one of its buttons by text, asks it to close, or prints its\n"
        "rectangle on the screen; lists its descendants with their states, the\n"
        "items of a list view, tab control or list box; checks, unchecks or\n"
        "selects a list view item; sets a control's text; prints a tab's or a list\n"
        "view row's place.\n"
        "Exit code 0 when done, 1 when the window or button is not there.\n",
        stdout);
    return kExitUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Scripts read the output through a pipe: no buffering, no CR LF translation.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    _setmode(_fileno(stdout), _O_BINARY);

    std::vector<std::wstring> args(argv + 1, argv + argc);
    Search search;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--help" || args[i] == L"-h") {
            Usage();
            return kExitDone;
        }
        if (args[i] == L"--exe" && i + 1 < args.size()) {
            search.exe = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            --i;
        }
    }
    if (args.size() < 2) return Usage();
    const std::wstring& command = args[0];
    if (command == L"regchars") return args.size() == 3 ? PrintRegistryChars(args[1], args[2]) : Usage();
    search.title = args[1];
    const auto expected = [&]() -> size_t {
        if (command == L"show" || command == L"close" || command == L"rect" || command == L"tree") return 2;
        if (command == L"click" || command == L"items" || command == L"tabrect" || command == L"lvrect") return 3;
        if (command == L"lvset" || command == L"settext") return 4;
        return 0;
    }();
    if (expected == 0 || args.size() != expected) return Usage();

    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fputs("no such window\n", stderr);
        return kExitNotFound;
    }

    if (command == L"show") {
        PrintLine(WindowText(search.found));
        for (HWND child : Children(search.found)) {
            std::wstring text = WindowText(child);
            if (!text.empty()) PrintLine(text);
        }
        return kExitDone;
    }
    if (command == L"rect") {
        RECT r = {};
        if (!GetWindowRect(search.found, &r)) return kExitNotFound;
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return kExitDone;
    }
    if (command == L"tree") return PrintTree(search.found);
    if (command == L"items" || command == L"settext") {
        HWND control = FirstOfClass(search.found, args[2]);
        if (!control) {
            std::fputs("no control of that class\n", stderr);
            return kExitNotFound;
        }
        if (command == L"items") return PrintItems(control);
        return Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[3].c_str())) > 0 ? kExitDone : kExitNotFound;
    }
    if (command == L"lvset" || command == L"tabrect" || command == L"lvrect") {
        const std::wstring& number = args[2];
        if (number.empty() || !std::all_of(number.begin(), number.end(), [](wchar_t c) { return std::iswdigit(c); }))
            return Usage();
        const int index = std::stoi(number);
        HWND control = FirstOfClass(search.found, command == L"tabrect" ? WC_TABCONTROLW : WC_LISTVIEWW);
        if (!control) {
            std::fputs("no control of that class\n", stderr);
            return kExitNotFound;
        }
        if (command == L"lvrect") return PrintListViewRowRect(control, index);
        return command == L"lvset" ? SetListViewState(control, index, args[3]) : PrintTabRect(control, index);
    }
    if (command == L"close") {
        PostMessageW(search.found, WM_CLOSE, 0, 0);
        return kExitDone;
    }
    for (HWND child : Children(search.found)) {
        if (WindowText(child) == args[2]) {
            // Posted, not sent: the click may end the target's dialog loop.
            PostMessageW(child, BM_CLICK, 0, 0);
            return kExitDone;
        }
    }
    std::fputs("no such button\n", stderr);
    return kExitNotFound;
}
