// Seeded random damage to every picture fixture. Each reader must either
// read something or throw PictureLoadError: no other exception, no crash,
// no read outside its buffers (the ASan build checks that).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/decoders.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

constexpr int kMutationsPerFile = 400;
// Small limits keep damaged size fields from allocating much.
constexpr PictureLimits kLimits{.maxSide = 2048, .maxPixels = 1 << 20, .maxGifIndexBytes = 1 << 22};

void DecodeAny(const std::string& ext, std::span<const uint8_t> bytes) {
    if (ext == ".jpg") {
        DecodeJpeg(bytes, kLimits);
    } else if (ext == ".png") {
        DecodePng(bytes, kLimits);
    } else if (ext == ".gif") {
        GifCompositor compositor(DecodeGif(bytes, kLimits));
        std::optional<Pixel32> colour;
        for (int i = 0; i < compositor.frames().frameCount(); ++i) compositor.frameBitmap(i, colour);
    } else {
        DecodeTiff(bytes, kLimits);
    }
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random) {
    const int kind = static_cast<int>(random() % 4);
    const size_t n = bytes.size();
    if (kind == 0) {  // cut
        bytes.resize(random() % n);
    } else if (kind == 1) {  // a few random bytes
        for (int i = 0, count = 1 + int(random() % 4); i < count; ++i) bytes[random() % n] = uint8_t(random());
    } else if (kind == 2) {  // bit flips
        for (int i = 0, count = 1 + int(random() % 8); i < count; ++i)
            bytes[random() % n] ^= uint8_t(1u << (random() % 8));
    } else {  // a run of 0x00 or 0xFF, as in size fields
        const size_t at = random() % n, length = std::min<size_t>(n - at, 1 + random() % 4);
        std::fill_n(bytes.begin() + long(at), length, (random() & 1) ? 0xFF : 0x00);
    }
    return bytes;
}

TEST(PictureMutationTest, DamagedFilesFailCleanly) {
    const std::filesystem::path root(KESTREL_FIXTURES_DIR);
    int files = 0;
    for (const auto& dir : {root / "pictures", root / "gif"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (ext == ".tiff" || ext == ".fax") ext = ".tif";
            if (ext != ".jpg" && ext != ".png" && ext != ".gif" && ext != ".tif") continue;
            ++files;
            const std::vector<uint8_t> original = testing::ReadFile(entry.path());
            std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(entry.path().filename().string())));
            for (int m = 0; m < kMutationsPerFile; ++m) {
                const std::vector<uint8_t> damaged = Mutate(original, random);
                try {
                    DecodeAny(ext, damaged);
                } catch (const PictureLoadError&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << entry.path().filename() << " mutation " << m << ": " << e.what();
                }
            }
        }
    }
    EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace kestrel
