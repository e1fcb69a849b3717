// wintext: reads and operates a top-level window of another program, for the
// end-to-end tests.
//
//   wintext show TITLE [--exe NAME]          print the title, then each child's text
//   wintext click TITLE BUTTON [--exe NAME]  press the child button whose text is BUTTON
//   wintext close TITLE [--exe NAME]         ask the window to close
//   wintext rect TITLE [--exe NAME]          print "left top right bottom" on screen
//
// TITLE matches a visible top-level window's title exactly; --exe restricts
// the search to windows of processes whose program file is NAME (no folder,
// any letter case). Output is UTF-8 with LF line ends (a text's own CR LF
// become LF). Exit codes: 0 done, 1 no such window or button, 2 usage.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "win32/ansi_text.h"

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

int Usage() {
    std::fputs(
        "usage: wintext show TITLE [--exe NAME]\n"
        "       wintext click TITLE BUTTON [--exe NAME]\n"
        "       wintext close TITLE [--exe NAME]\n"
        "       wintext rect TITLE [--exe NAME]\n"
        "Finds a visible top-level window by its exact title and prints its texts,\n"
        "presses one of its buttons by text, asks it to close, or prints its\n"
        "rectangle on the screen.\n"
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
    search.title = args[1];
    if ((command == L"click") != (args.size() == 3) || args.size() > 3) return Usage();
    if (command != L"show" && command != L"click" && command != L"close" && command != L"rect") return Usage();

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
