/*
 * Lets a caller replace a file whole or not at all. The constructor picks an unused temporary name
 * beside the target and opens it; the caller writes through stream() and then calls commit(),
 * which renames the temporary over the target. The destructor deletes the temporary whenever
 * commit() did not finish.
 */
#include "file_replacement.h"

#include <random>
#include <stdexcept>
#include <string>

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

fs::path TemporaryNameBeside(const fs::path& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    // Tries up to 100 names of the form "target.tmpN" with N below 1,000,000. A name whose
    // existence cannot be checked counts as free, because fs::exists returns false on error.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(random() % 1000000);
        std::error_code error;
        if (!fs::exists(candidate, error)) return candidate;
    }
    throw std::runtime_error("cannot find a free temporary name beside " + target.string());
}

}  // namespace

FileReplacement::FileReplacement(fs::path target)
    : target_(std::move(target)), temporary_(TemporaryNameBeside(target_)) {
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) throw std::runtime_error("cannot create " + temporary_.string());
}

FileReplacement::~FileReplacement() {
    // After a successful commit the temporary no longer exists under its name, so there is nothing
    // to remove.
    if (committed_) return;
    if (out_.is_open()) out_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void FileReplacement::commit() {
    out_.close();
    // Closing flushes the stream. A failed flush, or any earlier failed write still in the stream
    // state, shows here as a failed stream.
    if (!out_) throw std::runtime_error("cannot write " + temporary_.string() + " (disk full?)");
    std::error_code error;
    // On failure committed_ stays false, so the destructor still deletes the temporary and the
    // target is left as it was.
    fs::rename(temporary_, target_, error);
    if (error) throw std::runtime_error("cannot replace " + target_.string() + ": " + error.message());
    committed_ = true;
}

}  // namespace kestrel::authoring
