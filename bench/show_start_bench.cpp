// Show start-up: what a full-screen show does before its first picture is
// on screen. ReadData reads the payload of a show with 500 JPEG pictures of
// 1920 x 1080 (header, strings, settings, the four tables, background,
// logo, melodies), then showItem extracts the first item, decodes it,
// composes it into a 1920 x 1080 frame and puts that frame on screen at
// once. Goal: under 50 ms.
//
// The platform is the test fakes (in-memory registry, recording media
// players, a fixed-metric text renderer, a screen of one 1920 x 1080
// monitor) except for the picture loader, which is the native one, so the
// JPEG is really decoded. The display surface here keeps a "window" bitmap
// that the first picture is copied onto, as the real one blits it, without
// the per-event bitmap copies of the test fake, which would cost more than
// the show itself does.
//
// The 500 items are 500 separate members in the file (copies of the same
// JPEG's bytes, each packed as kestrel-pack packs an item), so the tables
// and the file size are those of a real show of that size. The file is read
// from the page cache: the first iteration warms it.
//
// The figure is CPU time (the default): on a shared machine wall time mostly
// measures the neighbours. Everything runs on the benchmark's thread, file
// reads and writes included, so it is all counted.
//
//   cmake --preset native && cmake --build --preset native --target show_start_bench
//   build/native/bench/show_start_bench

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "codecs/native_picture_loader.h"
#include "fakes/fake_files.h"
#include "fakes/fake_media_player.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_temp_folder.h"
#include "fakes/fixed_text_renderer.h"
#include "fakes/memory_registry.h"
#include "fakes/scripted_random.h"
#include "gfx/stretch.h"
#include "payload/writer.h"
#include "platform/display_surface.h"
#include "platform/system_colors.h"
#include "show/item_loader.h"
#include "show/music.h"
#include "show/read_data.h"

namespace {

using namespace kestrel;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kItemCount = 500;
constexpr int kJpegQuality = 90;

// A photograph-like picture: smooth gradients and shapes with fine grain,
// so the JPEG has the size and decoding cost of a real 1080p photo.
std::vector<uint8_t> PhotoPixels() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    std::mt19937 random(1080);
    std::uniform_int_distribution<int> grain(-10, 10);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double u = double(x) / kWidth, v = double(y) / kHeight;
            const double hills = 0.5 + 0.5 * std::sin(u * 9.0 + std::sin(v * 5.0) * 2.0);
            const double ground = v > 0.55 + 0.1 * hills ? 1.0 : 0.0;
            int r = int(60 + 120 * v + 40 * ground * hills);
            int g = int(110 + 60 * (1 - v) + 70 * ground);
            int b = int(200 - 120 * ground + 30 * std::cos(u * 23.0) * (1 - ground));
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const int value = (c == 0 ? r : c == 1 ? g : b) + grain(random);
                p[c] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
    return rgb;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(info.next_scanline) * kWidth * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

void WriteBytes(std::FILE* file, const std::vector<uint8_t>& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) throw std::runtime_error("short write");
}

// The show's file: 2 MiB standing in for the runtime, then the payload.
// Made once for the whole run and removed at exit.
class ShowFile {
public:
    ShowFile() {
        folder_ =
            std::filesystem::temp_directory_path() / ("kestrel-start-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_ / "temp");
        path_ = folder_ / "show.scr";

        const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoPixels());
        const PackedMember member = PackMember(jpeg);
        PayloadContent content;
        content.strings.SaverName = "Start Bench";
        content.strings.Effect = "\x01\x02\x03";
        content.header.Seconds = 5;
        for (int i = 0; i < kItemCount; ++i) {
            ItemRecord item;
            item.Ext = ".jpg";
            content.items.push_back({item, member});
        }
        for (int i = 0; i < 2; ++i) {
            MelodyRecord melody;
            melody.Ext = ".wav";
            content.melodies.push_back({melody, StoreMember(std::vector<uint8_t>(4096, uint8_t(i)))});
        }
        const std::vector<uint8_t> payload = BuildPayload(content);

        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) throw std::runtime_error("cannot write " + path_.string());
        WriteBytes(file, std::vector<uint8_t>(2 << 20, 0x90));
        WriteBytes(file, payload);
        if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path_.string());

        jpegSize = jpeg.size();
        memberSize = member.bytes.size();
        memberCompressed = member.compressed;
        fileSize = std::filesystem::file_size(path_);
    }
    ~ShowFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ShowFile(const ShowFile&) = delete;
    ShowFile& operator=(const ShowFile&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& path() const { return path_; }

    size_t jpegSize = 0, memberSize = 0;
    bool memberCompressed = false;
    uintmax_t fileSize = 0;

private:
    std::filesystem::path folder_, path_;
};

ShowFile& TheShow() {
    static ShowFile show;
    return show;
}

class BlackDesktop : public DesktopCapture {
public:
    void captureDesktop(Bitmap32& canvas) override { canvas.clear(MakePixel(0, 0, 0)); }
};

// The main window's display: its bitmap, and the window's pixels that a
// paint on its canvas changes.
class WindowSurface : public DisplaySurface {
public:
    WindowSurface() : image_(kWidth, kHeight), window_(kWidth, kHeight), canvas_(*this) {}
    Bitmap32& bitmap() override { return image_; }
    void beginUpdate() override { ++brackets; }
    void endUpdate() override {}
    void repaint() override { window_.copyFrom(image_, image_.bounds(), 0, 0); }
    TransitionTarget& canvas() override { return canvas_; }
    const Bitmap32& window() const { return window_; }
    int brackets = 0, paints = 0;

private:
    class Canvas : public TransitionTarget {
    public:
        explicit Canvas(WindowSurface& owner) : owner_(owner) {}
        void snapshot(Bitmap32& into) override { into.copyFrom(owner_.window_, into.bounds(), 0, 0); }
        void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
            ++owner_.paints;
            StretchCopy(owner_.window_, destRect, source, sourceRect);
        }

    private:
        WindowSurface& owner_;
    };
    Bitmap32 image_, window_;
    Canvas canvas_;
};

// The main window as ReadData and showItem see it: the music is made as
// the show makes it; nothing else has a window to change.
class StartWindow : public ReadDataWindow, public ItemLoaderWindow, public GifItemPlayer, public MediaItemPlayer {
public:
    StartWindow(RandomSource& random, TempFolderHost& temp) : random_(random), temp_(temp) {}

    void setTitle(std::string_view) override {}
    void loadBanner(const ShowData&) override {}
    void renameControls() override {}
    void applySettingsToControls(const ShowData&) override {}
    void prepareMelodies(ShowData& data) override {
        music = std::make_unique<Music>(MusicSources::From(data.payload, data.programFile, data.ownPlaylist),
                                        MusicSettings::From(data.header()), random_, temp_, sndPlay, enterSndPlay);
        music->prepareMelodies();
    }
    void requestQuit() override { ++quits; }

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

    testing::FakeMediaPlayer sndPlay, enterSndPlay;
    std::unique_ptr<Music> music;
    int quits = 0, transitions = 0;

private:
    RandomSource& random_;
    TempFolderHost& temp_;
};

// One show start on the fakes: everything a start makes is made here.
struct ShowStart {
    explicit ShowStart(const ShowFile& show) : files(show.folder()), temp(show.folder() / "temp") {
        files.own = show.path();
        screen.monitorList = {Rect::FromSize(kWidth, kHeight)};
        mode.mainSaverActive = true;
    }

    // True when the first picture reached the window.
    bool run() {
        ShowData& data = state.data;
        if (!ReadData(false, data, services, window)) return false;
        state.memberFiles = {data.programFile, data.payload.fileSize, data.tempFolder};
        ItemLoader loader(state, ItemLoaderServices{surface, pictures, text, systemColors, random, desktop}, window,
                          ItemPlayers{window, window, window});
        state.firstPicture = true;
        loader.showItem(0, false);
        return state.shownItem == 0 && surface.paints == 1;
    }

    testing::FakeFiles files;
    testing::MemoryRegistry store;
    testing::FakeTempFolder temp;
    NativePictureLoader pictures;
    testing::ScriptedRandom random;
    BlackDesktop desktop;
    SystemColorTable systemColors;
    testing::FakeScreen screen;
    CursorVisibility cursor{screen};
    testing::FakeShell shell;
    ShowModeFlags mode;
    TextTable textTable;
    testing::FixedTextRenderer text;
    ReadDataServices services{files,        store,  temp,  pictures, random, desktop,
                              systemColors, screen, shell, cursor,   mode,   textTable};
    StartWindow window{random, temp};
    SlideShowState state;
    WindowSurface surface;
};

void BM_ReadDataAndFirstPicture(benchmark::State& state) {
    ShowFile& show = TheShow();
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::make_unique<ShowStart>(show);
        state.ResumeTiming();
        const bool shown = start->run();
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the first picture did not reach the window");
            break;
        }
        start.reset();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(show.fileSize) / (1 << 20);
    state.counters["jpeg_KiB"] = double(show.jpegSize) / 1024;
    state.counters["member_KiB"] = double(show.memberSize) / 1024;
    state.counters["zlib"] = show.memberCompressed ? 1 : 0;
}
BENCHMARK(BM_ReadDataAndFirstPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The parts on their own, to see where the time goes.
void BM_ReadDataOnly(benchmark::State& state) {
    ShowFile& show = TheShow();
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::make_unique<ShowStart>(show);
        state.ResumeTiming();
        if (!ReadData(false, start->state.data, start->services, start->window)) {
            state.SkipWithError("ReadData failed");
            break;
        }
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadDataOnly)->Unit(benchmark::kMillisecond);

void BM_DecodeFirstJpeg(benchmark::State& state) {
    ShowFile& show = TheShow();
    const std::filesystem::path jpeg = show.folder() / "decode.jpg";
    {
        const std::vector<uint8_t> bytes = EncodeJpeg(PhotoPixels());
        std::FILE* file = std::fopen(jpeg.c_str(), "wb");
        if (!file) throw std::runtime_error("cannot write " + jpeg.string());
        WriteBytes(file, bytes);
        std::fclose(file);
    }
    NativePictureLoader loader;
    for (auto _ : state) benchmark::DoNotOptimize(loader.load(jpeg));
}
BENCHMARK(BM_DecodeFirstJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
