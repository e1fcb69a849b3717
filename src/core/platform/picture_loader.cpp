/*
 * Reads a picture file whole into memory for the readers that decode from bytes, and turns each
 * I/O failure into a PictureLoadError.
 */
#include "platform/picture_loader.h"

#include <fstream>
#include <system_error>

namespace kestrel {

// Larger files than this are no picture we would show.
static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

std::vector<uint8_t> ReadPictureFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw PictureLoadError("cannot read the file: " + error.message());
    // Checked before the vector is sized, so a huge file fails here instead of in the allocation.
    if (size > kMaxFileBytes) throw PictureLoadError("the file is too large for a picture");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PictureLoadError("cannot open the file");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read, such as from a file that shrank after its size was taken, fails here.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) throw PictureLoadError("cannot read the file");
    return bytes;
}

}  // namespace kestrel
