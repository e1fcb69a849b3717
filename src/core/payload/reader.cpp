/*
 * Reads a payload from the end of a runtime file. The constructor measures the file, reads the
 * trailer from its last bytes, checks the magic that follows the header bytes and decodes the
 * header. Every section position is then derived from that header and the measured size, and each
 * read method seeks to its own section first, so sections can be read in any order. ReadPayload
 * reads all of them. ReadPayloadTrailer stops after the header and turns any PayloadError into
 * nothing.
 */
#include "payload/reader.h"

#include <array>
#include <cstring>

#include "payload/le_bytes.h"

namespace kestrel {

// The length is two little-endian bytes, so one string holds at most 65535 bytes.
std::string ReadPayloadString(InputFile& file) {
    std::array<uint8_t, 2> lengthBytes{};
    if (!file.readExact(lengthBytes.data(), lengthBytes.size())) throw PayloadError("string length runs past the end");
    std::string text(le::ReadU16(lengthBytes, 0), '\0');
    if (!file.readExact(text.data(), text.size())) throw PayloadError("string runs past the end");
    return text;
}

PayloadFile::PayloadFile(const std::filesystem::path& path) : file_(path) {
    if (!file_.isOpen()) throw PayloadError("cannot open " + path.string());
    fileSize_ = file_.size();
    // The trailer is the last kTrailerSize bytes of the file.
    seek(fileSize_ - static_cast<int64_t>(kTrailerSize));
    std::array<uint8_t, kTrailerSize> trailer{};
    if (!file_.readExact(trailer.data(), trailer.size())) throw PayloadError("trailer runs past the end");
    // Inside the trailer the header bytes come first and the magic follows them.
    if (std::memcmp(trailer.data() + kHeaderSize, kMagic.data(), kMagicSize) != 0) throw PayloadError("no payload");
    header_ = DecodeHeader(std::span<const uint8_t, kHeaderSize>(trailer.data(), kHeaderSize));
}

void PayloadFile::seek(int64_t position) {
    if (!file_.seek(position)) throw PayloadError("seek outside the file");
}

PayloadStrings PayloadFile::readStrings() {
    seek(sectionStart(kStringBlock));
    PayloadStrings strings;
    // The writer builds the string block with the same VisitStrings, so the strings are read back
    // in the order they were written.
    VisitStrings(strings, [this](std::string_view, std::string& text) { text = ReadPayloadString(file_); });
    return strings;
}

template <class Record, size_t Size>
std::vector<Record> PayloadFile::readTable(int section, int32_t count, const char* table,
                                           Record (*decode)(std::span<const uint8_t, Size>)) {
    int64_t start = sectionStart(section);
    seek(start);
    // The count comes from the file's header, so a negative one is possible and is refused.
    if (count < 0) throw PayloadError(std::string("negative ") + table + " count");
    // A count whose records cannot fit in the rest of the file would only fail
    // later; refuse it before allocating anything for it.
    if (static_cast<int64_t>(count) > (fileSize_ - start) / static_cast<int64_t>(Size))
        throw PayloadError(std::string(table) + " table runs past the end");
    std::vector<Record> records;
    // Reserving is bounded by the check above, so a damaged count cannot cause a huge allocation.
    records.reserve(static_cast<size_t>(count));
    std::array<uint8_t, Size> bytes{};
    for (int32_t i = 0; i < count; ++i) {
        if (!file_.readExact(bytes.data(), Size)) throw PayloadError(std::string(table) + " table runs past the end");
        records.push_back(decode(bytes));
    }
    return records;
}

std::vector<ItemRecord> PayloadFile::readItems() {
    return readTable(kItemSection, header_.ItemCount, "item", &DecodeItemRecord);
}
std::vector<MaskRecord> PayloadFile::readMasks() {
    return readTable(kMaskSection, header_.MaskCount, "mask", &DecodeMaskRecord);
}
std::vector<EnterSoundRecord> PayloadFile::readEnterSounds() {
    return readTable(kEnterSoundSection, header_.EnterSoundCount, "enter-sound", &DecodeEnterSoundRecord);
}
std::vector<MelodyRecord> PayloadFile::readMelodies() {
    return readTable(kMelodySection, header_.MelodyCount, "melody", &DecodeMelodyRecord);
}

// Catches only PayloadError; any other exception still propagates to the caller.
std::optional<PayloadTrailer> ReadPayloadTrailer(const std::filesystem::path& path) {
    try {
        PayloadFile file(path);
        return PayloadTrailer{file.header(), file.fileSize()};
    } catch (const PayloadError&) {
        return std::nullopt;
    }
}

Payload ReadPayload(const std::filesystem::path& path) {
    PayloadFile file(path);
    Payload payload;
    payload.header = file.header();
    payload.fileSize = file.fileSize();
    payload.strings = file.readStrings();
    payload.items = file.readItems();
    payload.masks = file.readMasks();
    payload.enterSounds = file.readEnterSounds();
    payload.melodies = file.readMelodies();
    return payload;
}

}  // namespace kestrel
