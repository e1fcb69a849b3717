// Large photographs: the time from the slide timer's tick (showItem) to the
// start of the transition, and the memory a show needs for them.
//
// BM_SlideToTransition shows a 6000 x 4000 JPEG (24 megapixels) and a
// 1920 x 1280 one, fitted on a 1920 x 1080 screen, each tick a fresh
// extraction, decode and compose as in the show. Goal: the 24-megapixel
// picture takes at most 1.5 times as long as the screen-sized one. The
// "whole" variants read every picture at its own size, as the show did
// before pictures were read reduced. The "ahead" variants make the next
// slide ready on a worker before the tick, as the show does while the
// previous item is on screen (untimed): the picture decoded and the frame
// composed, so the tick only draws the caption, puts the frame on the
// display and starts the transition.
//
// BM_TickAt4K: the same for a 3840 x 2160 JPEG on a 3840 x 2160 screen,
// made ready ahead against a picture already decoded. Goal: at most 1.2
// times the already-decoded tick.
//
// BM_PeakMemory loads two 24-megapixel slides (made ready ahead or not) and
// reports how far the process's peak resident memory (VmHWM, started anew
// once the show is idle) rose above the idle show (displays, background)
// against the goal of 2 x (frame + reduced picture). Run each variant in a
// process of its own:
//
//   cmake --preset bench && cmake --build --preset bench --target large_picture_bench
//   build/bench/bench/large_picture_bench --benchmark_filter='SlideToTransition|TickAt4K'
//   build/bench/bench/large_picture_bench --benchmark_filter='PeakMemory/scaled:1/ahead:0'
//   build/bench/bench/large_picture_bench --benchmark_filter='PeakMemory/scaled:0/ahead:0'
//   build/bench/bench/large_picture_bench --benchmark_filter='PeakMemory/scaled:1/ahead:1'
//
// The JPEGs are made here, a row at a time (no picture-sized buffer), into a
// show file in the temporary folder that is removed at exit.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "codecs/native_picture_loader.h"
#include "display/placement.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/scripted_random.h"
#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/temp_files.h"
#include "payload/writer.h"
#include "platform/display_surface.h"
#include "platform/system_colors.h"
#include "show/first_picture.h"
#include "show/item_loader.h"
#include "show/next_picture.h"

namespace {

using namespace kestrel;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr PixelSize kScreen{kScreenWidth, kScreenHeight};

// A photograph-like JPEG of width × height: smooth gradients and shapes with
// fine grain, so that it has a real photograph's size and decoding cost.
std::vector<uint8_t> PhotoJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    std::mt19937 random(1080);
    std::uniform_int_distribution<int> grain(-10, 10);
    while (info.next_scanline < info.image_height) {
        const double v = double(info.next_scanline) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double hills = 0.5 + 0.5 * std::sin(u * 9.0 + std::sin(v * 5.0) * 2.0);
            const double ground = v > 0.55 + 0.1 * hills ? 1.0 : 0.0;
            const int rgb[3] = {int(60 + 120 * v + 40 * ground * hills), int(110 + 60 * (1 - v) + 70 * ground),
                                int(200 - 120 * ground + 30 * std::cos(u * 23.0) * (1 - ground))};
            for (int c = 0; c < 3; ++c) {
                const int value = rgb[c] + grain(random);
                row[size_t(x) * 3 + size_t(c)] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// A show of two items, both the same photograph, in the temporary folder.
class PhotoShow {
public:
    PhotoShow(int width, int height) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrel-large-picture-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_ / "temp");
        const PackedMember member = StoreMember(PhotoJpeg(width, height));
        jpegBytes = member.bytes.size();
        PayloadContent content;
        content.header.Stretch = 0;  // fitted
        content.strings.Effect = "\x01";
        for (int i = 0; i < 2; ++i) {
            ItemRecord item;
            item.Ext = ".jpg";
            content.items.push_back({item, member});
        }
        const std::vector<uint8_t> payload = BuildPayload(content);
        path_ = folder_ / "show.scr";
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file || std::fwrite(payload.data(), 1, payload.size(), file) != payload.size() || std::fclose(file) != 0)
            throw std::runtime_error("cannot write " + path_.string());
        payload_ = ReadPayload(path_);
        files = {path_, payload_.fileSize, folder_ / "temp" / ""};
    }
    ~PhotoShow() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PhotoShow(const PhotoShow&) = delete;
    PhotoShow& operator=(const PhotoShow&) = delete;

    Payload& payload() { return payload_; }
    MemberFiles files;
    size_t jpegBytes = 0;

private:
    std::filesystem::path folder_, path_;
    Payload payload_;
};

PhotoShow& TheShow(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<PhotoShow>> shows;
    auto& show = shows[{width, height}];
    if (!show) show = std::make_unique<PhotoShow>(width, height);
    return *show;
}

// The display: a bitmap and a canvas that takes what it is given.
class Surface : public DisplaySurface, public TransitionTarget {
public:
    explicit Surface(PixelSize screen) : image_(screen.width, screen.height) {}
    Bitmap32& bitmap() override { return image_; }
    void beginUpdate() override {}
    void endUpdate() override {}
    void repaint() override {}
    TransitionTarget& canvas() override { return *this; }
    void snapshot(Bitmap32&) override {}
    void paint(const Bitmap32&, const Rect&, const Rect&) override {}

private:
    Bitmap32 image_;
};

// The main window as showItem sees it; the transition's start is where the
// slide's work ends.
class Window : public ItemLoaderWindow, public GifItemPlayer, public MediaItemPlayer {
public:
    int dpi(int) const override { return 96; }
    void stopGif() override {}
    Bitmap32 loadGif(const std::filesystem::path&, const GifFrames&) override { return {}; }
    void animateGif() override {}
    void playEnterSound(int) override {}
    void startTransition(TransitionTarget&, const Bitmap32&, int, int, int, std::function<void()>) override {
        ++transitions;
    }
    void onTransitionEnded() override {}
    void showItem(int, const std::filesystem::path&, int) override {}
    int transitions = 0;
};

// The loader as the show had it before: every picture at its own size.
class WholePictureLoader final : public PictureLoader {
public:
    Picture load(const std::filesystem::path& path) override { return inner_.load(path); }

private:
    NativePictureLoader inner_;
};

// A loader whose picture is decoded already: the first load decodes it and
// keeps it; every later one hands over the copy prepare made beforehand, so
// that a tick pays for neither decoding nor copying.
class DecodedPictureLoader final : public PictureLoader {
public:
    Picture load(const std::filesystem::path& path) override { return inner_.load(path); }
    Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) override {
        if (!decoded_) {
            decoded_ = inner_.loadScaled(path, wanted);
            prepare();
        }
        if (!prepared_) throw std::logic_error("no decoded picture prepared for this load");
        Picture picture = std::move(*prepared_);
        prepared_.reset();
        return picture;
    }
    void prepare() {
        prepared_.emplace();
        prepared_->format = decoded_->format;
        prepared_->fullSize = decoded_->fullSize;
        prepared_->bitmap = decoded_->bitmap.clone();
    }

private:
    NativePictureLoader inner_;
    std::optional<Picture> decoded_, prepared_;
};

// How the slides read their pictures.
enum class Reading { Whole, Scaled, Decoded };

std::unique_ptr<PictureLoader> LoaderFor(Reading reading) {
    switch (reading) {
        case Reading::Whole:
            return std::make_unique<WholePictureLoader>();
        case Reading::Decoded:
            return std::make_unique<DecodedPictureLoader>();
        default:
            return std::make_unique<NativePictureLoader>();
    }
}

// The show's item display around a PhotoShow: everything the slides need is
// made (and touched) here, so that what a slide adds can be measured.
struct Slides {
    Slides(PhotoShow& photoShow, Reading reading, PixelSize screen = kScreen)
        : show(photoShow), loader(LoaderFor(reading)), surface(screen) {
        state.data.payload = photoShow.payload();
        state.data.payload.strings.Effect = "\x01";
        state.memberFiles = show.files;
        BackgroundImages& background = state.data.background;
        background.BackgroundBitmap = Bitmap32(screen.width, screen.height);
        background.BackgroundBitmap.clear(MakePixel(20, 40, 60));
        surface.bitmap().clear(MakePixel(0, 0, 0));
        items = std::make_unique<ItemLoader>(
            state, ItemLoaderServices{surface, *loader, text, colors, random, desktop, &ahead}, window,
            ItemPlayers{window, window, window});
    }
    // The next slide made ready on a worker, as the show does while the
    // previous one is on screen; returns once the worker is done.
    void decodeAhead() {
        ahead.start(
            show.files, *items->planReadyPicture(next),
            [scratch = show.files.tempFolder / "ahead"](
                const std::filesystem::path& name, std::span<const uint8_t> bytes, const WantedPictureSize& wanted) {
                // The native readers read files: the bytes go to a
                // file of the member's name in a folder of their own.
                std::filesystem::create_directories(scratch);
                const std::filesystem::path file = scratch / name;
                std::ofstream(file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                return NativePictureLoader().loadScaled(file, wanted);
            });
        while (ahead.decoding(next)) std::this_thread::yield();
    }
    // One slide timer's tick: true when the transition started.
    bool tick() {
        const int before = window.transitions;
        items->showItem(next, false);
        next = 1 - next;
        return window.transitions == before + 1;
    }

    class NoDesktop : public DesktopCapture {
    public:
        void captureDesktop(Bitmap32&) override {}
    };

    PhotoShow& show;
    std::unique_ptr<PictureLoader> loader;
    NextPicturePrefetch ahead;
    Surface surface;
    testing::FixedTextRenderer text;
    SystemColorTable colors;
    testing::ScriptedRandom random;
    NoDesktop desktop;
    SlideShowState state;
    Window window;
    std::unique_ptr<ItemLoader> items;
    int next = 0;
};

void BM_SlideToTransition(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Slides slides(TheShow(width, height), state.range(2) != 0 ? Reading::Scaled : Reading::Whole);
    const bool decodeAhead = state.range(3) != 0;
    for (auto _ : state) {
        if (decodeAhead) {
            state.PauseTiming();
            slides.decodeAhead();
            state.ResumeTiming();
        }
        if (!slides.tick()) {
            state.SkipWithError("the slide did not reach its transition");
            break;
        }
    }
    state.counters["jpeg_KiB"] = double(slides.show.jpegBytes) / 1024;
    state.counters["held_w"] = slides.state.display.readSize.width;
    state.counters["held_h"] = slides.state.display.readSize.height;
}
BENCHMARK(BM_SlideToTransition)
    ->ArgNames({"w", "h", "scaled", "ahead"})
    ->Args({1920, 1280, 1, 0})
    ->Args({6000, 4000, 1, 0})
    ->Args({6000, 4000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// A tick made ready ahead takes a few milliseconds and the untimed decode
// before it far longer: a fixed count keeps the run short.
BENCHMARK(BM_SlideToTransition)
    ->ArgNames({"w", "h", "scaled", "ahead"})
    ->Args({1920, 1280, 1, 1})
    ->Args({6000, 4000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// A 3840 x 2160 JPEG fitted on a 3840 x 2160 screen: the tick of a slide
// made ready ahead (ahead 1: decoded and composed on the worker while the
// previous slide was on screen) against the tick of a picture already
// decoded (ahead 0: the loader hands over a decoded copy, so the tick
// extracts the member and composes as it always did, without decoding).
// Goal: ahead at most 1.2 times the already-decoded tick.
void BM_TickAt4K(benchmark::State& state) {
    constexpr PixelSize k4K{3840, 2160};
    const bool ahead = state.range(0) != 0;
    Slides slides(TheShow(k4K.width, k4K.height), ahead ? Reading::Scaled : Reading::Decoded, k4K);
    // The first slide decodes the picture the already-decoded loader keeps.
    if (!slides.tick()) state.SkipWithError("the first slide did not reach its transition");
    auto& decoded = static_cast<DecodedPictureLoader&>(*slides.loader);
    for (auto _ : state) {
        state.PauseTiming();
        if (ahead)
            slides.decodeAhead();
        else
            decoded.prepare();
        state.ResumeTiming();
        if (!slides.tick()) {
            state.SkipWithError("the slide did not reach its transition");
            break;
        }
    }
}
BENCHMARK(BM_TickAt4K)->ArgNames({"ahead"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

// The decode alone, as showItem asks for it on the 1920 x 1080 screen
// (fitted): where the slide's time goes.
void BM_DecodeForScreen(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    PhotoShow& show = TheShow(width, height);
    const std::filesystem::path file = show.files.tempFolder / "decode.jpg";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const std::vector<uint8_t> jpeg = PhotoJpeg(width, height);
        if (!out || std::fwrite(jpeg.data(), 1, jpeg.size(), out) != jpeg.size() || std::fclose(out) != 0)
            throw std::runtime_error("cannot write " + file.string());
    }
    NativePictureLoader loader;
    const WantedPictureSize fitted = [](PixelSize full) {
        return PictureRectSize(kSizeFit, kScreenWidth, kScreenHeight, full.width, full.height);
    };
    for (auto _ : state) benchmark::DoNotOptimize(state.range(2) ? loader.loadScaled(file, fitted) : loader.load(file));
}
BENCHMARK(BM_DecodeForScreen)
    ->ArgNames({"w", "h", "scaled"})
    ->Args({1920, 1280, 1})
    ->Args({6000, 4000, 1})
    ->Args({6000, 4000, 0})
    ->Unit(benchmark::kMillisecond);

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double StatusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;  // kB
    throw std::runtime_error("no " + key + " in /proc/self/status");
}

// Returns freed memory to the system and starts the peak anew from what the
// process holds now, so that the peak measures the slides and nothing
// before them (making the JPEG, reading the show).
double IdleResidentMiB() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusMiB("VmRSS");
}

void BM_PeakMemory(benchmark::State& state) {
    PhotoShow& show = TheShow(6000, 4000);
    Slides slides(show, state.range(0) != 0 ? Reading::Scaled : Reading::Whole);
    const bool ahead = state.range(1) != 0;
    const double idle = IdleResidentMiB();
    // A slide made ready ahead, as the show does while the previous one is
    // on screen: the worker's picture and frame are held beside the slide
    // on screen until the tick.
    auto slide = [&] {
        if (ahead) slides.decodeAhead();
        return slides.tick();
    };
    for (auto _ : state) {
        if (!slide() || !slide()) {
            state.SkipWithError("a slide did not reach its transition");
            break;
        }
    }
    const PixelSize held = slides.state.display.readSize;
    const double frameMiB = double(kScreenWidth) * kScreenHeight * 4 / (1 << 20);
    const double pictureMiB = double(held.width) * held.height * 4 / (1 << 20);
    state.counters["idle_MiB"] = idle;
    state.counters["rise_MiB"] = StatusMiB("VmHWM") - idle;
    state.counters["goal_MiB"] = 2 * (frameMiB + pictureMiB);
    state.counters["held_w"] = held.width;
    state.counters["held_h"] = held.height;
}
BENCHMARK(BM_PeakMemory)
    ->ArgNames({"scaled", "ahead"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
