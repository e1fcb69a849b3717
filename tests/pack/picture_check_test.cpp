// Pictures read at build time: a file the show could not read is an error
// naming its key and file (or, with --keep-going, left out), and WebP, HEIC
// and AVIF pictures become upright JPEG or PNG files.

#include <gtest/gtest.h>
#include <zlib.h>

#include "codecs/native_picture_loader.h"
#include "native_picture_inspector.h"
#include "pack_fixture.h"
#include "payload/reader.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// Writes the most significant byte first, as PNG stores its numbers: 13 becomes the bytes 0, 0, 0,
// 13.
std::string BigEndian32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG whose header claims `width` x `height` and which has no pixel data.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    // The chunk is the four-byte type followed by 13 data bytes: two 32-bit sizes and five more
    // bytes. That is why the length written below is 13.
    std::string chunk = "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
    // The CRC covers the chunk type and data but not the length, so it is computed over `chunk`
    // before the length is put in front.
    uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    // The eight signature bytes, the 4-byte length, the 17-byte chunk and its 4-byte CRC make 33
    // bytes. Nothing follows the header chunk.
    return "\x89PNG\r\n\x1A\n" + BigEndian32(13) + chunk + BigEndian32(crc);
}

// An icon directory with one 16 x 16 entry, and an enhanced metafile's
// header record: all that can be checked of them off Windows.
std::string IconFile() {
    std::string entry("\x10\x10\0\0\x01\0\x20\0", 8);
    entry += std::string("\x28\0\0\0\x16\0\0\0", 8);
    return std::string("\0\0\x01\0\x01\0", 6) + entry + std::string(40, '\0');
}
// An icon whose one image is a PNG claiming `width` x `height`.
std::string IconOfPng(uint32_t width, uint32_t height) {
    const std::string png = PngHeaderOnly(width, height);
    std::string entry("\0\0\0\0\x01\0\x20\0", 8);
    // The entry's size byte comes from png.size(), which is 33 here and fits in one byte. The rest
    // of the entry follows as written.
    entry += std::string(1, static_cast<char>(png.size())) + std::string("\0\0\0\x16\0\0\0", 7);
    // The PNG follows straight after the six-byte directory and the sixteen-byte entry. So the
    // icon's only image is the header-only PNG, and its claimed size drives the too-large case.
    return std::string("\0\0\x01\0\x01\0", 6) + entry + png;
}
// Only byte 0 and the four bytes at offset 40 are set; the other 83 of the 88 bytes stay zero.
std::string MetafileHeader() {
    std::string header(88, '\0');
    header[0] = 1;
    header.replace(40, 4, " EMF");
    return header;
}

// Reads a checked-in sample under KESTREL_FIXTURES_DIR. A missing file yields an empty string, not
// an exception.
std::string Fixture(const std::string& relative) {
    std::ifstream in(std::filesystem::path(KESTREL_FIXTURES_DIR) / relative, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class PictureCheckTest : public PackFixture {
protected:
    std::filesystem::path copyFixture(const std::string& relative, const std::string& name) {
        return write(name, Fixture(relative));
    }

    // Works like build, but uses the native inspector so pictures are really read, and passes
    // keepGoing through. The manifest always goes to dir_/show.toml and the output to
    // dir_/show.scr.
    Result buildChecked(const std::string& manifestText, bool keepGoing = false) {
        BuildOptions options;
        options.manifest = write("show.toml", manifestText);
        options.output = dir_ / "show.scr";
        options.runtime = runtime_;
        options.pictures = &inspector_;
        options.keepGoing = keepGoing;
        return run(options);
    }

    // Conversions need kestrel-pack built with libwebp and libheif.
    bool convertsEverything() const { return inspector_.convertible().size() == 4; }

    // A single inspector per test is shared by buildChecked and the folder test, so
    // convertsEverything reports on the same object that does the checks.
    NativePictureInspector inspector_;
};

// One bad-input case: `bytes` go into `file`, `manifest` refers to that file, and `expected` must
// appear in the error output. `name` becomes the test's suffix.
struct BadPicture {
    const char* name;
    const char* file;
    std::string bytes;
    std::string manifest;
    std::string expected;
};

class BadPictureTest : public PictureCheckTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureTest, IsAnErrorNamingKeyAndFile) {
    const BadPicture& bad = GetParam();
    write(bad.file, bad.bytes);
    copyFixture("pictures/jpeg_rgb.jpg", "good.jpg");
    // A readable item is added after the bad entry, so the failure can only come from the bad file
    // and not from a show without items.
    Result result = buildChecked(bad.manifest + "\n[[items]]\nfile = \"good.jpg\"\n");
    EXPECT_EQ(result.exitCode, kExitBadInput);
    EXPECT_NE(result.err.find(bad.expected), std::string::npos) << result.err;
    // The error must point the user at --keep-going, and a failed build must leave no screen saver
    // behind.
    EXPECT_NE(result.err.find("--keep-going"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "show.scr"));
}

// These are read once at static initialisation. The cut cases below truncate these real files, so
// the damage sits inside otherwise valid data.
const std::string kJpeg = Fixture("pictures/jpeg_rgb.jpg");
const std::string kPng = Fixture("pictures/png_grey8.png");

// Each instance is named after `name`, so names must be unique and use only letters, digits and
// underscores. Where the decoder's own wording may vary, the expected text stops after the key and
// file.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BadPictureTest,
    ::testing::Values(
        BadPicture{"empty", "a.jpg", "", "[[items]]\nfile = \"a.jpg\"", "items[0].file: a.jpg: the file is empty"},
        BadPicture{"cut_jpeg", "a.jpg", kJpeg.substr(0, kJpeg.size() - 40), "[[items]]\nfile = \"a.jpg\"",
                   "items[0].file: a.jpg: "},
        BadPicture{"cut_png", "a.png", kPng.substr(0, kPng.size() / 2), "[[items]]\nfile = \"a.png\"",
                   "items[0].file: a.png: "},
        BadPicture{"text_named_png", "notes.png", "just some notes", "[[items]]\nfile = \"notes.png\"",
                   "items[0].file: notes.png: "},
        BadPicture{"too_large", "huge.png", PngHeaderOnly(30000, 30000), "[[items]]\nfile = \"huge.png\"",
                   "items[0].file: huge.png: the picture is too large"},
        BadPicture{"not_a_picture_format", "oceans.svg", "<svg/>", "[[items]]\nfile = \"oceans.svg\"",
                   "items[0].file: oceans.svg: not a picture format the show reads"},
        BadPicture{"icon_without_images", "i.ico", std::string("\0\0\x01\0\0\0", 6), "[[items]]\nfile = \"i.ico\"",
                   "items[0].file: i.ico: not an icon file"},
        BadPicture{"icon_too_large", "big.ico", IconOfPng(30000, 30000), "[[items]]\nfile = \"big.ico\"",
                   "items[0].file: big.ico: the picture is too large"},
        BadPicture{"metafile_garbage", "m.emf", std::string(100, 'x'), "[[items]]\nfile = \"m.emf\"",
                   "items[0].file: m.emf: not a metafile"},
        BadPicture{"damaged_webp", "w.webp", std::string("RIFF\x10\0\0\0WEBPVP8 junk", 20),
                   "[[items]]\nfile = \"w.webp\"",
                   "items[0].file: w.webp: "},  // damaged, or no converter in this build
        BadPicture{"mask", "m.png", "PNG?", "[[masks]]\nfile = \"m.png\"", "masks[0].file: m.png: "},
        BadPicture{"logo", "logo.png", "", "[logo]\npicture = \"logo.png\"",
                   "logo.picture: logo.png: the file is empty"},
        BadPicture{"background", "back.gif", "GIF89a", "[background]\npicture = \"back.gif\"",
                   "background.picture: back.gif: "},
        BadPicture{"exit_banner", "bye.jpg", "\xFF\xD8\xFF", "[pictures]\nexit_banner = \"bye.jpg\"",
                   "pictures.exit_banner: bye.jpg: "},
        BadPicture{"preview_damaged_bmp", "preview.bmp", "BM" + std::string(30, '\xFF'),
                   "[pictures]\npreview = \"preview.bmp\"", "pictures.preview: preview.bmp: damaged BMP"}),
    [](const ::testing::TestParamInfo<BadPicture>& paramInfo) { return paramInfo.param.name; });

TEST_F(PictureCheckTest, EveryReadablePictureIsPackedAndVideosAreNotRead) {
    copyFixture("pictures/jpeg_progressive.jpg", "a.jpg");
    copyFixture("pictures/png_grey8.png", "b.png");
    copyFixture("pictures/gif_still.gif", "c.gif");
    copyFixture("pictures/bmp_rgb.bmp", "mask.bmp");
    copyFixture("pictures/bmp_rgb.bmp", "preview.bmp");
    write("d.ico", IconFile());
    write("e.emf", MetafileHeader());
    write("f.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
    write("v.avi", "not read: the show plays videos through Windows");
    Result result = buildChecked(R"(
[pictures]
preview = "preview.bmp"
[[masks]]
file = "mask.bmp"
[[items]]
file = "a.jpg"
mask = 0
[[items]]
file = "b.png"
[[items]]
file = "c.gif"
[[items]]
file = "d.ico"
[[items]]
file = "e.emf"
[[items]]
file = "f.wmf"
[[items]]
file = "v.avi"
)");
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // Eight pictures are checked: the preview, the mask and the six picture items. v.avi is packed
    // as the seventh item but never read, so it is not counted.
    EXPECT_NE(result.err.find("checking pictures 8/8"), std::string::npos) << result.err;
    EXPECT_EQ(ReadPayload(dir_ / "show.scr").items.size(), 7u);
}

TEST_F(PictureCheckTest, ProgressIsCountedInSteps) {
    std::string manifest;
    for (int i = 0; i < 26; ++i) {
        copyFixture("pictures/bmp_rgb.bmp", "p" + std::to_string(i) + ".bmp");
        manifest += "[[items]]\nfile = \"p" + std::to_string(i) + ".bmp\"\n";
    }
    Result result = buildChecked(manifest);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // With 26 pictures, 25/26 and 26/26 appear on consecutive lines while 24/26 does not appear,
    // so not every count is printed.
    EXPECT_NE(result.err.find("checking pictures 25/26\nchecking pictures 26/26\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("checking pictures 24/26"), std::string::npos);
}

// Three pictures are bad: the logo, the mask "broken" (masks[1]) and the second item. Item 0 uses
// "three" at mask index 2, and item 2 uses the broken mask. Leaving a mask out must therefore
// renumber or clear its users.
constexpr const char* kMixedShow = R"(
[logo]
picture = "bad-logo.png"
[[masks]]
name = "one"
file = "mask.bmp"
[[masks]]
name = "broken"
file = "bad-mask.png"
[[masks]]
name = "three"
file = "mask.bmp"
[[items]]
file = "good.jpg"
mask = "three"
[[items]]
file = "bad.jpg"
[[items]]
file = "good.jpg"
mask = "broken"
)";

TEST_F(PictureCheckTest, EveryBadPictureIsListedAtOnce) {
    copyFixture("pictures/jpeg_rgb.jpg", "good.jpg");
    copyFixture("pictures/bmp_rgb.bmp", "mask.bmp");
    write("bad-logo.png", "");
    write("bad-mask.png", "not a png");
    write("bad.jpg", "not a jpeg");
    Result result = buildChecked(kMixedShow);
    EXPECT_EQ(result.exitCode, kExitBadInput);
    // All three bad files are reported in one run together with their total, not just the first
    // one met.
    for (const char* key : {"logo.picture: bad-logo.png", "masks[1].file: bad-mask.png", "items[1].file: bad.jpg",
                            "3 pictures the show could not read"})
        EXPECT_NE(result.err.find(key), std::string::npos) << key << "\n" << result.err;
}

TEST_F(PictureCheckTest, KeepGoingLeavesBadPicturesOutAndKeepsMasksRight) {
    copyFixture("pictures/jpeg_rgb.jpg", "good.jpg");
    copyFixture("pictures/bmp_rgb.bmp", "mask.bmp");
    write("bad-logo.png", "");
    write("bad-mask.png", "not a png");
    write("bad.jpg", "not a jpeg");
    Result result = buildChecked(kMixedShow, true);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    for (const char* warning : {"warning: items[1].file: bad.jpg", "warning: logo.picture: bad-logo.png",
                                "warning: items[2].file: shown without its mask"})
        EXPECT_NE(result.err.find(warning), std::string::npos) << warning << "\n" << result.err;

    Payload payload = ReadPayload(dir_ / "show.scr");
    // Leaving out bad.jpg gives two items, and leaving out the broken mask gives two masks.
    ASSERT_EQ(payload.items.size(), 2u);
    ASSERT_EQ(payload.masks.size(), 2u);
    EXPECT_EQ(payload.items[0].MaskIndex, 1);  // "three" moved down past the left-out mask
    // The item that used the left-out mask keeps its place but loses its mask (-1), matching the
    // warning above.
    EXPECT_EQ(payload.items[1].MaskIndex, -1);
    // The unreadable logo is left out, which shows as an empty logo extension.
    EXPECT_EQ(payload.header.LogoExt, "");
}

TEST_F(PictureCheckTest, KeepGoingStillFailsWhenNoItemIsLeft) {
    write("bad.jpg", "not a jpeg");
    // keepGoing only helps while something is left; with the show's one item bad, the build still
    // fails as bad input.
    Result result = buildChecked("[[items]]\nfile = \"bad.jpg\"\n", true);
    EXPECT_EQ(result.exitCode, kExitBadInput);
    EXPECT_NE(result.err.find("no item is left"), std::string::npos) << result.err;
}

// Each channel may differ by less than 48, because the converted files are lossy JPEGs and exact
// colours are not kept.
bool Near(Pixel32 pixel, int r, int g, int b) {
    return std::abs(PixelR(pixel) - r) < 48 && std::abs(PixelG(pixel) - g) < 48 && std::abs(PixelB(pixel) - b) < 48;
}

TEST_F(PictureCheckTest, PhonePicturesAreConvertedUpright) {
    if (!convertsEverything()) GTEST_SKIP() << "built without libwebp or libheif";
    for (const char* name : {"orient6.webp", "alpha.webp", "wide.heic", "wide.avif"})
        copyFixture(std::string("pack/") + name, name);
    Result result = buildChecked(R"(
[logo]
picture = "alpha.webp"
[[items]]
file = "orient6.webp"
[[items]]
file = "alpha.webp"
[[items]]
file = "wide.heic"
[[items]]
file = "wide.avif"
)");
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_NE(result.err.find("converted wide.heic to JPEG"), std::string::npos) << result.err;
    Payload payload = ReadPayload(dir_ / "show.scr");
    ASSERT_EQ(payload.items.size(), 4u);
    // The logo comes from the transparent WebP, so it is stored as PNG like the matching item.
    EXPECT_EQ(payload.header.LogoExt, ".png");
    std::vector<std::string> exts;
    for (const auto& item : payload.items) exts.push_back(item.Ext);
    // Only the transparent WebP becomes .png; the other three, including the HEIC and AVIF, become
    // .jpg.
    EXPECT_EQ(exts, (std::vector<std::string>{".jpg", ".png", ".jpg", ".jpg"}));

    std::ostringstream ignored;
    // Extraction names members by one-based item number (item-001 onward), which the loads below
    // rely on.
    ASSERT_EQ(RunExtract(dir_ / "show.scr", dir_ / "out", ignored, ignored), kExitOk);
    NativePictureLoader loader;
    // Stored 16 x 8, red left of blue, with orientation 6: upright it is
    // 8 x 16, red above blue.
    Picture turned = loader.load(dir_ / "out/item-001.jpg");
    ASSERT_EQ(turned.bitmap.width(), 8);
    ASSERT_EQ(turned.bitmap.height(), 16);
    // Rows 2 and 13 sit well inside the top and bottom halves of the 16-row picture, away from row
    // 8 where the colours meet and JPEG blurs them.
    EXPECT_TRUE(Near(turned.bitmap.at(4, 2), 255, 0, 0));
    EXPECT_TRUE(Near(turned.bitmap.at(4, 13), 0, 0, 255));
    // Transparency survives as PNG.
    Picture alpha = loader.load(dir_ / "out/item-002.png");
    // Alpha is compared exactly, since PNG keeps it without loss.
    EXPECT_EQ(PixelA(alpha.bitmap.at(1, 4)), 255);
    EXPECT_EQ(PixelA(alpha.bitmap.at(6, 4)), 0);
    for (const char* name : {"out/item-003.jpg", "out/item-004.jpg"}) {
        Picture wide = loader.load(dir_ / name);
        // The HEIC and AVIF samples stay 16 wide with red on the left and blue on the right, so
        // they are not turned.
        ASSERT_EQ(wide.bitmap.width(), 16) << name;
        EXPECT_TRUE(Near(wide.bitmap.at(2, 4), 255, 0, 0)) << name;
        EXPECT_TRUE(Near(wide.bitmap.at(13, 4), 0, 0, 255)) << name;
    }
}

TEST_F(PictureCheckTest, FolderShowConvertsAndListsWhatItLeavesOut) {
    if (!convertsEverything()) GTEST_SKIP() << "built without libwebp or libheif";
    copyFixture("pack/wide.heic", "Phone/IMG_0001.HEIC");
    write("Phone/oceans.svg", "<svg/>");
    write("Phone/cut.jpg", "\xFF\xD8\xFF");
    BuildOptions options;
    options.folder = dir_ / "Phone";
    options.output = dir_ / "phone.scr";
    options.runtime = runtime_;
    options.pictures = &inspector_;
    options.keepGoing = true;
    Result result = run(options);
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // The .svg is listed as left out, and the message lists the supported extensions.
    EXPECT_NE(result.err.find("left out: oceans.svg: not a supported picture format (supported: .bmp"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(".heic .heif .avif)"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("warning: cut.jpg: "), std::string::npos) << result.err;
    // Folder pictures have no manifest key, so the warning names the file once instead of key then
    // file.
    EXPECT_EQ(result.err.find("cut.jpg: cut.jpg"), std::string::npos) << result.err;
    Payload payload = ReadPayload(dir_ / "phone.scr");
    // Of the three files, only the HEIC survives, converted to JPEG.
    ASSERT_EQ(payload.items.size(), 1u);
    EXPECT_EQ(payload.items[0].Ext, ".jpg");
}

}  // namespace
}  // namespace kestrel::pack::testing
