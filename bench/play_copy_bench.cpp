// Play from here's copy of a show against the screen saver Build writes:
// 500 photographs of 1 MB (JPEG-like bytes that zlib cannot shrink), the
// studio's project written out as the copy to play (headers checked,
// members stored) and as the screen saver (members packed as small as they
// go; the pictures are accepted unread, so only the packing differs).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "picture_inspector.h"
#include "studio_project.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::authoring;

constexpr int kPhotos = 500;
constexpr size_t kPhotoBytes = 1 << 20;

class AcceptingInspector : public PictureInspector {
public:
    void check(const fs::path&, PictureFormat) override {}
    std::vector<std::string> convertible() const override { return {}; }
    ConvertedPicture convert(const fs::path&) override { return {}; }
};

struct Show {
    Show() {
        folder = fs::temp_directory_path() / ("kestrel-play-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        std::ofstream(folder / "runtime.bin", std::ios::binary) << "MZ this stands for the runtime";
        std::mt19937 random(11);
        std::string bytes(kPhotoBytes, '\0');
        std::vector<fs::path> files;
        for (int i = 0; i < kPhotos; ++i) {
            bytes[0] = '\xFF', bytes[1] = '\xD8', bytes[2] = '\xFF';
            for (size_t k = 3; k < bytes.size(); ++k) bytes[k] = static_cast<char>(random());
            files.push_back(folder / ("photo" + std::to_string(i) + ".jpg"));
            std::ofstream(files.back(), std::ios::binary) << bytes;
        }
        project.addFiles(files, {});
    }
    ~Show() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    StudioProject project;
};

Show& TheShow() {
    static Show show;
    return show;
}

void BM_PlayCopy(benchmark::State& state) {
    Show& show = TheShow();
    AcceptingInspector pictures;
    for (auto _ : state)
        show.project.buildToPlay(250, {show.folder / "runtime.bin", show.folder / "play.scr", &pictures, {}});
    state.SetBytesProcessed(state.iterations() * int64_t{kPhotos} * int64_t{kPhotoBytes});
}
BENCHMARK(BM_PlayCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScreenSaverBuild(benchmark::State& state) {
    Show& show = TheShow();
    AcceptingInspector pictures;
    for (auto _ : state) show.project.build({show.folder / "runtime.bin", show.folder / "built.scr", &pictures, {}});
    state.SetBytesProcessed(state.iterations() * int64_t{kPhotos} * int64_t{kPhotoBytes});
}
BENCHMARK(BM_ScreenSaverBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
