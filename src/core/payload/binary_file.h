#pragma once
// Files as raw bytes, over the C runtime so that core needs no OS headers.
// A file opened for reading lets other readers open it too and keeps
// writers out (on Windows; POSIX has no share modes).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace kestrel {

class InputFile {
public:
    // Opens `path` for reading; check isOpen().
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // The size of the file when it was opened.
    int64_t size() const { return size_; }
    // Moves to `position`; false (and no move) outside 0..size().
    bool seek(int64_t position);
    // Reads up to `count` bytes; returns how many were read.
    size_t read(void* buffer, size_t count);
    // Reads exactly `count` bytes; false on a short read.
    bool readExact(void* buffer, size_t count) { return read(buffer, count) == count; }

private:
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
};

class OutputFile {
public:
    // Creates `path`, replacing any file of that name; check isOpen().
    explicit OutputFile(const std::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    bool write(const void* data, size_t count);
    // Flushes and closes; false when any write or the close failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace kestrel
