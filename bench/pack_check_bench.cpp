// kestrel-pack's picture check: the time to read each picture of a folder
// of photographs before packing them (24 JPEGs of 4000x3000, every one
// decoded with the native readers on up to four threads), reported per
// picture; the walk of one such photograph's segments, the studio's check
// of a JPEG; and the time to convert one 4000x3000 photograph to JPEG, the
// work a WebP, HEIC or AVIF picture adds.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "codecs/picture_encoders.h"
#include "gfx/jpeg_structure.h"
#include "native_picture_inspector.h"
#include "picture_check.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::authoring;
using namespace kestrel::pack;

constexpr int kPhotos = 24;
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

// A photograph stand-in: smooth gradients with noise, which JPEG compresses
// about as much as a real photograph.
Bitmap32 Photograph() {
    Bitmap32 picture(kPhotoWidth, kPhotoHeight);
    std::mt19937 random(7);
    for (int y = 0; y < picture.height(); ++y) {
        Pixel32* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            int noise = static_cast<int>(random() % 24);
            row[x] =
                MakePixel(static_cast<uint8_t>((x / 16 + noise) & 255), static_cast<uint8_t>((y / 12 + noise) & 255),
                          static_cast<uint8_t>(((x + y) / 28) & 255));
        }
    }
    return picture;
}

class PhotoFolder {
public:
    PhotoFolder() {
        folder_ = fs::temp_directory_path() / ("kestrel-pack-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        auto jpeg = EncodeJpeg(Photograph(), 90);
        for (int i = 0; i < kPhotos; ++i) {
            ItemRecord record;
            record.Ext = ".jpg";
            fs::path path = folder_ / ("photo-" + std::to_string(i) + ".jpg");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
            plan_.items.push_back({record, MemberFile{path, path.filename().string()}, {}});
        }
    }
    ~PhotoFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const ShowPlan& plan() const { return plan_; }

private:
    fs::path folder_;
    ShowPlan plan_;
};

void BM_CheckPhotographs(benchmark::State& state) {
    PhotoFolder photos;
    NativePictureInspector inspector;
    ScratchFolder scratch;
    for (auto _ : state) {
        ShowPlan plan = photos.plan();
        CheckShowPictures(plan, inspector, scratch, {});
        benchmark::DoNotOptimize(plan.items.data());
    }
    // Pictures a second of real time (the CPU column counts the calling thread only).
    state.counters["pictures_per_s"] =
        benchmark::Counter(static_cast<double>(kPhotos * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckPhotographs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The studio's check of a JPEG: its segments walked, no pixel decoded.
void BM_WalkPhotographSegments(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(Photograph(), 90);
    for (auto _ : state) benchmark::DoNotOptimize(ReadJpegStructure(jpeg).endsWhole);
    state.SetBytesProcessed(static_cast<int64_t>(jpeg.size() * state.iterations()));
}
BENCHMARK(BM_WalkPhotographSegments)->Unit(benchmark::kMicrosecond);

void BM_EncodePhotographAsJpeg(benchmark::State& state) {
    Bitmap32 picture = Photograph();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(picture, 92));
}
BENCHMARK(BM_EncodePhotographAsJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
