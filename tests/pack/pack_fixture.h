#pragma once
// A scratch folder per test with helpers to write small media files and run
// kestrel-pack's build command on a manifest text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "picture_inspector.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;

// Takes every file as a picture: for tests about everything but the
// pictures' content, whose members are tagged filler bytes.
class AcceptingInspector : public PictureInspector {
public:
    void check(const std::filesystem::path&, PictureFormat) override {}
    std::vector<std::string> convertible() const override { return {}; }
    ConvertedPicture convert(const std::filesystem::path&) override { return {}; }
};

class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrel-pack-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        runtime_ = write("runtime.bin", "MZ this stands for the runtime");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Bytes that compress well, tagged so that members tell apart.
    static std::string Compressible(const std::string& tag) { return tag + std::string(2000, 'x'); }
    // Bytes that do not compress.
    static std::string Incompressible(const std::string& tag, size_t size = 500) {
        std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(tag)));
        std::string bytes = tag;
        while (bytes.size() < size) bytes += static_cast<char>(random());
        return bytes;
    }
    static std::string Bmp(const std::string& tag) { return "BM" + Compressible(tag); }

    std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    struct Result {
        int exitCode;
        std::string out;
        std::string err;
    };

    Result build(const std::string& manifestText, const std::string& output = "show.scr") {
        BuildOptions options;
        options.manifest = write("show.toml", manifestText);
        options.output = dir_ / output;
        options.runtime = runtime_;
        return run(options);
    }

    // Runs a build; pictures are not read unless `options` names an inspector.
    Result run(BuildOptions options) {
        AcceptingInspector accepting;
        if (!options.pictures) options.pictures = &accepting;
        std::ostringstream out, err;
        int code = RunBuild(options, out, err);
        return {code, out.str(), err.str()};
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
    std::filesystem::path runtime_;
};

}  // namespace kestrel::pack::testing
