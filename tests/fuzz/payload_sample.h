#pragma once
// A small runtime file whose payload has every section: Flash control,
// preview and banner pictures, exit banner, logo, compressed and stored
// items, masks, enter sounds, background picture, melodies and all 18
// strings. The mutation test starts from it and the fuzzer's seed corpus is
// made of it.

#include <cstdint>
#include <string>
#include <vector>

#include "payload/format.h"
#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel::testing {

// A w x h 24-bit BMP file with a gradient, rows padded to 4 bytes.
inline std::vector<uint8_t> SampleBmp(int32_t width, int32_t height) {
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    const int32_t imageSize = stride * height;
    std::vector<uint8_t> bmp(54 + static_cast<size_t>(imageSize));
    auto put32 = [&bmp](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<int32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;   // planes
    bmp[28] = 24;  // bits per pixel
    put32(34, imageSize);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width * 3; ++x) bmp[54 + y * stride + x] = static_cast<uint8_t>(x * 16 + y * 8);
    return bmp;
}

// Bytes standing in for the runtime program in front of the payload.
inline std::vector<uint8_t> SampleRuntime() {
    std::vector<uint8_t> runtime = PatternBytes(1024, 7);
    runtime[0] = 'M';
    runtime[1] = 'Z';
    return runtime;
}

inline PayloadContent SamplePayloadContent() {
    PayloadContent c;
    PayloadHeader& h = c.header;
    h.Seconds = 7;
    h.DisplayOrder = 2;
    h.BackStyle = 3;
    h.BackColor1 = 0x00336699;
    h.Stretch = 4;
    h.Mute = true;
    h.EffectSpeed = 8;
    h.BackPictureExt = ".JPG";
    h.ExitBannerExt = ".GIF";
    h.LogoExt = ".PNG";
    h.LogoPos = 3;
    h.PresentationAllowed = true;

    int n = 0;
    VisitStrings(c.strings, [&n](std::string_view name, std::string& text) {
        text = std::string(name) + " " + std::to_string(++n);
    });
    c.strings.Effect = std::string("\x01\x05\x2a\x78", 4);

    c.flashControl = PatternBytes(96, 11);
    c.previewPicture = SampleBmp(3, 2);
    c.bannerPicture = SampleBmp(4, 1);
    c.exitBanner = CompressMember(PatternBytes(700, 12));
    c.logo = CompressMember(PatternBytes(300, 13));
    c.backPicture = CompressMember(PatternBytes(1500, 14));

    auto item = [](const char* ext, PackedMember member) {
        PayloadEntry<ItemRecord> entry;
        entry.record.Ext = ext;
        entry.record.Caption = std::string("Caption for ") + ext;
        entry.record.CaptionFont = "Arial";
        entry.record.Effects = "\x03\x04";
        entry.member = std::move(member);
        return entry;
    };
    c.items.push_back(item(".JPG", CompressMember(PatternBytes(900, 21))));
    c.items.push_back(item(".GIF", StoreMember(PatternBytes(200, 22))));
    c.items.push_back(item(".MPEG", CompressMember(PatternBytes(1200, 23))));
    c.items.push_back(item(".bmp", StoreMember(SampleBmp(2, 2))));
    c.items[0].record.MaskIndex = 1;
    c.items[1].record.EnterSound = 0;

    for (uint8_t format : {0, 1}) {
        PayloadEntry<MaskRecord> mask;
        mask.record.Format = format;
        mask.member = format == 0 ? StoreMember(SampleBmp(2, 2)) : CompressMember(PatternBytes(400, 31));
        c.masks.push_back(std::move(mask));
    }
    for (const char* ext : {".WAV", ".MID"}) {
        PayloadEntry<EnterSoundRecord> sound;
        sound.record.Ext = ext;
        sound.member = ext[1] == 'W' ? CompressMember(PatternBytes(500, 41)) : StoreMember(PatternBytes(90, 42));
        c.enterSounds.push_back(std::move(sound));
    }
    for (const char* ext : {".MP3", ".WAV", ".MID"}) {
        PayloadEntry<MelodyRecord> melody;
        melody.record.Ext = ext;
        melody.member = ext[2] == 'P' ? StoreMember(PatternBytes(250, 51)) : CompressMember(PatternBytes(600, 52));
        c.melodies.push_back(std::move(melody));
    }
    return c;
}

// The runtime bytes followed by the sample payload.
inline std::vector<uint8_t> SampleRuntimeFile() {
    std::vector<uint8_t> file = SampleRuntime();
    std::vector<uint8_t> payload = BuildPayload(SamplePayloadContent());
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

}  // namespace kestrel::testing
