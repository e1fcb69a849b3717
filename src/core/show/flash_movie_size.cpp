/*
 * Reads a movie's frame size from the start of its file. ReadMovieSize checks the three-byte
 * signature of the fixed 8-byte header, then gets up to 17 bytes of the frame rectangle, either
 * read straight from the file or inflated with zlib. MovieSizeFromRect decodes those bytes through
 * BitReader. Every failure throws MovieSizeError naming the file.
 */
#include "show/flash_movie_size.h"

#include <zlib.h>

#include <array>
#include <string>

#include "payload/binary_file.h"

namespace kestrel {
namespace {

// Signature (3), version (1) and the movie's length (4) come first.
constexpr size_t kFixedHeaderSize = 8;
// 5 + 4 × 31 bits at most.
constexpr size_t kMaxRectSize = 17;
constexpr size_t kInflateChunk = 4096;

// Reads bits most significant first, from an absolute bit position that advances across calls. It
// checks no bounds, so the caller must ensure the bytes cover every bit read.
class BitReader {
public:
    BitReader(std::span<const uint8_t> bytes, size_t firstBit) : bytes_(bytes), bit_(firstBit) {}
    uint32_t read(unsigned count) {
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++bit_) {
            unsigned bitValue = (bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u;
            value = value << 1 | bitValue;
        }
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t bit_;
};

std::string Named(const std::filesystem::path& file, const char* problem) {
    return "The Flash movie \"" + file.string() + "\" " + problem;
}

// Inflates the start of a compressed movie's body until `out` is full or the
// stream ends; returns the bytes produced.
size_t InflateStart(InputFile& in, std::span<uint8_t> out, const std::filesystem::path& file) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw MovieSizeError(Named(file, "cannot be unpacked (out of memory)"));
    // The guard calls inflateEnd on every exit, including the throws below.
    struct End {
        z_stream& s;
        ~End() { inflateEnd(&s); }
    } end{stream};

    std::array<uint8_t, kInflateChunk> chunk;
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    while (stream.avail_out > 0) {
        size_t got = in.read(chunk.data(), chunk.size());
        if (got == 0) break;  // the file ends inside the stream
        stream.next_in = chunk.data();
        stream.avail_in = static_cast<uInt>(got);
        // Z_BUF_ERROR only means no progress with this input, so the loop reads more. Output short
        // of 17 bytes is left for MovieSizeFromRect to reject.
        int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            throw MovieSizeError(Named(file, "has a damaged compressed header"));
    }
    return out.size() - stream.avail_out;
}

}  // namespace

std::optional<MovieSize> MovieSizeFromRect(std::span<const uint8_t> rect) {
    if (rect.empty()) return std::nullopt;
    unsigned bits = rect[0] >> 3;
    // For example, a first byte of 0x78 gives N = 15, so 5 + 60 bits need 9 bytes; an Xmax of
    // 11000 twips then yields a width of 550.
    size_t needed = (5 + 4 * static_cast<size_t>(bits) + 7) / 8;
    if (rect.size() < needed) return std::nullopt;
    BitReader reader(rect, 5);
    reader.read(bits);  // Xmin
    uint32_t xMax = reader.read(bits);
    reader.read(bits);  // Ymin
    uint32_t yMax = reader.read(bits);
    // At most 31 bits each, so a twentieth always fits an int.
    return MovieSize{static_cast<int>(xMax / 20), static_cast<int>(yMax / 20)};
}

MovieSize ReadMovieSize(const std::filesystem::path& file) {
    InputFile in(file);
    if (!in.isOpen()) throw MovieSizeError(Named(file, "cannot be opened"));
    std::array<uint8_t, kFixedHeaderSize> head{};
    if (!in.readExact(head.data(), head.size())) throw MovieSizeError(Named(file, "is too short for a movie header"));
    bool stored = head[0] == 'F' && head[1] == 'W' && head[2] == 'S';
    bool compressed = head[0] == 'C' && head[1] == 'W' && head[2] == 'S';
    if (!stored && !compressed) throw MovieSizeError(Named(file, "is not a Flash movie"));

    std::array<uint8_t, kMaxRectSize> rect{};
    // A stored file shorter than 25 bytes gives fewer bytes here; the count, not the buffer size,
    // goes to MovieSizeFromRect.
    size_t got = compressed ? InflateStart(in, rect, file) : in.read(rect.data(), rect.size());
    auto size = MovieSizeFromRect(std::span<const uint8_t>(rect.data(), got));
    if (!size) throw MovieSizeError(Named(file, "ends inside its frame rectangle"));
    return *size;
}

}  // namespace kestrel
