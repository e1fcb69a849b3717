#pragma once
// The layers an item gets besides its picture: the item's mask, read from the
// mask table, and the show's logo, drawn over every frame. Both are members
// of the payload, extracted into the temporary folder and read back with the
// picture loader. Loading them never fails loudly: a damaged mask or logo is
// simply missing from the show.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/picture_loader.h"
#include "platform/system_colors.h"

namespace kestrel {

// Where members come from and where their files go.
struct MemberFiles {
    std::filesystem::path sourcePath;  // the runtime file that carries the payload
    int64_t fileSize = 0;              // its size F, as measured when the header was read
    std::filesystem::path tempFolder;  // GetTempFolder(), ending with a separator
};

// Fills `bitmap` with mask number `maskIndex` of `masks`: a BMP is read
// directly, a PNG or GIF through `loader` and made opaque. The extracted file
// is deleted afterwards. Any failure (no such mask, a damaged member, a
// picture the reader refuses) leaves `bitmap` as it was.
void LoadMask(const MemberFiles& files, const PayloadHeader& header, std::span<const MaskRecord> masks, int maskIndex,
              PictureLoader& loader, Bitmap32& bitmap);

// The logo made of its decoded picture: the picture is drawn over its
// transparent colour (LogoTransparent, as an opaque colour), made opaque,
// and then every pixel of that colour is made fully transparent, unless
// LogoTransparent is kNoTransparentColor.
Bitmap32 LogoFromPicture(const Bitmap32& picture, const PayloadHeader& header, const SystemColorSource& systemColors);

// The show's logo (LogoFromPicture), or nothing when the payload has none or
// it cannot be read. The extracted file stays in the temporary folder.
std::optional<Bitmap32> LoadLogo(const MemberFiles& files, const PayloadHeader& header, PictureLoader& loader,
                                 const SystemColorSource& systemColors);

// Draws the logo, if any, blended at the place LogoPos, LogoX and LogoY give.
void DrawLogo(Bitmap32& bitmap, const Bitmap32* logo, const PayloadHeader& header);

}  // namespace kestrel
