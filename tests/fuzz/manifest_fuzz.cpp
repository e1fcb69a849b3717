// libFuzzer target for kestrel-pack's manifest reader (pack/manifest.h).
// The text is read against a scratch folder holding every file the seed
// manifests name, so that the readers past the file checks are reached.
// The reader may only give a plan or raise InputError, whose every message
// has text.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target manifest_fuzz
//   mkdir -p build/fuzz/corpus/manifest && cp tests/fuzz/seeds/manifest/* build/fuzz/corpus/manifest
//   build/fuzz/tests/fuzz/manifest_fuzz -max_total_time=60 -max_len=8192 build/fuzz/corpus/manifest

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_fault.h"
#include "fuzz/scratch_dir.h"
#include "manifest.h"

namespace {

// The files the seed manifests name, made once in the scratch folder.
const std::filesystem::path& ShowFolder() {
    static const kestrel::testing::ScratchDir scratch("kestrel-manifest-fuzz");
    static const bool made = [] {
        const char* files[] = {"texts.txt",        "back/texture.jpg", "logo.png",         "preview.bmp",
                               "banner.bmp",       "thanks.png",       "masks/oval.png",   "sounds/bell.wav",
                               "music/night.mp3",  "photos/title.jpg", "photos/boats.jpg", "photos/harbour.png",
                               "movies/waves.avi", "intro.swf",        "Flash.ocx"};
        for (const char* name : files) {
            const std::filesystem::path path = scratch.path() / name;
            std::filesystem::create_directories(path.parent_path());
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (!file) kestrel::testing::FuzzFault("cannot write " + path.string());
            std::fputs("Harbour Lights\n", file);
            std::fclose(file);
        }
        return true;
    }();
    (void)made;
    return scratch.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kestrel::testing::FuzzFault;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        kestrel::authoring::ParseManifest(text, ShowFolder(), "show.toml");
    } catch (const kestrel::authoring::InputError& error) {
        if (error.messages().empty()) FuzzFault("InputError without a message");
        for (const std::string& message : error.messages())
            if (message.empty()) FuzzFault("InputError with an empty message");
    } catch (const std::exception& error) {
        FuzzFault(std::string("ParseManifest threw something other than InputError: ") + error.what());
    }
    return 0;
}
