#pragma once
// The payload appended to the runtime file.
//
// From its start S to the end of the file the payload holds ten sections
// (each as long as its size field says; a size of 0 means absent), the
// string block, the 220-byte header and the 10-byte magic. The header and
// magic are found from the end of the file; every section is located from
// the header's size fields. Integers are 32-bit signed little-endian, flags
// one byte (0 or 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr size_t kHeaderSize = 220;
inline constexpr size_t kMagicSize = 10;
inline constexpr size_t kTrailerSize = kHeaderSize + kMagicSize;  // 230
inline constexpr std::string_view kMagic = "Kestrelpak";
static_assert(kMagic.size() == kMagicSize);

inline constexpr size_t kItemRecordSize = 840;
inline constexpr size_t kMelodyRecordSize = 840;
inline constexpr size_t kMaskRecordSize = 16;
inline constexpr size_t kEnterSoundRecordSize = 20;

inline constexpr size_t kHeaderExtWidth = 5;       // BackPictureExt, ExitBannerExt, LogoExt, item and melody Ext
inline constexpr size_t kShortTextCapacity = 251;  // CaptionFont, Caption, Effects
inline constexpr size_t kEnterSoundExtCapacity = 7;
inline constexpr size_t kStringCount = 18;
inline constexpr size_t kMaxPayloadStringLength = 65535;

// "No transparent colour" for the logo.
inline constexpr int32_t kNoTransparentColor = 0x1FFFFFFF;

// Section numbers in file order. The string block follows section 10.
enum Section : int {
    kFlashControlSection = 1,
    kPreviewPictureSection = 2,
    kBannerPictureSection = 3,
    kExitBannerSection = 4,
    kLogoSection = 5,
    kItemSection = 6,
    kMaskSection = 7,
    kEnterSoundSection = 8,
    kBackPictureSection = 9,
    kMelodySection = 10,
    kStringBlock = 11,
};

struct PayloadHeader {
    int32_t PayloadSize = 0;
    int32_t ItemCount = 0;
    int32_t MelodyCount = 0;
    int32_t MaskCount = 0;
    int32_t Seconds = 5;
    int32_t DisplayOrder = 0;
    int32_t ItemSectionSize = 0;
    int32_t BackPicturePackedSize = 0;
    int32_t BackPictureSize = 0;
    int32_t MaskSectionSize = 0;
    int32_t PreviewPictureSize = 0;
    int32_t MelodySectionSize = 0;
    int32_t BannerPictureSize = 0;
    int32_t FlashControlSize = 0;
    int32_t ExitBannerPackedSize = 0;
    int32_t ExitBannerSize = 0;
    int32_t LogoSize = 0;
    int32_t LogoPackedSize = 0;
    int32_t EnterSoundSectionSize = 0;
    int32_t EnterSoundCount = 0;
    int32_t BackColor1 = 0;
    int32_t BackColor2 = 0;
    int32_t BackStyle = 0;
    int32_t BackPictureMode = 0;
    bool BackDesktop = false;
    bool RandomColors = false;
    bool RandomStyle = false;
    bool BackPerItem = false;
    int32_t Stretch = 0;
    bool Loop = true;
    bool Mute = false;
    bool ShuffleMelody = false;
    bool DesktopStart = false;
    bool FirstItemOnce = false;
    bool MuteVideo = false;
    bool AllowOwnPlaylist = false;
    bool PlayOneRandom = false;
    bool ExitMouseMove = true;
    bool ExitMouseButton = true;
    bool ExitKeyboard = true;
    bool ExitESC = true;
    bool DisableTwoMonitors = false;
    bool WallpaperKey = false;
    bool HideGeneralTab = false;
    bool HidePositionTab = false;
    bool HideEffectsTab = false;
    bool HideSoundTab = false;
    bool HideBehaviorTab = false;
    int32_t EffectSpeed = 5;
    std::string BackPictureExt;
    std::string ExitBannerExt;
    std::string LogoExt;
    int32_t LogoPos = 0;
    int32_t LogoX = 0;
    int32_t LogoY = 0;
    int32_t LogoTransparent = kNoTransparentColor;
    bool PresentationAllowed = false;

    bool operator==(const PayloadHeader&) const = default;
};

// The 18 strings of the string block, in block order.
struct PayloadStrings {
    std::string SaverName;
    std::string AboutText;
    std::string Website;
    std::array<std::string, 7> Reserved4To10;
    std::string F1Link;
    std::string ExitLink;
    std::string BannerLink;
    std::string ExitBannerLink;
    std::array<std::string, 2> Reserved15To16;
    std::string Effect;
    std::string TextTable;

    bool operator==(const PayloadStrings&) const = default;
};

// Where a member's bytes lie. Offset counts from S for items, masks and
// enter sounds, and from the start of the melody section for melodies.
struct MemberRef {
    int32_t Offset = 0;
    int32_t Size = 0;        // the member's size as a file
    int32_t PackedSize = 0;  // > 0: a zlib stream of this many bytes; otherwise stored

    bool compressed() const { return PackedSize > 0; }
    // Bytes the member takes in the payload.
    int64_t storedLength() const { return compressed() ? PackedSize : Size; }
    bool operator==(const MemberRef&) const = default;
};

struct ItemRecord : MemberRef {
    std::string Ext;  // with its dot, up to 5 characters
    int32_t CaptionPos = 0;
    int32_t CaptionColor = 0;
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;
    int32_t CaptionBoxColor = 0;
    std::string CaptionFont;
    int32_t CaptionStyle = 0;
    int32_t CaptionSize = 0;
    std::string Caption;
    int32_t CaptionNoBox = 0;
    int32_t CaptionSmooth = 0;
    int32_t CaptionShadow = 0;
    int32_t Duration = 0;
    int32_t SizeMode = -1;
    int32_t MaskIndex = -1;
    int32_t EnterSound = -1;
    int32_t PictureFlags = 0;
    std::string Effects;
    int32_t EffectSpeed = -1;

    bool operator==(const ItemRecord&) const = default;
};

struct MelodyRecord : MemberRef {
    std::string Ext;
    bool operator==(const MelodyRecord&) const = default;
};

struct MaskRecord : MemberRef {
    uint8_t Format = 0;  // 0 BMP, 1 PNG, any other GIF
    bool operator==(const MaskRecord&) const = default;
};

struct EnterSoundRecord : MemberRef {
    std::string Ext;  // with its dot, up to 7 characters
    bool operator==(const EnterSoundRecord&) const = default;
};

// Item picture flags.
inline constexpr int32_t kPictureMirror = 1;
inline constexpr int32_t kPictureFlip = 2;
inline constexpr int32_t kPictureGrey = 4;

// ---------------------------------------------------------------------------
// Field tables. Each layout is described once, as a list of (name, offset,
// field) visits; decoding, encoding and the readable dumps all walk it.

struct FieldAt {
    std::string_view name;
    size_t offset;
};

// A character field zero-padded to `width` bytes.
template <class Text>
struct PaddedText {
    Text& text;
    size_t width;
};

// A character field of one length byte and up to `capacity` characters.
template <class Text>
struct ShortText {
    Text& text;
    size_t capacity;
};

// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class Text>
PaddedText(Text&, size_t) -> PaddedText<Text>;
template <class Text>
ShortText(Text&, size_t) -> ShortText<Text>;

template <class Header, class Visit>
void VisitHeaderFields(Header& h, Visit&& visit) {
    visit(FieldAt{"PayloadSize", 0}, h.PayloadSize);
    visit(FieldAt{"ItemCount", 8}, h.ItemCount);
    visit(FieldAt{"MelodyCount", 12}, h.MelodyCount);
    visit(FieldAt{"MaskCount", 16}, h.MaskCount);
    visit(FieldAt{"Seconds", 20}, h.Seconds);
    visit(FieldAt{"DisplayOrder", 24}, h.DisplayOrder);
    visit(FieldAt{"ItemSectionSize", 28}, h.ItemSectionSize);
    visit(FieldAt{"BackPicturePackedSize", 32}, h.BackPicturePackedSize);
    visit(FieldAt{"BackPictureSize", 36}, h.BackPictureSize);
    visit(FieldAt{"MaskSectionSize", 40}, h.MaskSectionSize);
    visit(FieldAt{"PreviewPictureSize", 44}, h.PreviewPictureSize);
    visit(FieldAt{"MelodySectionSize", 48}, h.MelodySectionSize);
    visit(FieldAt{"BannerPictureSize", 56}, h.BannerPictureSize);
    visit(FieldAt{"FlashControlSize", 60}, h.FlashControlSize);
    visit(FieldAt{"ExitBannerPackedSize", 64}, h.ExitBannerPackedSize);
    visit(FieldAt{"ExitBannerSize", 68}, h.ExitBannerSize);
    visit(FieldAt{"LogoSize", 72}, h.LogoSize);
    visit(FieldAt{"LogoPackedSize", 76}, h.LogoPackedSize);
    visit(FieldAt{"EnterSoundSectionSize", 80}, h.EnterSoundSectionSize);
    visit(FieldAt{"EnterSoundCount", 84}, h.EnterSoundCount);
    visit(FieldAt{"BackColor1", 88}, h.BackColor1);
    visit(FieldAt{"BackColor2", 92}, h.BackColor2);
    visit(FieldAt{"BackStyle", 96}, h.BackStyle);
    visit(FieldAt{"BackPictureMode", 100}, h.BackPictureMode);
    visit(FieldAt{"BackDesktop", 104}, h.BackDesktop);
    visit(FieldAt{"RandomColors", 105}, h.RandomColors);
    visit(FieldAt{"RandomStyle", 106}, h.RandomStyle);
    visit(FieldAt{"BackPerItem", 107}, h.BackPerItem);
    visit(FieldAt{"Stretch", 108}, h.Stretch);
    visit(FieldAt{"Loop", 112}, h.Loop);
    visit(FieldAt{"Mute", 113}, h.Mute);
    visit(FieldAt{"ShuffleMelody", 114}, h.ShuffleMelody);
    visit(FieldAt{"DesktopStart", 115}, h.DesktopStart);
    visit(FieldAt{"FirstItemOnce", 116}, h.FirstItemOnce);
    visit(FieldAt{"MuteVideo", 117}, h.MuteVideo);
    visit(FieldAt{"AllowOwnPlaylist", 118}, h.AllowOwnPlaylist);
    visit(FieldAt{"PlayOneRandom", 119}, h.PlayOneRandom);
    visit(FieldAt{"ExitMouseMove", 120}, h.ExitMouseMove);
    visit(FieldAt{"ExitMouseButton", 121}, h.ExitMouseButton);
    visit(FieldAt{"ExitKeyboard", 122}, h.ExitKeyboard);
    visit(FieldAt{"ExitESC", 123}, h.ExitESC);
    visit(FieldAt{"DisableTwoMonitors", 124}, h.DisableTwoMonitors);
    visit(FieldAt{"WallpaperKey", 125}, h.WallpaperKey);
    visit(FieldAt{"HideGeneralTab", 126}, h.HideGeneralTab);
    visit(FieldAt{"HidePositionTab", 127}, h.HidePositionTab);
    visit(FieldAt{"HideEffectsTab", 128}, h.HideEffectsTab);
    visit(FieldAt{"HideSoundTab", 129}, h.HideSoundTab);
    visit(FieldAt{"HideBehaviorTab", 130}, h.HideBehaviorTab);
    visit(FieldAt{"EffectSpeed", 132}, h.EffectSpeed);
    visit(FieldAt{"BackPictureExt", 136}, PaddedText{h.BackPictureExt, kHeaderExtWidth});
    visit(FieldAt{"ExitBannerExt", 141}, PaddedText{h.ExitBannerExt, kHeaderExtWidth});
    visit(FieldAt{"LogoExt", 146}, PaddedText{h.LogoExt, kHeaderExtWidth});
    visit(FieldAt{"LogoPos", 200}, h.LogoPos);
    visit(FieldAt{"LogoX", 204}, h.LogoX);
    visit(FieldAt{"LogoY", 208}, h.LogoY);
    visit(FieldAt{"LogoTransparent", 212}, h.LogoTransparent);
    visit(FieldAt{"PresentationAllowed", 216}, h.PresentationAllowed);
}

template <class Record, class Visit>
void VisitMemberRefFields(Record& r, Visit&& visit) {
    visit(FieldAt{"Offset", 0}, r.Offset);
    visit(FieldAt{"Size", 4}, r.Size);
    visit(FieldAt{"PackedSize", 8}, r.PackedSize);
}

template <class Record, class Visit>
void VisitItemFields(Record& r, Visit&& visit) {
    VisitMemberRefFields(r, visit);
    visit(FieldAt{"Ext", 12}, PaddedText{r.Ext, kHeaderExtWidth});
    visit(FieldAt{"CaptionPos", 20}, r.CaptionPos);
    visit(FieldAt{"CaptionColor", 24}, r.CaptionColor);
    visit(FieldAt{"CaptionX", 28}, r.CaptionX);
    visit(FieldAt{"CaptionY", 32}, r.CaptionY);
    visit(FieldAt{"CaptionBoxColor", 36}, r.CaptionBoxColor);
    visit(FieldAt{"CaptionFont", 40}, ShortText{r.CaptionFont, kShortTextCapacity});
    visit(FieldAt{"CaptionStyle", 292}, r.CaptionStyle);
    visit(FieldAt{"CaptionSize", 296}, r.CaptionSize);
    visit(FieldAt{"Caption", 300}, ShortText{r.Caption, kShortTextCapacity});
    visit(FieldAt{"CaptionNoBox", 552}, r.CaptionNoBox);
    visit(FieldAt{"CaptionSmooth", 556}, r.CaptionSmooth);
    visit(FieldAt{"CaptionShadow", 560}, r.CaptionShadow);
    visit(FieldAt{"Duration", 564}, r.Duration);
    visit(FieldAt{"SizeMode", 568}, r.SizeMode);
    visit(FieldAt{"MaskIndex", 572}, r.MaskIndex);
    visit(FieldAt{"EnterSound", 576}, r.EnterSound);
    visit(FieldAt{"PictureFlags", 580}, r.PictureFlags);
    visit(FieldAt{"Effects", 584}, ShortText{r.Effects, kShortTextCapacity});
    visit(FieldAt{"EffectSpeed", 836}, r.EffectSpeed);
}

template <class Record, class Visit>
void VisitMelodyFields(Record& r, Visit&& visit) {
    VisitMemberRefFields(r, visit);
    visit(FieldAt{"Ext", 12}, PaddedText{r.Ext, kHeaderExtWidth});
}

template <class Record, class Visit>
void VisitMaskFields(Record& r, Visit&& visit) {
    VisitMemberRefFields(r, visit);
    visit(FieldAt{"Format", 12}, r.Format);
}

template <class Record, class Visit>
void VisitEnterSoundFields(Record& r, Visit&& visit) {
    VisitMemberRefFields(r, visit);
    visit(FieldAt{"Ext", 12}, ShortText{r.Ext, kEnterSoundExtCapacity});
}

template <class Strings, class Visit>
void VisitStrings(Strings& s, Visit&& visit) {
    visit(std::string_view("SaverName"), s.SaverName);
    visit(std::string_view("AboutText"), s.AboutText);
    visit(std::string_view("Website"), s.Website);
    for (auto& reserved : s.Reserved4To10) visit(std::string_view("Reserved"), reserved);
    visit(std::string_view("F1Link"), s.F1Link);
    visit(std::string_view("ExitLink"), s.ExitLink);
    visit(std::string_view("BannerLink"), s.BannerLink);
    visit(std::string_view("ExitBannerLink"), s.ExitBannerLink);
    for (auto& reserved : s.Reserved15To16) visit(std::string_view("Reserved"), reserved);
    visit(std::string_view("Effect"), s.Effect);
    visit(std::string_view("TextTable"), s.TextTable);
}

// ---------------------------------------------------------------------------
// Decoding and encoding of the fixed layouts. Encoding throws
// std::length_error naming the field when a text does not fit.

PayloadHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes);
std::array<uint8_t, kHeaderSize> EncodeHeader(const PayloadHeader& header);

ItemRecord DecodeItemRecord(std::span<const uint8_t, kItemRecordSize> bytes);
std::array<uint8_t, kItemRecordSize> EncodeItemRecord(const ItemRecord& record);

MelodyRecord DecodeMelodyRecord(std::span<const uint8_t, kMelodyRecordSize> bytes);
std::array<uint8_t, kMelodyRecordSize> EncodeMelodyRecord(const MelodyRecord& record);

MaskRecord DecodeMaskRecord(std::span<const uint8_t, kMaskRecordSize> bytes);
std::array<uint8_t, kMaskRecordSize> EncodeMaskRecord(const MaskRecord& record);

EnterSoundRecord DecodeEnterSoundRecord(std::span<const uint8_t, kEnterSoundRecordSize> bytes);
std::array<uint8_t, kEnterSoundRecordSize> EncodeEnterSoundRecord(const EnterSoundRecord& record);

// ---------------------------------------------------------------------------
// Section positions.

// The size field of section k (1..10).
int32_t SectionSize(const PayloadHeader& header, int k);

// The first byte of section k (1..11, 11 being the string block) in a file of
// `fileSize` bytes: S + the sizes of sections 1 to k-1, with S the payload
// start, fileSize - PayloadSize. May lie outside the file for a damaged
// header; readers check every seek.
int64_t SectionStart(const PayloadHeader& header, int64_t fileSize, int k);

inline int64_t PayloadStart(const PayloadHeader& header, int64_t fileSize) { return fileSize - header.PayloadSize; }

}  // namespace kestrel
