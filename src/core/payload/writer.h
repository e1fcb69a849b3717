#pragma once
// Writing a payload: the exact layout that PayloadFile reads. The writer
// computes every size, count and offset itself; the caller supplies the
// settings, the strings, the records' own fields and the members' bytes.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <vector>

#include "payload/format.h"

namespace kestrel {

// One member as it is stored in the payload.
struct PackedMember {
    std::vector<uint8_t> bytes;  // what goes into the payload
    int32_t fileSize = 0;        // the size of the extracted file
    bool compressed = false;
    // A stored member still in its file (StoreMemberFile); `bytes` is empty then.
    std::filesystem::path file;

    bool empty() const { return bytes.empty() && fileSize == 0; }
    // How many bytes the member takes in the payload.
    int64_t storedLength() const { return file.empty() ? static_cast<int64_t>(bytes.size()) : fileSize; }
};

// How hard zlib works on a member: a screen saver is packed as small as it
// can be; a copy made only to be played at once is packed fast.
enum class Compression { Smallest, Fastest };

// Stored as is.
PackedMember StoreMember(std::vector<uint8_t> bytes);
// Stored as is, copied from `file` (`size` bytes) only as the payload is
// written, so that a large show is never held in memory whole. Members of
// the four tables only. WritePayload throws std::runtime_error when the file
// then holds fewer bytes or cannot be read.
PackedMember StoreMemberFile(std::filesystem::path file, int64_t size);
// Always a zlib stream.
PackedMember CompressMember(std::span<const uint8_t> bytes, Compression compression = Compression::Smallest);
// A zlib stream when that is smaller, stored otherwise.
PackedMember PackMember(std::vector<uint8_t> bytes);

template <class Record>
struct PayloadEntry {
    Record record;  // Offset, Size and PackedSize are filled in by the writer
    PackedMember member;
};

struct PayloadContent {
    // The settings and picture options. The size, count and PayloadSize
    // fields are computed by the writer.
    PayloadHeader header;
    PayloadStrings strings;

    // Stored uncompressed; empty = absent.
    std::vector<uint8_t> flashControl;
    std::vector<uint8_t> previewPicture;  // a BMP file
    std::vector<uint8_t> bannerPicture;   // a BMP file
    // Always compressed (see CompressMember); empty = absent. Their
    // extensions are the header's ExitBannerExt, LogoExt and BackPictureExt.
    PackedMember exitBanner;
    PackedMember logo;
    PackedMember backPicture;

    std::vector<PayloadEntry<ItemRecord>> items;
    std::vector<PayloadEntry<MaskRecord>> masks;
    std::vector<PayloadEntry<EnterSoundRecord>> enterSounds;
    std::vector<PayloadEntry<MelodyRecord>> melodies;
};

// Writes the whole payload (sections, string block, header, magic) and
// returns the header as written. Throws std::length_error when a text does not
// fit its field or the payload would exceed the 32-bit sizes of the format,
// and std::invalid_argument when a member that must be compressed is not.
PayloadHeader WritePayload(const PayloadContent& content, std::ostream& out);

// The same, into memory.
std::vector<uint8_t> BuildPayload(const PayloadContent& content);

}  // namespace kestrel
