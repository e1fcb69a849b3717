#pragma once
// A Flash movie's frame size, read from the header of its file. The file
// starts with "FWS" (stored) or "CWS" (everything after the first 8 bytes is
// one zlib stream), a version byte and the 32-bit length of the whole movie;
// the frame rectangle follows at offset 8 as a bit-packed RECT: a 5-bit
// field width N, then Xmin, Xmax, Ymin and Ymax, N bits each, most
// significant bit first, in twips (1/20 pixel).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>

namespace kestrel {

struct MovieSize {
    int width = 0;
    int height = 0;
    bool operator==(const MovieSize&) const = default;
};

// A file that is not a Flash movie, or whose header is cut short or damaged.
// The text names the file.
class MovieSizeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frame size from the RECT bytes: Xmax and Ymax read as unsigned N-bit
// numbers, divided by 20 and truncated (Xmin and Ymin are not used). Nothing
// when `rect` holds fewer bytes than its N needs.
std::optional<MovieSize> MovieSizeFromRect(std::span<const uint8_t> rect);

// Opens `file` for reading (others may read it too) and reads its frame
// size. Throws MovieSizeError.
MovieSize ReadMovieSize(const std::filesystem::path& file);

}  // namespace kestrel
