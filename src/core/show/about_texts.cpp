#include "show/about_texts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrel {

AboutTexts MakeAboutTexts(const PayloadStrings& strings, const TextTable& table) {
    AboutTexts texts;
    texts.caption = table.Translate("About");
    texts.closeCaption = table.Translate("Close");
    texts.title = strings.SaverName.empty() ? std::string(kAboutDesignTitle) : strings.SaverName;
    texts.text = strings.AboutText.empty() ? std::string(kAboutDesignText) : strings.AboutText;
    texts.link = strings.Website;
    texts.linkVisible = !strings.Website.empty();
    return texts;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool IsOpenableAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
    return std::any_of(kSchemes.begin(), kSchemes.end(),
                       [&](std::string_view scheme) { return StartsWithNoCase(address, scheme); });
}

}  // namespace kestrel
