#include "show/exit_banner.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "payload/extract.h"
#include "show/about_texts.h"

namespace kestrel {

Rect ExitBannerBounds(int width, int height, const Rect& screen) {
    const int left = (screen.width() - width) / 2;
    const int top = (screen.height() - height) / 2;
    return {left, top, left + width, top + height};
}

void ExitBanner::displayExitBanner(bool previewActive) {
    if (created_ || previewActive || c_.header.ExitBannerPackedSize <= 0) return;
    try {
        show();
    } catch (const std::exception&) {
        // A banner that cannot be shown never holds up the program's end.
    }
}

void ExitBanner::show() {
    // F as the file measures now; the header's sizes count back from it.
    std::error_code error;
    const std::filesystem::path own = c_.files.ownPath();
    const auto fileSize = std::filesystem::file_size(own, error);
    if (error) return;

    created_ = true;
    const std::optional<std::string> name = ExitBannerFileName(c_.header.ExitBannerExt);
    if (!name) return;  // an extension that cannot be a file name: a damaged member
    pictureFile_ = GetTempFolder(c_.tempFolder) / *name;
    const int64_t position = SectionStart(c_.header, static_cast<int64_t>(fileSize), kExitBannerSection);
    ExtractMember(own, pictureFile_, true, position, c_.header.ExitBannerPackedSize, c_.header.ExitBannerSize);

    const Picture picture = c_.pictures.load(pictureFile_);
    const Rect bounds = ExitBannerBounds(picture.bitmap.width(), picture.bitmap.height(), c_.screen.primaryBounds());
    // An address the shell may not open makes the picture no link at all:
    // no hand over it, and a click only closes the window.
    const std::optional<std::string> link = OpenableAddress(c_.strings.ExitBannerLink);
    if (window_.showModal(picture.bitmap, bounds, link.has_value()) == ExitBannerClose::PictureClicked && link)
        c_.shell.openDefault(*link, ShowState::Normal);
}

}  // namespace kestrel
