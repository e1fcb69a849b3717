#pragma once
// The texts of the About window, and the rule for the author's addresses
// that the About window and the exit banner open.
//
// The window is designed with a title "Screen Saver" and a text
// "Version 1.0"; each is replaced by the payload's SaverName and AboutText
// when those are not empty. The link shows Website and is hidden without one.

#include <optional>
#include <string>
#include <string_view>

#include "payload/format.h"
#include "show/text_table.h"

namespace kestrel {

inline constexpr std::string_view kAboutDesignTitle = "Screen Saver";
inline constexpr std::string_view kAboutDesignText = "Version 1.0";

struct AboutTexts {
    std::string caption;       // the window's: the translation of "About"
    std::string closeCaption;  // btnClose's: the translation of "Close"
    std::string title;
    std::string text;
    std::string link;  // the address as stored; no scheme is added
    bool linkVisible = false;
    bool operator==(const AboutTexts&) const = default;
};

AboutTexts MakeAboutTexts(const PayloadStrings& strings, const TextTable& table);

// The address to hand to the shell for one from the payload: web pages
// (http://, https://) and mail (mailto:), in any letter case, as they are;
// an address without a scheme ("www.example.com", "example.com/page") as a
// web page, with "http://" in front, the way authors usually write them.
// Nothing for anything else (another scheme, a drive or a UNC path): the
// shell's default action on it may start a program or open a local file,
// which a screen saver's data must never be able to do.
std::optional<std::string> OpenableAddress(std::string_view address);
bool IsOpenableAddress(std::string_view address);

}  // namespace kestrel
