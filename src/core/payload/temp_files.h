#pragma once
// The temporary folder and the fixed names that members get there. A name
// depends only on the kind of member and its extension, so two members of
// one kind with the same extension share one file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The platform services the choice of the temporary folder needs.
class TempFolderHost {
public:
    virtual ~TempFolderHost() = default;
    // WindowsGeneration() of the running system.
    virtual int windowsGeneration() = 0;
    // The current user's History folder, when the shell knows it.
    virtual std::optional<std::filesystem::path> historyFolder() = 0;
    virtual bool directoryExists(const std::filesystem::path& folder) = 0;
    // The system's temporary folder, ending with a separator.
    virtual std::filesystem::path systemTempFolder() = 0;
};

// The folder that receives member files, ending with a separator: on
// Windows 2000 and later the sibling "Temp" of the user's History folder when
// it exists, otherwise the system's temporary folder. Computed anew each call.
std::filesystem::path GetTempFolder(TempFolderHost& host);

// Extensions come from the payload, so they are checked before they become
// part of a path: empty, or a dot followed by up to 7 letters or digits.
// Anything else (separators, "..", control characters) gives nothing, and
// the member is treated as a damaged one.
std::optional<std::string> SafeExtension(std::string_view ext);

// File names in the temporary folder, nothing for an unsafe extension.
std::optional<std::string> ItemFileName(std::string_view ext);           // "SSIMG" + Ext
std::optional<std::string> WallpaperItemFileName(std::string_view ext);  // "SSWIMG" + Ext
std::optional<std::string> MelodyFileName(std::string_view ext);         // "SSSND" + Ext
std::optional<std::string> EnterSoundFileName(std::string_view ext);     // "SSSnd" + Ext
std::optional<std::string> BackPictureFileName(std::string_view ext);    // "SSBG" + BackPictureExt
std::optional<std::string> LogoFileName(std::string_view ext);           // "SSLG" + LogoExt
std::optional<std::string> ExitBannerFileName(std::string_view ext);     // "SSEB" + ExitBannerExt
std::string MaskFileName(uint8_t format);                                // by Format: 0 BMP, 1 PNG, other GIF

inline constexpr std::string_view kPreviewFileName = "SSIMG.BMP";
inline constexpr std::string_view kBannerFileName = "SSIMGkk.BMP";
// Reserved: nothing writes it, the end of the show deletes it.
inline constexpr std::string_view kReservedDataFileName = "SSDATA.DAT";

}  // namespace kestrel
