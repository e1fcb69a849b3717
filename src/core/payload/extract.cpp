#include "payload/extract.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "payload/binary_file.h"

namespace kestrel {
namespace {

// The compressed member streams through two small buffers into a file
// beside the destination, which replaces the destination only when the whole
// stream has inflated: bad data leaves any older file in place, and memory
// stays small however large the member is.
constexpr size_t kInflateChunkSize = 256 * 1024;

std::filesystem::path PartialPath(const std::filesystem::path& destPath) {
    std::filesystem::path partial = destPath;
    partial += ".part";
    return partial;
}

// Replaces `to` with `from`; false when that cannot be done.
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error) return true;
    // Where renaming onto an existing file is refused, remove it first.
    std::filesystem::remove(to, error);
    std::filesystem::rename(from, to, error);
    return !error;
}

// Inflates `packedSize` bytes of `source` (at its current position) into
// `write(bytes, count)`, at most `size` bytes. False when the data is not a
// zlib stream, is damaged, ends before its end while there was still room
// for more output, or `write` fails.
template <class Write>
bool Inflate(InputFile& source, int64_t packedSize, int64_t size, Write write) {
    std::unique_ptr<uint8_t[]> in(new (std::nothrow) uint8_t[kInflateChunkSize]);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[kInflateChunkSize]);
    if (!in || !out) return false;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    int64_t unread = packedSize, written = 0;
    bool ok = false;
    for (;;) {
        if (written == size) {  // the stream holds more than `size` bytes: keep the first ones
            ok = true;
            break;
        }
        if (stream.avail_in == 0 && unread > 0) {
            size_t chunk = static_cast<size_t>(std::min<int64_t>(unread, kInflateChunkSize));
            if (!source.readExact(in.get(), chunk)) break;
            unread -= static_cast<int64_t>(chunk);
            stream.next_in = in.get();
            stream.avail_in = static_cast<uInt>(chunk);
        }
        const size_t room = static_cast<size_t>(std::min<int64_t>(size - written, kInflateChunkSize));
        stream.next_out = out.get();
        stream.avail_out = static_cast<uInt>(room);
        int status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = room - stream.avail_out;
        if (produced > 0 && !write(out.get(), produced)) break;
        written += static_cast<int64_t>(produced);
        if (status == Z_STREAM_END) {
            ok = true;
            break;
        }
        // No progress with all input used: the stream was cut short.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && unread == 0) break;
        if (status != Z_OK && status != Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    return ok;
}

void ExtractCompressed(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath, int64_t position,
                       int64_t packedSize, int64_t size) {
    if (packedSize <= 0 || size < 0) return;
    InputFile source(sourcePath);
    if (!source.isOpen() || !source.seek(position) || packedSize > source.size() - position) return;

    const std::filesystem::path partial = PartialPath(destPath);
    bool complete = false;
    {
        OutputFile dest(partial);
        if (!dest.isOpen()) return;
        complete = Inflate(source, packedSize, size,
                           [&](const uint8_t* bytes, size_t count) { return dest.write(bytes, count); });
        complete = dest.close() && complete;
    }
    if (!complete || !ReplaceFile(partial, destPath)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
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

std::optional<std::vector<uint8_t>> ReadMember(const std::filesystem::path& sourcePath, bool compressed,
                                               int64_t position, int64_t packedSize, int64_t size) {
    if (size < 0 || (compressed ? packedSize <= 0 : size > kMaxMemberInMemory)) return std::nullopt;
    try {
        InputFile source(sourcePath);
        const int64_t stored = compressed ? packedSize : size;
        if (!source.isOpen() || !source.seek(position) || stored > source.size() - position) return std::nullopt;
        std::vector<uint8_t> bytes;
        if (!compressed) {
            bytes.resize(static_cast<size_t>(size));
            if (!source.readExact(bytes.data(), bytes.size())) return std::nullopt;
            return bytes;
        }
        const bool complete = Inflate(source, packedSize, size, [&](const uint8_t* data, size_t count) {
            if (static_cast<int64_t>(bytes.size() + count) > kMaxMemberInMemory) return false;
            bytes.insert(bytes.end(), data, data + count);
            return true;
        });
        if (!complete) return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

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
