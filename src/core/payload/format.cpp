/*
 * Converts the fixed-size payload records to structs and back by handing one of two visitors to
 * the shared field tables. FieldDecoder reads each listed offset into the record's member, and
 * FieldEncoder writes each member into a zero-filled array. The per-record functions only choose
 * the size and the table. SectionSize maps a section number to its header size field, and
 * SectionStart adds those sizes to the payload start.
 */
#include "payload/format.h"

#include <stdexcept>

#include "payload/le_bytes.h"

namespace kestrel {
namespace {

// Overloads are chosen by field type; the text wrappers are taken by value, but they hold a
// reference, so assigning field.text writes the record's own string.
struct FieldDecoder {
    std::span<const uint8_t> bytes;

    void operator()(FieldAt at, int32_t& value) const { value = le::ReadI32(bytes, at.offset); }
    void operator()(FieldAt at, bool& value) const { value = le::ReadFlag(bytes, at.offset); }
    void operator()(FieldAt at, uint8_t& value) const { value = bytes[at.offset]; }
    void operator()(FieldAt at, PaddedText<std::string> field) const {
        field.text = le::ReadPaddedText(bytes, at.offset, field.width);
    }
    void operator()(FieldAt at, ShortText<std::string> field) const {
        field.text = le::ReadShortText(bytes, at.offset, field.capacity);
    }
};

// Bytes not named by any field (reserved slots and padding) stay zero.
struct FieldEncoder {
    std::span<uint8_t> bytes;

    void operator()(FieldAt at, int32_t value) const { le::WriteI32(bytes, at.offset, value); }
    void operator()(FieldAt at, bool value) const { le::WriteFlag(bytes, at.offset, value); }
    void operator()(FieldAt at, uint8_t value) const { bytes[at.offset] = value; }
    // The length is checked before writing, so an overlong text throws instead of being cut; a
    // text of exactly the width passes.
    void operator()(FieldAt at, PaddedText<const std::string> field) const {
        if (field.text.size() > field.width) TooLong(at, field.width);
        le::WritePaddedText(bytes, at.offset, field.width, field.text);
    }
    void operator()(FieldAt at, ShortText<const std::string> field) const {
        if (field.text.size() > field.capacity) TooLong(at, field.capacity);
        le::WriteShortText(bytes, at.offset, field.capacity, field.text);
    }

    // The message joins the table name and the limit, for example "Caption is longer than 251
    // bytes".
    [[noreturn]] static void TooLong(FieldAt at, size_t limit) {
        throw std::length_error(std::string(at.name) + " is longer than " + std::to_string(limit) + " bytes");
    }
};

// The record is default-constructed, then every field the table lists is read into it, in table
// order.
template <size_t N, class Record, class Visitor>
Record Decode(std::span<const uint8_t, N> bytes, Visitor visitFields) {
    Record record;
    visitFields(record, FieldDecoder{bytes});
    return record;
}

template <size_t N, class Record, class Visitor>
std::array<uint8_t, N> Encode(const Record& record, Visitor visitFields) {
    // The {} zero-fills, which leaves unnamed header bytes such as 4-7, 52-55, 131 and 151-199 at
    // zero.
    std::array<uint8_t, N> bytes{};
    visitFields(record, FieldEncoder{bytes});
    return bytes;
}

}  // namespace

PayloadHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes) {
    // The generic lambda forwards to the visit template, because a function template cannot be
    // passed as an argument by itself.
    return Decode<kHeaderSize, PayloadHeader>(bytes, [](auto& r, auto v) { VisitHeaderFields(r, v); });
}
std::array<uint8_t, kHeaderSize> EncodeHeader(const PayloadHeader& header) {
    return Encode<kHeaderSize>(header, [](auto& r, auto v) { VisitHeaderFields(r, v); });
}

ItemRecord DecodeItemRecord(std::span<const uint8_t, kItemRecordSize> bytes) {
    return Decode<kItemRecordSize, ItemRecord>(bytes, [](auto& r, auto v) { VisitItemFields(r, v); });
}
std::array<uint8_t, kItemRecordSize> EncodeItemRecord(const ItemRecord& record) {
    return Encode<kItemRecordSize>(record, [](auto& r, auto v) { VisitItemFields(r, v); });
}

MelodyRecord DecodeMelodyRecord(std::span<const uint8_t, kMelodyRecordSize> bytes) {
    return Decode<kMelodyRecordSize, MelodyRecord>(bytes, [](auto& r, auto v) { VisitMelodyFields(r, v); });
}
std::array<uint8_t, kMelodyRecordSize> EncodeMelodyRecord(const MelodyRecord& record) {
    return Encode<kMelodyRecordSize>(record, [](auto& r, auto v) { VisitMelodyFields(r, v); });
}

MaskRecord DecodeMaskRecord(std::span<const uint8_t, kMaskRecordSize> bytes) {
    return Decode<kMaskRecordSize, MaskRecord>(bytes, [](auto& r, auto v) { VisitMaskFields(r, v); });
}
std::array<uint8_t, kMaskRecordSize> EncodeMaskRecord(const MaskRecord& record) {
    return Encode<kMaskRecordSize>(record, [](auto& r, auto v) { VisitMaskFields(r, v); });
}

EnterSoundRecord DecodeEnterSoundRecord(std::span<const uint8_t, kEnterSoundRecordSize> bytes) {
    return Decode<kEnterSoundRecordSize, EnterSoundRecord>(bytes, [](auto& r, auto v) { VisitEnterSoundFields(r, v); });
}
std::array<uint8_t, kEnterSoundRecordSize> EncodeEnterSoundRecord(const EnterSoundRecord& record) {
    return Encode<kEnterSoundRecordSize>(record, [](auto& r, auto v) { VisitEnterSoundFields(r, v); });
}

// For sections 4, 5 and 9 the packed size is returned, which is their length in the file, not the
// inflated one.
int32_t SectionSize(const PayloadHeader& h, int k) {
    switch (k) {
        case kFlashControlSection:
            return h.FlashControlSize;
        case kPreviewPictureSection:
            return h.PreviewPictureSize;
        case kBannerPictureSection:
            return h.BannerPictureSize;
        case kExitBannerSection:
            return h.ExitBannerPackedSize;
        case kLogoSection:
            return h.LogoPackedSize;
        case kItemSection:
            return h.ItemSectionSize;
        case kMaskSection:
            return h.MaskSectionSize;
        case kEnterSoundSection:
            return h.EnterSoundSectionSize;
        case kBackPictureSection:
            return h.BackPicturePackedSize;
        case kMelodySection:
            return h.MelodySectionSize;
        default:
            throw std::out_of_range("no payload section " + std::to_string(k));
    }
}

int64_t SectionStart(const PayloadHeader& header, int64_t fileSize, int k) {
    // Section 11 is allowed here although SectionSize rejects it, because the loop only adds the
    // sizes of the sections before k.
    if (k < kFlashControlSection || k > kStringBlock)
        throw std::out_of_range("no payload section " + std::to_string(k));
    int64_t start = PayloadStart(header, fileSize);
    // For k = 3 this is S + FlashControlSize + PreviewPictureSize: PayloadSize 1000 in a 5000-byte
    // file with sizes 10 and 20 gives 4000 + 30 = 4030.
    for (int before = kFlashControlSection; before < k; ++before) start += SectionSize(header, before);
    return start;
}

}  // namespace kestrel
