// Payload speed: what the show pays at start (reading the header, strings and
// every table of a large payload) and what it pays for each big member
// (inflating a 20 MiB picture out of its own file into a temporary file).
// Goals: the read under 20 ms for 10,000 items; ExtractMember at least 0.9x
// the throughput of zlib's uncompress on the same bytes in memory.
// Rates are per CPU second (the default): on a shared machine wall time
// mostly measures the neighbours. The extraction's file reads and writes are
// system time on its own thread, so they are counted.
//
//   cmake --preset native -B build/rob-native && cmake --build build/rob-native --target payload_bench
//   build/rob-native/bench/payload_bench

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/writer.h"

namespace {

using namespace kestrel;

std::filesystem::path BenchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kestrel-bench-" + std::to_string(std::random_device{}()) + name);
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

// A file that exists for the whole run and is removed at exit.
struct BenchInput {
    std::filesystem::path path;
    explicit BenchInput(std::string name) : path(BenchFile(name)) {}
    ~BenchInput() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

std::vector<uint8_t> Bytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A large show: 10,000 items with small stored members, 100 masks, 200
// melodies, a few strings.
const BenchInput& LargeShowFile() {
    static const BenchInput input = [] {
        BenchInput made("-show.scr");
        PayloadContent content;
        content.strings.SaverName = "Benchmark show";
        content.strings.TextTable = std::string(4000, 'T');
        for (int i = 0; i < 10000; ++i) {
            PayloadEntry<ItemRecord> item;
            item.record.Ext = i % 3 == 0 ? ".GIF" : ".JPG";
            item.record.Caption = "Item " + std::to_string(i);
            item.member = StoreMember(Bytes(64, static_cast<uint32_t>(i)));
            content.items.push_back(std::move(item));
        }
        for (int i = 0; i < 100; ++i) {
            PayloadEntry<MaskRecord> mask;
            mask.member = StoreMember(Bytes(64, static_cast<uint32_t>(i)));
            content.masks.push_back(std::move(mask));
        }
        for (int i = 0; i < 200; ++i) {
            PayloadEntry<MelodyRecord> melody;
            melody.record.Ext = ".MP3";
            melody.member = StoreMember(Bytes(64, static_cast<uint32_t>(i)));
            content.melodies.push_back(std::move(melody));
        }
        std::vector<uint8_t> file(4096, 0x90);  // the runtime in front
        auto payload = BuildPayload(content);
        file.insert(file.end(), payload.begin(), payload.end());
        WriteFile(made.path, file);
        return made;
    }();
    return input;
}

void BM_ReadPayload10000Items(benchmark::State& state) {
    const auto& file = LargeShowFile();
    for (auto _ : state) {
        Payload payload = ReadPayload(file.path);
        benchmark::DoNotOptimize(payload.items.data());
    }
    state.counters["items"] = 10000;
}
BENCHMARK(BM_ReadPayload10000Items)->Unit(benchmark::kMillisecond);

// 20 MiB of 32-bit pixels that compress like a photograph more than like a
// drawing: smooth gradients, a few flat shapes, and noise in the low bits.
std::vector<uint8_t> PictureLikePixels() {
    constexpr int kWidth = 2560, kHeight = 2048;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    std::mt19937 random(42);
    size_t at = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool inShape = ((x / 320 + y / 256) % 5 == 0);
            uint32_t noise = random();
            auto channel = [&](int base, int shift) {
                int value = inShape ? base : base + static_cast<int>((noise >> shift) & 7) - 3;
                return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            };
            pixels[at++] = channel((x * 255) / kWidth, 0);
            pixels[at++] = channel((y * 255) / kHeight, 3);
            pixels[at++] = channel(((x + y) * 127) / (kWidth + kHeight) + 64, 6);
            pixels[at++] = 0xFF;
        }
    }
    return pixels;
}

struct CompressedMember {
    BenchInput source{"-member.scr"};
    BenchInput dest{"-member.out"};
    std::vector<uint8_t> packed;
    int64_t position = 0;
    int64_t size = 0;
};

const CompressedMember& BigMember() {
    static const CompressedMember member = [] {
        CompressedMember made;
        std::vector<uint8_t> pixels = PictureLikePixels();
        PackedMember packed = CompressMember(pixels);  // as the writer stores pictures
        made.packed = packed.bytes;
        made.size = packed.fileSize;
        std::vector<uint8_t> file(4096, 0x90);
        made.position = static_cast<int64_t>(file.size());
        file.insert(file.end(), packed.bytes.begin(), packed.bytes.end());
        WriteFile(made.source.path, file);
        return made;
    }();
    return member;
}

void BM_ExtractMember20MiB(benchmark::State& state) {
    const auto& member = BigMember();
    for (auto _ : state) {
        ExtractMember(member.source.path, member.dest.path, true, member.position,
                      static_cast<int64_t>(member.packed.size()), member.size);
    }
    std::error_code error;
    if (std::filesystem::file_size(member.dest.path, error) != static_cast<uintmax_t>(member.size))
        state.SkipWithError("the extracted file has the wrong size");
    state.SetBytesProcessed(state.iterations() * member.size);
    state.counters["ratio"] = static_cast<double>(member.packed.size()) / static_cast<double>(member.size);
}
BENCHMARK(BM_ExtractMember20MiB)->Unit(benchmark::kMillisecond);

void BM_UncompressInMemory20MiB(benchmark::State& state) {
    const auto& member = BigMember();
    std::vector<uint8_t> out(static_cast<size_t>(member.size));
    for (auto _ : state) {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, member.packed.data(), member.packed.size()) != Z_OK) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * member.size);
}
BENCHMARK(BM_UncompressInMemory20MiB)->Unit(benchmark::kMillisecond);

}  // namespace
