#pragma once
// Payload texts are 8-bit text in the Windows ANSI code page; manifests and
// terminals speak UTF-8. Windows-1252, the code page of Western systems, is
// the one the packer writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::authoring {

// The Windows-1252 bytes of a UTF-8 text, or nothing when the text is not
// valid UTF-8 or holds a character the code page cannot show.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// The nearest Windows-1252 text to a UTF-8 name, for when the exact one
// cannot be had: Latin letters lose the marks the code page lacks ("Łódź"
// gives "Lodz"), Cyrillic letters are spelt in Latin ones ("Москва" gives
// "Moskva"), and every other character, like a byte that is not UTF-8, is
// left out; runs of spaces become one and none stands at either end. Empty
// when nothing of the name is left.
std::string AnsiApproximation(std::string_view utf8);

// The UTF-8 form of Windows-1252 bytes. The five bytes that code page leaves
// undefined are kept as the control characters of the same number.
std::string AnsiToUtf8(std::string_view ansi);

// An interface text table as the show stores it: the file's UTF-8 text (a
// byte-order mark allowed) in Windows-1252, within a payload string's
// limit. Nothing, and the reason in `problem`, when it cannot be.
std::optional<std::string> ReadTextTableFile(const std::filesystem::path& file, std::string& problem);

}  // namespace kestrel::authoring
