/*
 * Chooses the folder that receives member files and builds the fixed name each kind of member gets
 * there. The folder choice goes through TempFolderHost, so the platform queries are supplied by
 * the caller. Every name built from an extension first passes SafeExtension and comes back as
 * nothing when it fails.
 */
#include "payload/temp_files.h"

#include <cctype>

namespace kestrel {

std::filesystem::path GetTempFolder(TempFolderHost& host) {
    // Only generation 5 and later try the History-based folder.
    if (host.windowsGeneration() >= 5) {
        if (auto history = host.historyFolder(); history && !history->empty()) {
            // Everything after the History folder's last separator is replaced by "Temp".
            std::filesystem::path temp = history->parent_path() / "Temp" / "";
            if (host.directoryExists(temp)) return temp;
        }
    }
    // Also reached when the sibling Temp folder does not exist.
    return host.systemTempFolder();
}

std::optional<std::string> SafeExtension(std::string_view ext) {
    // An empty extension is allowed and leaves the bare stem, as in "SSIMG".
    if (ext.empty()) return std::string();
    // The size counts the dot, so ".abcdefg" passes and ".abcdefgh" does not.
    if (ext.front() != '.' || ext.size() > 8) return std::nullopt;
    for (char c : ext.substr(1)) {
        // The cast to unsigned char keeps bytes above 127 from reaching isalnum as negative
        // values.
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::string(ext);
}

static std::optional<std::string> WithExtension(std::string_view stem, std::string_view ext) {
    auto safe = SafeExtension(ext);
    if (!safe) return std::nullopt;
    return std::string(stem) + *safe;
}

std::optional<std::string> ItemFileName(std::string_view ext) { return WithExtension("SSIMG", ext); }
std::optional<std::string> WallpaperItemFileName(std::string_view ext) { return WithExtension("SSWIMG", ext); }
std::optional<std::string> MelodyFileName(std::string_view ext) { return WithExtension("SSSND", ext); }
std::optional<std::string> EnterSoundFileName(std::string_view ext) { return WithExtension("SSSnd", ext); }
std::optional<std::string> BackPictureFileName(std::string_view ext) { return WithExtension("SSBG", ext); }
std::optional<std::string> LogoFileName(std::string_view ext) { return WithExtension("SSLG", ext); }
std::optional<std::string> ExitBannerFileName(std::string_view ext) { return WithExtension("SSEB", ext); }

// Any format other than 0 or 1 gives the GIF name.
std::string MaskFileName(uint8_t format) {
    switch (format) {
        case 0:
            return "SSMASK.bmp";
        case 1:
            return "SSMASK.png";
        default:
            return "SSMASK.gif";
    }
}

}  // namespace kestrel
