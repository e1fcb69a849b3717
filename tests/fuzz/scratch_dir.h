#pragma once
// A scratch folder for the fuzz targets and the mutation tests.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kestrel::testing {

// A folder for mutants, extracted members and the files a manifest names,
// in memory (/dev/shm) where the system has one: a run writes hundreds of
// thousands of small files. Removed with its content when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) {
        std::filesystem::path base = "/dev/shm";
        std::error_code error;
        if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base / (prefix + "-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_, error)) return;
        }
        throw std::runtime_error("cannot create a scratch folder under " + base.string());
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kestrel::testing
