#include "payload/extract.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "payload/binary_file.h"

namespace kestrel {
namespace {

// Deflate cannot expand data by more than about 1032 to 1, so a stream of
// `packedSize` bytes never needs more output room than this. Capping the
// buffer keeps a damaged `size` field from reserving gigabytes.
int64_t MaxInflatedSize(int64_t packedSize) { return packedSize * 1032 + 1024; }

struct InflatedBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t length = 0;
};

// Inflates `input` into at most `limit` bytes. Nothing when the data is not a
// zlib stream, is damaged, or is cut off before its end while there was still
// room for more output.
std::optional<InflatedBytes> Inflate(const uint8_t* input, size_t inputLength, size_t limit) {
    InflatedBytes out;
    out.data.reset(new (std::nothrow) uint8_t[std::max<size_t>(limit, 1)]);
    if (!out.data) return std::nullopt;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputLength);
    stream.next_out = out.data.get();
    stream.avail_out = static_cast<uInt>(limit);
    int status = inflate(&stream, Z_FINISH);
    bool full = stream.avail_out == 0;
    out.length = limit - stream.avail_out;
    inflateEnd(&stream);

    // Z_STREAM_END: the stream is complete. A full buffer (Z_BUF_ERROR or
    // Z_OK) means the stream holds more than `size` bytes: keep the first ones.
    if (status == Z_STREAM_END || (full && (status == Z_OK || status == Z_BUF_ERROR))) return out;
    return std::nullopt;
}

void ExtractCompressed(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath,
                       int64_t position, int64_t packedSize, int64_t size) {
    if (packedSize <= 0 || size < 0 || packedSize > std::numeric_limits<uInt>::max()) return;
    int64_t limit = std::min(size, MaxInflatedSize(packedSize));
    if (limit > std::numeric_limits<uInt>::max()) return;

    // The stored bytes are read straight into an uninitialised buffer: zero
    // filling it first costs a pass over memory that the read overwrites.
    std::unique_ptr<uint8_t[]> input;
    const auto inputLength = static_cast<size_t>(packedSize);
    {
        InputFile source(sourcePath);
        if (!source.isOpen() || !source.seek(position) || packedSize > source.size() - position) return;
        input.reset(new (std::nothrow) uint8_t[inputLength]);
        if (!input || !source.readExact(input.get(), inputLength)) return;
    }

    auto inflated = Inflate(input.get(), inputLength, static_cast<size_t>(limit));
    input.reset();
    if (!inflated) return;

    OutputFile dest(destPath);
    if (!dest.isOpen()) return;
    bool written = dest.write(inflated->data.get(), inflated->length);
    if (!dest.close() || !written) {
        // A half-written file (a full disk) is worse than none.
        std::error_code ignored;
        std::filesystem::remove(destPath, ignored);
    }
}

void ExtractStored(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath, int64_t position,
                   int64_t size) {
    InputFile source(sourcePath);
    if (!source.isOpen()) return;
    OutputFile dest(destPath);
    if (!dest.isOpen() || !source.seek(position)) return;

    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<int64_t>(size, 0, kExtractChunkSize)));
    for (int64_t remaining = size; remaining > 0;) {
        size_t chunk = static_cast<size_t>(std::min<int64_t>(remaining, kExtractChunkSize));
        if (!source.readExact(buffer.data(), chunk) || !dest.write(buffer.data(), chunk)) return;
        remaining -= static_cast<int64_t>(chunk);
    }
}

}  // namespace

void ExtractMember(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath, bool compressed,
                   int64_t position, int64_t packedSize, int64_t size) {
    try {
        if (compressed)
            ExtractCompressed(sourcePath, destPath, position, packedSize, size);
        else
            ExtractStored(sourcePath, destPath, position, size);
    } catch (...) {
        // Every failure leaves the file as it is; the loader of the file decides.
    }
}

}  // namespace kestrel
