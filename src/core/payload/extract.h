#pragma once
// Turning one stored member of the payload into an ordinary file, because
// the picture decoders and the media player load from files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kestrel {

// Stored members are copied through one buffer of this size.
inline constexpr size_t kExtractChunkSize = 524288;

// Copies (compressed false) or inflates (compressed true) the member at
// `position` of `sourcePath` into `destPath`, replacing any file of that
// name. Never throws: a damaged member simply leaves no file, an empty or a
// short one, or an older file of the same name, and the caller finds that
// out when it loads the file.
//
// Compressed: `packedSize` bytes of zlib stream inflate to at most `size`
// bytes; a stream that ends earlier gives a shorter file. The member is
// inflated into a file beside the destination ("NAME.part") that replaces
// the destination only once the stream has inflated, so bad data leaves any
// older file in place.
// Stored: `size` bytes are copied in chunks of kExtractChunkSize; a chunk
// that runs past the end of the source stops the copy without being written.
// `packedSize` is not used.
void ExtractMember(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath, bool compressed,
                   int64_t position, int64_t packedSize, int64_t size);

// The largest member ReadMember holds in memory.
inline constexpr int64_t kMaxMemberInMemory = int64_t{1} << 30;

// The bytes ExtractMember would write for the member, in memory: the whole
// stored member, or the compressed one inflated as far as its stream goes.
// Nothing where ExtractMember would leave no complete file (a stored member
// past the end of the source, a damaged stream) and for members whose bytes
// are more than kMaxMemberInMemory. Never throws.
std::optional<std::vector<uint8_t>> ReadMember(const std::filesystem::path& sourcePath, bool compressed,
                                               int64_t position, int64_t packedSize, int64_t size);

}  // namespace kestrel
