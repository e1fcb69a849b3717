#pragma once
// The screen-saver command line: which mode the program runs in, and the
// window handle that comes with /p and /a.
//
// Windows starts a screen saver with /s (full screen), /c (settings, maybe
// with ":HWND" appended), /p HWND (preview inside another window) or /a HWND
// (change the password); only the letter after the first character of the
// first argument counts. A copy whose extension is .EXE is a presentation and
// ignores its command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

enum class RunMode {
    Presentation,  // the file is named .EXE
    Preview,       // "P"
    MainSaver,     // "S"
    PasswordSet,   // "A"
    ConfigBox,     // "C", no argument, anything else
};

// The switch letter of `args` (the arguments after the program name): the
// first argument upper-cased, its first character (the switch character,
// whatever it is) dropped and everything after the next character cut.
// Empty when the argument is missing or shorter than two characters:
// "/s", "-S", "/S:0" give "S"; "/c:1234" gives "C"; a bare "c" gives "".
std::string switchLetter(std::span<const std::string> args);

// True when the program's own file name has the extension ".EXE" in any
// letter case.
bool IsPresentationFile(const std::filesystem::path& ownPath);

// The mode: a presentation for an .EXE file, otherwise by the switch letter.
RunMode DecideRunMode(const std::filesystem::path& ownPath, std::span<const std::string> args);

// An argument read as a 32-bit integer: optional sign, then decimal digits,
// or hexadecimal after "$" or "0x"; nothing else around it. Nothing when it
// is not an integer or does not fit.
std::optional<int32_t> ParseInteger(std::string_view text);

// The window handle of /p: the second argument as an integer, or nothing when
// it is missing or not an integer (the preview is then not embedded).
std::optional<int32_t> PreviewParentHandle(std::span<const std::string> args);

// The parent window of /a: the second argument, upper-cased, as an integer;
// 0 when it is missing or not an integer.
int32_t PasswordParentHandle(std::span<const std::string> args);

}  // namespace kestrel
