#include "show/about_texts.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ascii.h"

namespace kestrel {

AboutTexts MakeAboutTexts(const PayloadStrings& strings, const TextTable& table) {
    AboutTexts texts;
    texts.caption = table.translate("About");
    texts.closeCaption = table.translate("Close");
    texts.title = strings.SaverName.empty() ? std::string(kAboutDesignTitle) : strings.SaverName;
    texts.text = strings.AboutText.empty() ? std::string(kAboutDesignText) : strings.AboutText;
    texts.link = strings.Website;
    texts.linkVisible = !strings.Website.empty();
    return texts;
}

namespace {

// "name:" at the start, a letter followed by letters, digits, '+', '-' or
// '.': any scheme, and also a drive letter ("C:").
bool HasScheme(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    // Only the text before the first colon is checked. "C:\x" counts as a scheme because 'C' is a
    // letter, while "12:34" does not because it starts with a digit.
    return std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::optional<std::string> OpenableAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
    if (std::any_of(kSchemes.begin(), kSchemes.end(),
                    [&](std::string_view scheme) { return StartsWithIgnoringAsciiCase(address, scheme); }))
        return std::string(address);
    // A leading slash or backslash catches rooted and UNC paths, which have no colon for HasScheme
    // to find.
    if (address.empty() || HasScheme(address) || address.front() == '\\' || address.front() == '/') return std::nullopt;
    // Any byte from 0 to 32 refuses the address. For example, "example.com/a b" gives nothing.
    if (std::any_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return std::nullopt;
    return "http://" + std::string(address);
}

bool IsOpenableAddress(std::string_view address) { return OpenableAddress(address).has_value(); }

}  // namespace kestrel
