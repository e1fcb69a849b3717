// The fixed layouts: every field lands at its offset, nothing overlaps, and
// what the writer writes the reader reads back field for field.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "payload/format.h"
#include "payload/le_bytes.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::TempDir;

// Gives every field of a record a value of its own, derived from its offset,
// so that two fields swapped or misplaced show up as a mismatch.
struct DistinctValues {
    // Seven per byte of offset keeps fields at different offsets apart, and the 1000 base keeps
    // every value away from zero.
    void operator()(FieldAt at, int32_t& v) const { v = 1000 + static_cast<int32_t>(at.offset) * 7; }
    // Bools alternate by offset parity, so neighbouring flags differ.
    void operator()(FieldAt at, bool& v) const { v = at.offset % 2 == 0; }
    void operator()(FieldAt at, uint8_t& v) const { v = static_cast<uint8_t>(at.offset + 3); }
    // A leading dot plus width - 1 letters fills the padded field exactly, so truncation or spill
    // into a neighbour shows.
    void operator()(FieldAt at, PaddedText<std::string> f) const {
        f.text = std::string(".") + std::string(f.width - 1, static_cast<char>('A' + at.offset % 26));
    }
    // Filled to full capacity, so the encoded length byte holds the capacity.
    void operator()(FieldAt at, ShortText<std::string> f) const {
        f.text = std::string(f.capacity, static_cast<char>('a' + at.offset % 26));
    }
};

// Records every field's byte range.
struct FieldRanges {
    // A short text's range covers its length byte plus its capacity.
    std::vector<std::pair<size_t, size_t>> ranges;  // [begin, end)
    void operator()(FieldAt at, const int32_t&) { ranges.emplace_back(at.offset, at.offset + 4); }
    void operator()(FieldAt at, const bool&) { ranges.emplace_back(at.offset, at.offset + 1); }
    void operator()(FieldAt at, const uint8_t&) { ranges.emplace_back(at.offset, at.offset + 1); }
    void operator()(FieldAt at, PaddedText<const std::string> f) {
        ranges.emplace_back(at.offset, at.offset + f.width);
    }
    void operator()(FieldAt at, ShortText<const std::string> f) {
        ranges.emplace_back(at.offset, at.offset + 1 + f.capacity);
    }

    // Sorting by begin lets each range be checked only against the one before it; ranges that
    // touch (end equal to the next begin) pass.
    void expectDisjointWithin(size_t size) {
        std::sort(ranges.begin(), ranges.end());
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_LE(ranges[i].second, size) << "field at " << ranges[i].first;
            if (i > 0) {
                EXPECT_LE(ranges[i - 1].second, ranges[i].first) << "fields overlap at " << ranges[i].first;
            }
        }
    }
};

// The counts of 57 header fields and 23 item fields catch a field dropped from a visitor, which
// the overlap check alone would miss.
TEST(PayloadLayout, FieldsAreDisjointAndInsideTheirRecord) {
    FieldRanges header, item, melody, mask, sound;
    const PayloadHeader h;
    const ItemRecord i;
    const MelodyRecord m;
    const MaskRecord k;
    const EnterSoundRecord e;
    VisitHeaderFields(h, header);
    VisitItemFields(i, item);
    VisitMelodyFields(m, melody);
    VisitMaskFields(k, mask);
    VisitEnterSoundFields(e, sound);
    header.expectDisjointWithin(kHeaderSize);
    item.expectDisjointWithin(kItemRecordSize);
    melody.expectDisjointWithin(kMelodyRecordSize);
    mask.expectDisjointWithin(kMaskRecordSize);
    sound.expectDisjointWithin(kEnterSoundRecordSize);
    EXPECT_EQ(header.ranges.size(), 57u);
    EXPECT_EQ(item.ranges.size(), 23u);
}

TEST(PayloadLayout, FieldsSitAtTheirOffsets) {
    PayloadHeader h;
    // Every header field gets a value from its own offset, so a value read from the wrong offset
    // would not match.
    VisitHeaderFields(h, DistinctValues{});
    auto bytes = EncodeHeader(h);
    struct Expect {
        size_t offset;
        int32_t value;
    };
    // A few fields that pin the layout down, read as raw little-endian bytes.
    for (auto [offset, value] : {Expect{0, h.PayloadSize}, Expect{8, h.ItemCount}, Expect{56, h.BannerPictureSize},
                                 Expect{60, h.FlashControlSize}, Expect{132, h.EffectSpeed}, Expect{200, h.LogoPos},
                                 Expect{212, h.LogoTransparent}}) {
        EXPECT_EQ(le::ReadI32(bytes, offset), value) << "offset " << offset;
    }
    // Single-byte fields are compared as raw bytes; LogoExt is a padded text five bytes wide at
    // offset 146.
    EXPECT_EQ(bytes[104], h.BackDesktop);
    EXPECT_EQ(bytes[216], h.PresentationAllowed);
    EXPECT_EQ(le::ReadPaddedText(bytes, 146, 5), h.LogoExt);
    // Reserved slots and padding are written as zeros.
    for (size_t reserved : {4u, 5u, 6u, 7u, 52u, 131u, 151u, 175u, 199u, 217u, 219u}) EXPECT_EQ(bytes[reserved], 0);

    ItemRecord item;
    // With every short text at capacity, the length bytes at 40 and 300 hold 251, the capacity of
    // CaptionFont and of Caption.
    VisitItemFields(item, DistinctValues{});
    auto itemBytes = EncodeItemRecord(item);
    EXPECT_EQ(itemBytes[40], 251);   // CaptionFont length byte
    EXPECT_EQ(itemBytes[300], 251);  // Caption length byte
    EXPECT_EQ(le::ReadI32(itemBytes, 564), item.Duration);
    EXPECT_EQ(le::ReadI32(itemBytes, 836), item.EffectSpeed);
    EXPECT_EQ(le::ReadShortText(itemBytes, 584, 251), item.Effects);
}

// Encoding throws rather than cutting text: 252 characters overflow the 251-character Caption, and
// over-long extensions in both records are refused.
TEST(PayloadLayout, TextLongerThanItsFieldIsRefused) {
    ItemRecord item;
    item.Caption = std::string(252, 'x');
    EXPECT_THROW(EncodeItemRecord(item), std::length_error);
    item.Caption.clear();
    item.Ext = ".JPEG2";
    EXPECT_THROW(EncodeItemRecord(item), std::length_error);
    EnterSoundRecord sound;
    sound.Ext = ".ABCDEFG";  // 8 characters, one too many
    EXPECT_THROW(EncodeEnterSoundRecord(sound), std::length_error);
}

// Decoding trusts a length byte only up to the field's capacity: 200 at byte 12 of the enter-sound
// record yields the 7 characters that fit, and 255 on Caption yields 251.
TEST(PayloadLayout, LengthBytesBeyondTheCapacityAreCut) {
    std::array<uint8_t, kEnterSoundRecordSize> sound{};
    sound[12] = 200;
    std::fill(sound.begin() + 13, sound.end(), 'w');
    EXPECT_EQ(DecodeEnterSoundRecord(sound).Ext, "wwwwwww");

    std::array<uint8_t, kItemRecordSize> item{};
    item[300] = 255;
    EXPECT_EQ(DecodeItemRecord(item).Caption.size(), 251u);
}

// A section starts at the payload start, file size minus PayloadSize, plus the sizes of the
// sections before it.
TEST(PayloadLayout, SectionsStartAfterTheSizesBeforeThem) {
    PayloadHeader h;
    h.PayloadSize = 5000;
    h.PreviewPictureSize = 1000;
    h.LogoPackedSize = 500;
    // F is the file size, so the payload starts at S = 12000 - 5000 = 7000.
    const int64_t F = 12000, S = F - 5000;
    EXPECT_EQ(SectionStart(h, F, kFlashControlSection), S);
    EXPECT_EQ(SectionStart(h, F, kPreviewPictureSection), S);
    // Items follow the preview picture's 1000 bytes and the logo's 500 packed bytes; every other
    // size is zero.
    EXPECT_EQ(SectionStart(h, F, kItemSection), S + 1500);
    h.FlashControlSize = 70;
    // Flash control comes before the preview picture, so its 70 bytes push the preview back by 70.
    EXPECT_EQ(SectionStart(h, F, kPreviewPictureSection), S + 70);
    h.ItemSectionSize = 840;
    h.MaskSectionSize = 16;
    h.EnterSoundSectionSize = 20;
    h.BackPicturePackedSize = 4;
    h.MelodySectionSize = 1;
    // The melody section starts after flash control, preview, logo, items, masks, enter sounds and
    // the back picture's packed bytes, and the string block starts after the melody section's one
    // byte.
    EXPECT_EQ(SectionStart(h, F, kMelodySection), S + 70 + 1500 + 840 + 16 + 20 + 4);
    EXPECT_EQ(SectionStart(h, F, kStringBlock), S + 70 + 1500 + 840 + 16 + 20 + 4 + 1);
}

// A payload with every section present and every field set, written and read
// back through a real file after some runtime bytes.
TEST(PayloadRoundTrip, EveryFieldComesBack) {
    PayloadContent content;
    VisitHeaderFields(content.header, DistinctValues{});
    int n = 0;
    // Each string is its name plus a running number, so two strings swapped or misread compare
    // unequal.
    VisitStrings(content.strings,
                 [&n](std::string_view name, std::string& s) { s = std::string(name) + "#" + std::to_string(n++); });
    content.strings.TextTable = std::string(65535, 't');  // the longest a string can be
    content.flashControl = testing::PatternBytes(300, 1);
    content.previewPicture = testing::PatternBytes(200, 2);
    content.bannerPicture = testing::PatternBytes(100, 3);
    content.exitBanner = CompressMember(testing::PatternBytes(5000, 4));
    content.logo = CompressMember(testing::PatternBytes(3000, 5));
    content.backPicture = CompressMember(testing::PatternBytes(7000, 6));
    // Three entries for each table; item 1 is stored and the others go through PackMember, so both
    // ways of storing are read back.
    for (int i = 0; i < 3; ++i) {
        ItemRecord item;
        VisitItemFields(item, DistinctValues{});
        item.Duration = i;
        content.items.push_back({item, i == 1 ? StoreMember(testing::PatternBytes(900, 10 + i))
                                              : PackMember(testing::PatternBytes(20000, 10 + i))});
        MaskRecord mask;
        mask.Format = static_cast<uint8_t>(i);
        content.masks.push_back({mask, PackMember(testing::PatternBytes(400, 20 + i))});
        EnterSoundRecord sound;
        sound.Ext = ".WAV" + std::to_string(i);
        content.enterSounds.push_back({sound, StoreMember(testing::PatternBytes(50, 30 + i))});
        MelodyRecord melody;
        melody.Ext = ".MID";
        content.melodies.push_back({melody, PackMember(testing::PatternBytes(6000, 40 + i))});
    }
    auto payload = BuildPayload(content);

    TempDir dir;
    // 4321 runtime bytes precede the payload; PayloadStart must recover exactly that offset from
    // the header and the file size.
    auto runtime = testing::PatternBytes(4321, 99);
    std::vector<uint8_t> file = runtime;
    file.insert(file.end(), payload.begin(), payload.end());
    testing::WriteFile(dir / "show.scr", file);

    Payload read = ReadPayload(dir / "show.scr");
    EXPECT_EQ(read.fileSize, static_cast<int64_t>(file.size()));
    EXPECT_EQ(read.header.PayloadSize, static_cast<int32_t>(payload.size()));
    EXPECT_EQ(PayloadStart(read.header, read.fileSize), 4321);
    EXPECT_EQ(read.strings, content.strings);

    // The settings come back as given; the sizes and counts are the writer's.
    PayloadHeader expected = content.header;
    // The writer fills in these sizes and counts itself, so they are copied from what was read;
    // every other field must equal the values DistinctValues set.
    for (auto field :
         {&PayloadHeader::PayloadSize, &PayloadHeader::ItemCount, &PayloadHeader::MelodyCount,
          &PayloadHeader::MaskCount, &PayloadHeader::ItemSectionSize, &PayloadHeader::BackPicturePackedSize,
          &PayloadHeader::BackPictureSize, &PayloadHeader::MaskSectionSize, &PayloadHeader::PreviewPictureSize,
          &PayloadHeader::MelodySectionSize, &PayloadHeader::BannerPictureSize, &PayloadHeader::FlashControlSize,
          &PayloadHeader::ExitBannerPackedSize, &PayloadHeader::ExitBannerSize, &PayloadHeader::LogoSize,
          &PayloadHeader::LogoPackedSize, &PayloadHeader::EnterSoundSectionSize, &PayloadHeader::EnterSoundCount})
        expected.*field = read.header.*field;
    EXPECT_EQ(read.header, expected);
    EXPECT_EQ(read.header.ItemCount, 3);
    EXPECT_EQ(read.header.FlashControlSize, 300);
    EXPECT_EQ(read.header.BackPictureSize, 7000);

    // Every member's bytes lie where its record says.
    auto bytesAt = [&file](int64_t position, int64_t length) {
        return std::vector<uint8_t>(file.begin() + position, file.begin() + position + length);
    };
    // Item, mask and enter-sound offsets count from the payload start; melody offsets count from
    // the melody section's start.
    const int64_t S = 4321;
    ASSERT_EQ(read.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ItemRecord want = content.items[i].record;
        const PackedMember& member = content.items[i].member;
        // The offset and sizes come from the writer: Size is the content length, and PackedSize is
        // the compressed length, or 0 when the member is stored.
        want.Offset = read.items[i].Offset;
        want.Size = member.fileSize;
        want.PackedSize = member.compressed ? static_cast<int32_t>(member.bytes.size()) : 0;
        EXPECT_EQ(read.items[i], want);
        EXPECT_EQ(bytesAt(S + read.items[i].Offset, read.items[i].storedLength()), member.bytes);
        EXPECT_EQ(read.masks[i].Format, i);
        EXPECT_EQ(bytesAt(S + read.masks[i].Offset, read.masks[i].storedLength()), content.masks[i].member.bytes);
        EXPECT_EQ(read.enterSounds[i].Ext, content.enterSounds[i].record.Ext);
        // Enter sounds are stored, so their Size is also the length of their bytes in the file.
        EXPECT_EQ(bytesAt(S + read.enterSounds[i].Offset, read.enterSounds[i].Size),
                  content.enterSounds[i].member.bytes);
        int64_t melodies = SectionStart(read.header, read.fileSize, kMelodySection);
        EXPECT_EQ(read.melodies[i].Ext, ".MID");
        EXPECT_EQ(bytesAt(melodies + read.melodies[i].Offset, read.melodies[i].storedLength()),
                  content.melodies[i].member.bytes);
    }
    EXPECT_FALSE(read.items[0].PackedSize == 0);  // compressible: compressed
    EXPECT_EQ(read.items[1].PackedSize, 0);       // stored as asked
    // Reads size bytes at the start of section k, as located from the header that was read back.
    auto section = [&](int k, int32_t size) { return bytesAt(SectionStart(read.header, read.fileSize, k), size); };
    EXPECT_EQ(section(kFlashControlSection, 300), content.flashControl);
    EXPECT_EQ(section(kPreviewPictureSection, 200), content.previewPicture);
    EXPECT_EQ(section(kBannerPictureSection, 100), content.bannerPicture);
    EXPECT_EQ(section(kExitBannerSection, read.header.ExitBannerPackedSize), content.exitBanner.bytes);
    EXPECT_EQ(section(kLogoSection, read.header.LogoPackedSize), content.logo.bytes);
    EXPECT_EQ(section(kBackPictureSection, read.header.BackPicturePackedSize), content.backPicture.bytes);
}

TEST(PayloadWriter, RefusesWhatTheFormatCannotHold) {
    PayloadContent content;
    // 65536 characters is one more than a string may hold.
    content.strings.AboutText = std::string(65536, 'a');
    EXPECT_THROW(BuildPayload(content), std::length_error);

    PayloadContent stored;
    stored.logo = StoreMember({1, 2, 3});  // the logo is always a zlib stream
    EXPECT_THROW(BuildPayload(stored), std::invalid_argument);
}

TEST(PayloadWriter, PackMemberCompressesOnlyWhenThatIsSmaller) {
    // 10000 equal bytes deflate to far less than their length, so the member is compressed.
    EXPECT_TRUE(PackMember(std::vector<uint8_t>(10000, 7)).compressed);
    // Noise from a seeded generator does not shrink under zlib, so the member keeps the raw bytes,
    // and fileSize is their length.
    std::mt19937 random(5);
    std::vector<uint8_t> noise(1000);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    PackedMember member = PackMember(noise);
    EXPECT_FALSE(member.compressed);
    EXPECT_EQ(member.bytes, noise);
    EXPECT_EQ(member.fileSize, 1000);
}

}  // namespace
}  // namespace kestrel
