/*
 * Builds a payload in two phases. The first phase sets every size and count in the header, lays
 * out each record table and encodes it, builds the string block and encodes the header; any size
 * beyond the 32-bit format or overlong text throws during this phase, before a byte reaches the
 * stream. The second phase writes the sections in the order SectionStart assumes, then the string
 * block, then the header and magic, which together form the trailer the reader looks for at the
 * end of the file. PackedMember values come from StoreMember, StoreMemberFile, CompressMember or
 * PackMember.
 */
#include "payload/writer.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "payload/le_bytes.h"

namespace kestrel {
namespace {

// Every size and offset is stored as a signed 32-bit field.
constexpr int64_t kMaxFormatSize = std::numeric_limits<int32_t>::max();

// A 3 GiB member, for example, throws length_error.
int32_t CheckedSize(int64_t size, const char* what) {
    if (size > kMaxFormatSize) throw std::length_error(std::string(what) + " is larger than 2 GiB");
    return static_cast<int32_t>(size);
}

void Write(std::ostream& out, std::span<const uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A member's bytes: from memory, or copied from its file in chunks.
void WriteMember(std::ostream& out, const PackedMember& member) {
    // An empty path means the member's bytes are held in memory.
    if (member.file.empty()) {
        Write(out, member.bytes);
        return;
    }
    std::ifstream in(member.file, std::ios::binary);
    // The file is copied in 1 MiB chunks, so a large member is never held whole in memory.
    std::vector<char> chunk(size_t{1} << 20);
    for (int64_t left = member.fileSize; left > 0;) {
        const auto wanted = static_cast<std::streamsize>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
        // A file that is now shorter than the size recorded when the layout was made throws, but
        // the earlier sections are already in the stream by then.
        if (!in.read(chunk.data(), wanted))
            throw std::runtime_error("cannot read " + member.file.string() +
                                     ": it changed or went while it was packed");
        out.write(chunk.data(), wanted);
        left -= wanted;
    }
}

void RequireCompressed(const PackedMember& member, const char* what) {
    // An empty member is allowed to stay uncompressed; any other member of these three has to be
    // compressed.
    if (!member.empty() && !member.compressed) throw std::invalid_argument(std::string(what) + " must be compressed");
}

// Lays out one table section: the records first, then their members in
// record order. `base` is where the section starts, counted from the point
// its records' offsets count from. Records are encoded here, so that an
// overlong text fails before anything is written.
template <class Record, size_t N>
struct TableLayout {
    std::vector<std::array<uint8_t, N>> records;
    int64_t sectionSize = 0;

    TableLayout(const std::vector<PayloadEntry<Record>>& entries, std::array<uint8_t, N> (*encode)(const Record&),
                int64_t base, const char* what) {
        // The first member starts right after all the records: base 1000 with 3 records of 40
        // bytes puts it at 1120.
        int64_t offset = base + static_cast<int64_t>(entries.size() * N);
        for (const auto& entry : entries) {
            Record record = entry.record;
            record.Offset = CheckedSize(offset, what);
            // Size is always the original length; PackedSize is the stored length for a compressed
            // member and 0 for a stored one.
            record.Size = entry.member.fileSize;
            record.PackedSize = entry.member.compressed ? CheckedSize(entry.member.storedLength(), what) : 0;
            records.push_back(encode(record));
            // The next member starts after this one's stored bytes, compressed or not.
            offset += entry.member.storedLength();
        }
        // The section size covers the records and all members, so it is checked against the
        // format's limit as well.
        sectionSize = offset - base;
        CheckedSize(sectionSize, what);
    }

    void write(std::ostream& out, const std::vector<PayloadEntry<Record>>& entries) const {
        // Members are written in record order, the same order their offsets were assigned.
        for (const auto& record : records) Write(out, record);
        for (const auto& entry : entries) WriteMember(out, entry.member);
    }
};

}  // namespace

// A stored member keeps its bytes uncompressed, so its stored length is its size.
PackedMember StoreMember(std::vector<uint8_t> bytes) {
    PackedMember member;
    member.fileSize = CheckedSize(static_cast<int64_t>(bytes.size()), "a member");
    member.bytes = std::move(bytes);
    return member;
}

// The file is not read here; WriteMember copies it later, and `size` is what the layout counts on.
PackedMember StoreMemberFile(std::filesystem::path file, int64_t size) {
    PackedMember member;
    member.fileSize = CheckedSize(size, "a member");
    member.file = std::move(file);
    return member;
}

PackedMember CompressMember(std::span<const uint8_t> bytes, Compression compression) {
    // Smallest maps to zlib's best compression; any other choice maps to its fastest.
    const int level = compression == Compression::Smallest ? Z_BEST_COMPRESSION : Z_BEST_SPEED;
    PackedMember member;
    member.fileSize = CheckedSize(static_cast<int64_t>(bytes.size()), "a member");
    member.compressed = true;
    // The buffer starts at zlib's worst-case bound and is cut to the real length after
    // compressing.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    member.bytes.resize(length);
    if (compress2(member.bytes.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("zlib could not compress a member");
    member.bytes.resize(length);
    return member;
}

PackedMember PackMember(std::vector<uint8_t> bytes) {
    // The compressed form is kept only when it is strictly smaller; a tie or growth stores the
    // original bytes.
    PackedMember compressed = CompressMember(bytes);
    if (compressed.bytes.size() < bytes.size()) return compressed;
    return StoreMember(std::move(bytes));
}

PayloadHeader WritePayload(const PayloadContent& content, std::ostream& out) {
    // These three members have only packed and unpacked sizes in the header, and no compressed
    // flag.
    RequireCompressed(content.exitBanner, "the exit banner");
    RequireCompressed(content.logo, "the logo");
    RequireCompressed(content.backPicture, "the background picture");

    PayloadHeader h = content.header;
    h.FlashControlSize = CheckedSize(content.flashControl.size(), "the Flash control");
    h.PreviewPictureSize = CheckedSize(content.previewPicture.size(), "the preview picture");
    h.BannerPictureSize = CheckedSize(content.bannerPicture.size(), "the banner picture");
    h.ExitBannerPackedSize = CheckedSize(content.exitBanner.bytes.size(), "the exit banner");
    h.ExitBannerSize = content.exitBanner.fileSize;
    h.LogoPackedSize = CheckedSize(content.logo.bytes.size(), "the logo");
    h.LogoSize = content.logo.fileSize;
    h.BackPicturePackedSize = CheckedSize(content.backPicture.bytes.size(), "the background picture");
    h.BackPictureSize = content.backPicture.fileSize;
    h.ItemCount = CheckedSize(content.items.size(), "the item count");
    h.MaskCount = CheckedSize(content.masks.size(), "the mask count");
    h.EnterSoundCount = CheckedSize(content.enterSounds.size(), "the enter-sound count");
    h.MelodyCount = CheckedSize(content.melodies.size(), "the melody count");

    // Each section's position in the payload (with S at 0, F is PayloadSize).
    // Item, mask and enter-sound offsets count from the payload start; melody
    // offsets from the start of their own section. Each table's start depends
    // only on the sizes of the sections before it, which are set by then.
    auto startOf = [&h](int k) { return SectionStart(h, h.PayloadSize, k); };
    // Each size is stored in the header before the next table is laid out, because that table's
    // start is computed from it.
    TableLayout items(content.items, &EncodeItemRecord, startOf(kItemSection), "the item section");
    h.ItemSectionSize = CheckedSize(items.sectionSize, "the item section");
    TableLayout masks(content.masks, &EncodeMaskRecord, startOf(kMaskSection), "the mask section");
    h.MaskSectionSize = CheckedSize(masks.sectionSize, "the mask section");
    TableLayout sounds(content.enterSounds, &EncodeEnterSoundRecord, startOf(kEnterSoundSection),
                       "the enter-sound section");
    h.EnterSoundSectionSize = CheckedSize(sounds.sectionSize, "the enter-sound section");
    // Base 0 because melody offsets count from the start of their own section.
    TableLayout melodies(content.melodies, &EncodeMelodyRecord, 0, "the melody section");
    h.MelodySectionSize = CheckedSize(melodies.sectionSize, "the melody section");

    std::string stringBlock;
    VisitStrings(content.strings, [&stringBlock](std::string_view name, const std::string& text) {
        // The 16-bit length prefix cannot hold more than this.
        if (text.size() > kMaxPayloadStringLength)
            throw std::length_error(std::string(name) + " is longer than 65535 bytes");
        std::array<uint8_t, 2> length{};
        le::WriteU16(length, 0, static_cast<uint16_t>(text.size()));
        stringBlock.append(reinterpret_cast<const char*>(length.data()), length.size());
        stringBlock += text;
    });

    // The payload ends with the string block and the trailer: a block starting at 5000 that is 300
    // bytes long gives 5300 + kTrailerSize.
    int64_t total = startOf(kStringBlock) + static_cast<int64_t>(stringBlock.size() + kTrailerSize);
    h.PayloadSize = CheckedSize(total, "the payload");
    auto header = EncodeHeader(h);  // throws on an overlong extension before anything is written

    // The writes must follow the order SectionStart lays out, because the reader finds each
    // section only by that computation.
    Write(out, content.flashControl);
    Write(out, content.previewPicture);
    Write(out, content.bannerPicture);
    Write(out, content.exitBanner.bytes);
    Write(out, content.logo.bytes);
    items.write(out, content.items);
    masks.write(out, content.masks);
    sounds.write(out, content.enterSounds);
    Write(out, content.backPicture.bytes);
    melodies.write(out, content.melodies);
    out.write(stringBlock.data(), static_cast<std::streamsize>(stringBlock.size()));
    // The header and the magic written after it form the trailer, and the reader's constructor
    // reads it from the end of the file.
    Write(out, header);
    out.write(kMagic.data(), static_cast<std::streamsize>(kMagic.size()));
    // Returns the header with every size computed here filled in.
    return h;
}

std::vector<uint8_t> BuildPayload(const PayloadContent& content) {
    // Writes into memory and returns the finished payload's bytes.
    std::ostringstream out(std::ios::binary);
    WritePayload(content, out);
    std::string bytes = std::move(out).str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace kestrel
