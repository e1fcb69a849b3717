// The Windows picture loader against the same fixtures the native readers
// are tested with: lossless files must give exactly what core's BMP reader
// gives for the BMP of the same picture, JPEGs the same within a small
// tolerance, GIFs the frames ImageMagick coalesced.

#include "win32/imaging/wic_picture_loader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/bmp_reader.h"
#include "support/test_files.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::ReadFile;
using kestrel::testing::TempDir;
using kestrel::testing::WriteFile;

// Still-picture fixtures; the gif folder beside it holds animations together with their raw RGBA
// reference frames.
const fs::path kPictures = fs::path(KESTREL_FIXTURES_DIR) / "pictures";
const fs::path kGifDir = fs::path(KESTREL_FIXTURES_DIR) / "gif";

constexpr Pixel32 kRed = MakePixel(255, 0, 0), kLime = MakePixel(0, 255, 0), kBlue = MakePixel(0, 0, 255),
                  kWhite = MakePixel(255, 255, 255), kBlack = MakePixel(0, 0, 0);
// Grey is opaque unless given an alpha; Grey(0, 0) is a fully transparent pixel, whose colour the
// quadrant check then ignores.
constexpr Pixel32 Grey(uint8_t v, uint8_t a = 255) { return MakePixel(v, v, v, a); }

// The quadrant picture every fixture holds, as core reads its BMP.
const Bitmap32& Quadrants() {
    // Decoded once, on first use, as a function-local static, and shared by every test that calls
    // Quadrants.
    static const Bitmap32 quad = DecodeBmp(ReadFile(kPictures / "bmp_rgb.bmp"));
    return quad;
}

// Largest absolute difference over the four 8-bit channels, alpha included; for 0xFF102030 against
// 0xFF0F2235 the bytes differ by 0, 1, 2 and 5, giving 5.
int ChannelDistance(Pixel32 a, Pixel32 b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

TEST(WicPictureLoader, LosslessFilesGiveTheQuadrantsExactly) {
    const Bitmap32& quad = Quadrants();
    // Guards the reference itself: every format below is compared pixel for pixel against it.
    ASSERT_EQ(quad.width(), 32);
    // bmp_rgb.bmp is in the list too, so WIC's reading of it must equal core's reading of the same
    // file.
    for (const char* file : {"png_rgb8.png", "png_rgb16.png", "png_palette.png", "png_interlaced.png", "tiff_rgb.tif",
                             "tiff_lzw.tiff", "gif_still.gif", "bmp_rgb.bmp"}) {
        SCOPED_TRACE(file);
        const Picture picture = WicPictureLoader().load(kPictures / file);
        ASSERT_EQ(picture.bitmap.width(), 32);
        ASSERT_EQ(picture.bitmap.height(), 16);
        int mismatches = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                if (picture.bitmap.at(x, y) != quad.at(x, y) && mismatches++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << picture.bitmap.at(x, y);
    }
}

// The centre of each quadrant (top left, top right, bottom left, bottom
// right), with how far a channel may be off.
struct QuadrantCase {
    std::string file;
    Pixel32 quadrant[4];
    // Largest ChannelDistance allowed; lossy JPEGs get 4 to 8, lossless files 0 or 1.
    int tolerance;
};

TEST(WicPictureLoader, EveryFormatReadsUprightWithStraightAlpha) {
    std::vector<QuadrantCase> cases = {
        {"jpeg_rgb.jpg", {kRed, kLime, kBlue, kWhite}, 6},
        {"jpeg_progressive.jpg", {kRed, kLime, kBlue, kWhite}, 6},
        {"jpeg_grey.jpg", {Grey(0), Grey(84), Grey(171), Grey(255)}, 4},
        {"jpeg_cmyk.jpg", {kRed, kLime, kBlue, kWhite}, 8},
        {"png_grey8.png", {Grey(0), Grey(84), Grey(171), Grey(255)}, 1},
        {"png_grey1.png", {kBlack, kWhite, kWhite, kBlack}, 0},
        {"png_grey_alpha.png", {Grey(0, 0), Grey(84), Grey(171), Grey(255)}, 1},
        {"png_rgba8.png", {MakePixel(255, 0, 0, 0), kLime, kBlue, MakePixel(255, 255, 255, 128)}, 0},
        {"png_rgba16.png", {MakePixel(255, 0, 0, 0), kLime, kBlue, MakePixel(255, 255, 255, 128)}, 0},
        {"tiff_rgba.tif", {MakePixel(255, 0, 0, 0), kLime, kBlue, MakePixel(255, 255, 255, 128)}, 1},
        {"tiff_g4.fax", {kBlack, kWhite, kWhite, kBlack}, 0},
    };
    // Each stored turned another way; the EXIF tag turns it back.
    for (int o = 1; o <= 8; ++o)
        cases.push_back({"jpeg_orient" + std::to_string(o) + ".jpg", {kRed, kLime, kBlue, kWhite}, 6});
    // Centres of the four 16 × 8 quadrants of a 32 × 16 picture: x is 8 or 24, y is 4 or 12.
    const int centres[4][2] = {{8, 4}, {24, 4}, {8, 12}, {24, 12}};
    for (const QuadrantCase& c : cases) {
        SCOPED_TRACE(c.file);
        Picture picture;
        // A load error is recorded as one failure and the loop moves on, so one unreadable format
        // does not hide the results for the rest.
        try {
            picture = WicPictureLoader().load(kPictures / c.file);
        } catch (const PictureLoadError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_EQ(picture.bitmap.width(), 32);
        ASSERT_EQ(picture.bitmap.height(), 16);
        for (int q = 0; q < 4; ++q) {
            Pixel32 got = picture.bitmap.at(centres[q][0], centres[q][1]);
            Pixel32 want = c.quadrant[q];
            // A fully transparent pixel's colour is nobody's business.
            if (PixelA(want) == 0) got &= 0xFF000000u, want &= 0xFF000000u;
            EXPECT_LE(ChannelDistance(got, want), c.tolerance)
                << "quadrant " << q << ": " << std::hex << got << " instead of " << want;
        }
    }
}

// Asked to cover a quarter of its size, a still picture is read at a quarter
// (by the JPEG decoder's own scaling or WIC's scaler), upright, its colours
// where they were, and says its own size; asked for more than its size, it
// is read whole.
TEST(WicPictureLoader, AReducedReadCoversTheWantedSizeAndKeepsTheOwnSize) {
    const std::vector<QuadrantCase> cases = {
        {"jpeg_rgb.jpg", {kRed, kLime, kBlue, kWhite}, 24},  {"jpeg_orient6.jpg", {kRed, kLime, kBlue, kWhite}, 24},
        {"jpeg_cmyk.jpg", {kRed, kLime, kBlue, kWhite}, 24}, {"png_rgb8.png", {kRed, kLime, kBlue, kWhite}, 8},
        {"tiff_rgb.tif", {kRed, kLime, kBlue, kWhite}, 8},
    };
    for (const QuadrantCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<PixelSize> asked;
        // The callback receives the picture's own size and returns the size to cover; 8 × 4 of a
        // 32 × 16 picture is the quarter case, and asked checks that it is called exactly once.
        const Picture reduced = WicPictureLoader().loadScaled(kPictures / c.file, [&](PixelSize full) {
            asked.push_back(full);
            return PixelSize{8, 4};
        });
        EXPECT_EQ(asked, (std::vector<PixelSize>{{32, 16}}));
        EXPECT_EQ(reduced.fullSize, (PixelSize{32, 16}));
        ASSERT_EQ(reduced.bitmap.width(), 8);
        ASSERT_EQ(reduced.bitmap.height(), 4);
        // The full-size centres divided by four: (8, 4) becomes (2, 1) and (24, 12) becomes (6,
        // 3).
        const int centres[4][2] = {{2, 1}, {6, 1}, {2, 3}, {6, 3}};
        for (int q = 0; q < 4; ++q)
            EXPECT_LE(ChannelDistance(reduced.bitmap.at(centres[q][0], centres[q][1]), c.quadrant[q]), c.tolerance)
                << "quadrant " << q;

        // Asking for 64 × 32, twice the own size, must not enlarge: the read stays 32 × 16.
        const Picture whole = WicPictureLoader().loadScaled(kPictures / c.file, [](PixelSize) {
            return PixelSize{64, 32};
        });
        EXPECT_EQ(whole.bitmap.width(), 32);
        EXPECT_EQ(whole.bitmap.height(), 16);
    }
}

// The first picture is decoded from memory on a thread of its own, in COM's
// multithreaded apartment: it must be the picture load gives.
TEST(WicPictureLoader, DecodingBytesOnAnotherThreadGivesWhatLoadingTheFileGives) {
    for (const char* file : {"jpeg_orient6.jpg", "png_rgba8.png", "gif_still.gif", "bmp_rgb.bmp", "tiff_lzw.tiff"}) {
        SCOPED_TRACE(file);
        const Picture loaded = WicPictureLoader().load(kPictures / file);
        const std::vector<uint8_t> bytes = ReadFile(kPictures / file);
        Picture decoded;
        std::thread([&] {
            const ComScope com(COINIT_MULTITHREADED);  // as the program's worker does
            // SSIMG plus the fixture's extension is the only name decode gets, and the bytes are
            // exactly the file's.
            decoded = WicPictureLoader().decode(fs::path("SSIMG") += fs::path(file).extension(), bytes);
        }).join();
        EXPECT_EQ(decoded.format, loaded.format);
        ASSERT_EQ(decoded.bitmap.width(), loaded.bitmap.width());
        ASSERT_EQ(decoded.bitmap.height(), loaded.bitmap.height());
        // std::equal compares each row as a run of whole pixels; being an ASSERT, the first
        // differing row ends the whole test.
        for (int y = 0; y < loaded.bitmap.height(); ++y)
            ASSERT_TRUE(
                std::equal(loaded.bitmap.row(y), loaded.bitmap.row(y) + loaded.bitmap.width(), decoded.bitmap.row(y)))
                << "row " << y;
    }
    // Only the JPEG start-of-image marker and the first byte of another marker: too short for any
    // picture. The error must name the path decode was given.
    const std::vector<uint8_t> cut = {0xFF, 0xD8, 0xFF};
    try {
        WicPictureLoader().decode("SSIMG.jpg", cut);
        ADD_FAILURE() << "a cut JPEG decoded";
    } catch (const PictureLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("SSIMG.jpg: "), std::string::npos) << e.what();
    }
}

TEST(WicPictureLoader, FormatFollowsTheExtension) {
    TempDir dir;
    const struct {
        const char* fixture;
        const char* name;
        PictureFormat format;
    } cases[] = {
        {"jpeg_rgb.jpg", "photo.JFIF", PictureFormat::Jpeg},
        {"tiff_rgb.tif", "page.tiff", PictureFormat::Tiff},
        {"png_rgb8.png", "image.PNG", PictureFormat::Png},
        {"bmp_rgb.bmp", "image.rle", PictureFormat::Bmp},
    };
    // Extensions match regardless of case (.JFIF, .PNG) and include aliases: .jfif reads as JPEG,
    // .tiff as TIFF, .rle as BMP.
    for (const auto& c : cases) {
        WriteFile(dir / c.name, ReadFile(kPictures / c.fixture));
        EXPECT_EQ(WicPictureLoader().load(dir / c.name).format, c.format) << c.name;
    }
}

// A two-image icon: a 4 × 4 32-bit DIB image and a 32 × 16 PNG image. The
// larger one is the one shown.
std::vector<uint8_t> TwoImageIcon() {
    const std::vector<uint8_t> png = ReadFile(kPictures / "png_rgba8.png");
    std::vector<uint8_t> dib;
    auto put = [](std::vector<uint8_t>& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // BITMAPINFOHEADER: size 40, width 4, height 8 (an icon DIB counts the colour rows and the
    // AND-mask rows together), one plane, 32 bits per pixel. The six zero fields are compression,
    // image size, both resolutions and both colour counts.
    put(dib, 40, 4), put(dib, 4, 4), put(dib, 8, 4), put(dib, 1, 2), put(dib, 32, 2);
    for (int i = 0; i < 6; ++i) put(dib, 0, 4);
    for (int i = 0; i < 16; ++i) put(dib, 0xFF00FF00u, 4);  // opaque lime
    for (int i = 0; i < 4; ++i) put(dib, 0, 4);             // AND mask, 4-byte rows
    std::vector<uint8_t> ico;
    // ICONDIR: reserved 0, type 1 for an icon, and two entries.
    put(ico, 0, 2), put(ico, 1, 2), put(ico, 2, 2);
    // Image data starts after the 6-byte header and two 16-byte entries, at offset 38.
    const uint32_t first = 6 + 2 * 16;
    // First entry: 4 × 4, with a zero colour count and a zero reserved byte, one plane, 32 bits;
    // then the DIB's size and offset.
    put(ico, 4, 1), put(ico, 4, 1), put(ico, 0, 2), put(ico, 1, 2), put(ico, 32, 2);
    put(ico, static_cast<uint32_t>(dib.size()), 4), put(ico, first, 4);
    // Second entry: 32 × 16 with the same fields, pointing at the PNG stored right after the DIB.
    put(ico, 32, 1), put(ico, 16, 1), put(ico, 0, 2), put(ico, 1, 2), put(ico, 32, 2);
    put(ico, static_cast<uint32_t>(png.size()), 4), put(ico, first + static_cast<uint32_t>(dib.size()), 4);
    ico.insert(ico.end(), dib.begin(), dib.end());
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

TEST(WicPictureLoader, AnIconShowsItsLargestImage) {
    TempDir dir;
    WriteFile(dir / "two.ico", TwoImageIcon());
    const Picture picture = WicPictureLoader().load(dir / "two.ico");
    EXPECT_EQ(picture.format, PictureFormat::Icon);
    ASSERT_EQ(picture.bitmap.width(), 32);
    ASSERT_EQ(picture.bitmap.height(), 16);
    // (24, 4) and (24, 12) are png_rgba8's lime and half-transparent white quadrants, so the PNG
    // entry was read, not the 4 × 4 DIB.
    EXPECT_EQ(picture.bitmap.at(24, 4), kLime);
    EXPECT_EQ(picture.bitmap.at(24, 12), MakePixel(255, 255, 255, 128));
}

struct GifCase {
    std::string name;
    // Milliseconds as delayMs reports them, one per frame.
    std::vector<int> delaysMs;
    std::optional<uint16_t> loopCount;  // as stored: ImageMagick's -loop 3 stores 2 repeats
    std::vector<GifDisposal> disposals;
};

TEST(WicPictureLoader, GifFramesComposeToWhatImageMagickCoalesced) {
    const GifCase cases[] = {
        {"dispose",
         {100, 200, 0, 50},
         0,
         {GifDisposal::Keep, GifDisposal::Background, GifDisposal::Previous, GifDisposal::Keep}},
        {"previous_first", {30, 30, 30}, 2, {GifDisposal::Previous, GifDisposal::Background, GifDisposal::Keep}},
        {"interlaced", {70, 70}, 0, {GifDisposal::Keep, GifDisposal::Keep}},
    };
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = WicPictureLoader().load(kGifDir / (c.name + ".gif"));
        ASSERT_TRUE(picture.gif);
        const GifFrames& gif = *picture.gif;
        const std::vector<uint8_t> expected = ReadFile(kGifDir / (c.name + ".rgba"));
        // Bytes per frame in the .rgba reference, with frames stored back to back; a 10 × 8 GIF
        // gives 320.
        const size_t frameBytes = size_t(gif.width) * size_t(gif.height) * 4;
        // The reference must hold exactly one block per frame, or the frame offsets computed below
        // would be wrong.
        ASSERT_EQ(expected.size(), frameBytes * gif.frames.size()) << gif.width << " x " << gif.height;

        std::vector<int> delays;
        std::vector<GifDisposal> disposals;
        for (int i = 0; i < gif.frameCount(); ++i) {
            delays.push_back(gif.delayMs(i));
            disposals.push_back(gif.frames[size_t(i)].disposal);
        }
        EXPECT_EQ(delays, c.delaysMs);
        EXPECT_EQ(disposals, c.disposals);
        EXPECT_EQ(gif.loopCount, c.loopCount);

        // Frames are composed in increasing order, as they are shown. ours is the reference
        // compose returns, and it is read before the next call.
        GifCompositor compositor(gif);
        for (int i = 0; i < gif.frameCount(); ++i) {
            const Bitmap32& ours = compositor.compose(i);
            int mismatches = 0;
            for (int y = 0; y < gif.height; ++y)
                for (int x = 0; x < gif.width; ++x) {
                    // Reference bytes are R, G, B, A per pixel, row-major, inside frame i's block.
                    const uint8_t* px =
                        &expected[frameBytes * size_t(i) + (size_t(y) * size_t(gif.width) + size_t(x)) * 4];
                    // Where ImageMagick has nothing, only the alpha counts.
                    const Pixel32 want = px[3] == 0 ? 0 : MakePixel(px[0], px[1], px[2], px[3]);
                    // Both sides map any fully transparent pixel to 0, so for empty pixels only
                    // the alpha is compared.
                    const Pixel32 have = PixelA(ours.at(x, y)) == 0 ? 0 : ours.at(x, y);
                    if (have != want && mismatches++ < 3)
                        ADD_FAILURE() << "frame " << i << " at (" << x << ", " << y << "): " << std::hex << have
                                      << " instead of " << want;
                }
            // Only the first composed frame is compared with picture.bitmap, which must equal it
            // exactly, including the colours of transparent pixels.
            if (i != 0) continue;
            for (int y = 0; y < gif.height; ++y)
                for (int x = 0; x < gif.width; ++x) {
                    ASSERT_EQ(picture.bitmap.at(x, y), ours.at(x, y));
                }
        }
    }
}

// Writes most significant byte first, as PNG and JPEG store sizes; PutBe32 writes its high half
// first.
void PutBe16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PutBe16(b, at, uint16_t(v >> 16)), PutBe16(b, at + 2, uint16_t(v));
}

// PNG chunks carry a CRC; a patched IHDR needs a new one.
uint32_t Crc32(const uint8_t* data, size_t size) {
    // Bitwise CRC taken low bit first: it starts from all ones and is inverted at the end,
    // matching the CRC that PNG chunks carry.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the shifted-out bit is 1 and zero otherwise, so the
        // polynomial is XORed in only on a 1 bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

TEST(WicPictureLoader, HostileFilesFailWithTheFileName) {
    TempDir dir;
    auto setJpegSize = [](uint16_t side) {
        return [side](std::vector<uint8_t>& b) {
            // Scans from offset 2, past the start-of-image marker, for the first SOF0 or SOF2
            // marker. The bound i + 9 < size keeps the writes at i + 5 to i + 8 inside the buffer;
            // with no such marker the bytes stay unpatched.
            for (size_t i = 2; i + 9 < b.size(); ++i)
                if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
                    // A 2-byte length and a 1-byte precision follow the marker, so the height sits
                    // at i + 5 and the width at i + 7.
                    PutBe16(b, i + 5, side), PutBe16(b, i + 7, side);
                    return;
                }
        };
    };
    auto setPngSize = [](uint32_t side) {
        return [side](std::vector<uint8_t>& b) {
            // PNG layout: an 8-byte signature, then the IHDR length at 8, its type at 12, the
            // width at 16 and the height at 20. The CRC over the type and the 13 data bytes (17
            // bytes from 12) sits at 29.
            PutBe32(b, 16, side), PutBe32(b, 20, side);
            PutBe32(b, 29, Crc32(b.data() + 12, 17));
        };
    };
    // Bytes 6 to 9 are the GIF logical screen width and height, little-endian, here both 65535.
    auto setGifScreen = [](std::vector<uint8_t>& b) { b[6] = b[7] = b[8] = b[9] = 0xFF; };
    auto truncate = [](size_t keep) { return [keep](std::vector<uint8_t>& b) { b.resize(std::min(b.size(), keep)); }; };
    auto keepAll = [](std::vector<uint8_t>&) {};
    struct Case {
        std::string fixture, name;
        std::function<void(std::vector<uint8_t>&)> patch;
        // Cases marked tooLarge must also say "too large"; the others need only lead with the file
        // name.
        bool tooLarge = false;
    };
    const Case cases[] = {
        {"jpeg_rgb.jpg", "huge.jpg", setJpegSize(65535), true},
        {"png_rgb8.png", "huge.png", setPngSize(65535), true},
        // Refused from the header: some system decoders decode every pixel
        // as soon as they open the file.
        {"jpeg_rgb.jpg", "30000.jpg", setJpegSize(30000), true},
        {"png_rgb8.png", "30000.png", setPngSize(30000), true},
        {"gif_still.gif", "screen.gif", setGifScreen, true},
        {"png_rgb8.png", "cut.png", truncate(40)},
        {"jpeg_rgb.jpg", "cut.jpg", truncate(100)},
        {"gif_still.gif", "cut.gif", truncate(12)},
        {"tiff_rgb.tif", "cut.tif", truncate(10)},
        {"bmp_rgb.bmp", "cut.bmp", truncate(30)},
        {"png_rgb8.png", "empty.jpg", truncate(0)},
        {"png_rgb8.png", "png-named.gif", keepAll},  // read by the extension, not the content
        {"png_rgb8.png", "unknown.xyz", keepAll},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = ReadFile(kPictures / c.fixture);
        c.patch(bytes);
        WriteFile(dir / c.name, bytes);
        try {
            WicPictureLoader().load(dir / c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const PictureLoadError& e) {
            // rfind(prefix, 0) returns 0 only when the message starts with the name and a colon,
            // so the name must lead the message rather than merely appear in it.
            EXPECT_EQ(std::string(e.what()).rfind(c.name + ": ", 0), 0u) << e.what();
            if (c.tooLarge) {
                EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
            }
        }
    }
    // EXPECT_THROW fails on any other exception type, so a missing file must also surface as
    // PictureLoadError.
    EXPECT_THROW(WicPictureLoader().load(dir / "missing.png"), PictureLoadError);
}

TEST(WicPictureLoader, CutFilesFailOrReadButNeverCrash) {
    TempDir dir;
    for (const char* file : {"jpeg_rgb.jpg", "png_rgb8.png", "tiff_lzw.tiff", "gif_still.gif"}) {
        const std::vector<uint8_t> whole = ReadFile(kPictures / file);
        const fs::path cut = dir / (std::string("cut_") + file);
        // About 23 cut lengths per file, starting at 1 byte: a 2300-byte file is cut at 1, 101,
        // 201 and so on. A file under 23 bytes is cut at every length, and the full length is
        // never tried.
        for (size_t keep = 1; keep < whole.size(); keep += std::max<size_t>(1, whole.size() / 23)) {
            WriteFile(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
            try {
                const Picture picture = WicPictureLoader().load(cut);
                // A cut file may still be read, but never as an empty bitmap; PictureLoadError is
                // the only failure caught, so any other exception fails the test.
                EXPECT_FALSE(picture.bitmap.isEmpty()) << file << " cut at " << keep;
            } catch (const PictureLoadError&) {
            }
        }
    }
}

TEST(WicPictureLoader, CallersLimitsApply) {
    // The fixtures are 32 × 16 = 512 pixels, so maxSide 31 and maxPixels 511 each fall one short.
    // The last line shows that 32 and 512 are exactly enough.
    EXPECT_THROW(WicPictureLoader({.maxSide = 31}).load(kPictures / "png_rgb8.png"), PictureLoadError);
    EXPECT_THROW(WicPictureLoader({.maxPixels = 511}).load(kPictures / "tiff_rgb.tif"), PictureLoadError);
    EXPECT_THROW(WicPictureLoader({.maxGifIndexBytes = 100}).load(kGifDir / "dispose.gif"), PictureLoadError);
    EXPECT_NO_THROW(WicPictureLoader({.maxSide = 32, .maxPixels = 512}).load(kPictures / "jpeg_orient6.jpg"));
}

}  // namespace
}  // namespace kestrel::win32
