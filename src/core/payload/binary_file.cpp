/*
 * Wraps C stdio handles for the payload reader and writer, with platform helpers that open, seek
 * and tell using 64-bit offsets. InputFile records the file's size once at open and refuses seeks
 * beyond it. OutputFile keeps a failure flag that stays set once any write fails, and later writes
 * and the final close report it.
 */
#include "payload/binary_file.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace kestrel {
namespace {

std::FILE* OpenShared(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
    // _SH_DENYWR lets other readers open the file but refuses writers while it stays open.
    return _wfsopen(path.c_str(), forWriting ? L"wb" : L"rb", _SH_DENYWR);
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

bool SeekTo(std::FILE* file, int64_t position, int origin) {
#ifdef _WIN32
    return _fseeki64(file, position, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(position), origin) == 0;
#endif
}

int64_t Tell(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<int64_t>(ftello(file));
#endif
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : file_(OpenShared(path, false)) {
    if (!file_) return;
    // Measures the size by seeking to the end and back again; any failure closes the file, so
    // isOpen() reports false and size() reports 0.
    if (!SeekTo(file_, 0, SEEK_END) || (size_ = Tell(file_)) < 0 || !SeekTo(file_, 0, SEEK_SET)) {
        std::fclose(file_);
        file_ = nullptr;
        size_ = 0;
    }
}

InputFile::~InputFile() {
    if (file_) std::fclose(file_);
}

bool InputFile::seek(int64_t position) {
    if (!file_ || position < 0 || position > size_) return false;
    return SeekTo(file_, position, SEEK_SET);
}

size_t InputFile::read(void* buffer, size_t count) {
    if (!file_ || count == 0) return 0;
    return std::fread(buffer, 1, count, file_);
}

OutputFile::OutputFile(const std::filesystem::path& path) : file_(OpenShared(path, true)) {}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(const void* data, size_t count) {
    if (!file_) return false;
    if (count != 0 && std::fwrite(data, 1, count, file_) != count) failed_ = true;
    return !failed_;
}

bool OutputFile::close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace kestrel
