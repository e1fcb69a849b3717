// Writes the seed corpus of payload_fuzz into the folder given on the command
// line: the sample runtime file, its payload alone, and a payload with every
// table empty. Starting from valid files lets the fuzzer reach the tables and
// the members at once instead of guessing the magic first.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/payload_probe.h"
#include "fuzz/payload_sample.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: payload_fuzz_seeds FOLDER\nWrites seed runtime files for payload_fuzz.\n");
        return argc == 2 ? 0 : 2;
    }
    using namespace kestrel;
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    PayloadContent empty;
    empty.strings.SaverName = "Empty";
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> seeds = {
        {"sample.scr", testing::SampleRuntimeFile()},
        {"payload-only.scr", BuildPayload(testing::SamplePayloadContent())},
        {"empty-tables.scr", BuildPayload(empty)},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!testing::WriteWholeFile(folder / name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    std::printf("wrote %zu seed files to %s\n", seeds.size(), folder.c_str());
    return 0;
}
