#pragma once
// Kestrel Studio's thumbnails, the parts that need no window: which file
// version a thumbnail was made from (so that a picture changed on disk is
// read again), where a picture sits in its thumbnail cell, and the queue the
// worker thread takes pictures to read from. The decoding itself is the
// studio's (WIC).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"

namespace kestrel::authoring {

// A file as it stands: its path, size and last write time. Two keys are
// equal only when the file has not changed between them (as far as the file
// system tells).
struct ThumbnailKey {
    std::filesystem::path path;
    uintmax_t fileSize = 0;
    int64_t writeTime = 0;  // the file system's own ticks

    // The key of the file as it stands now; nothing when it cannot be read.
    static std::optional<ThumbnailKey> Of(const std::filesystem::path& path);
    auto operator<=>(const ThumbnailKey&) const = default;
    bool operator==(const ThumbnailKey&) const = default;
};

// The place of a picture of `picture` size in a `cell`: as large as fits
// with its proportions kept, centred, never less than one pixel a side.
Rect ThumbnailPlace(PixelSize picture, PixelSize cell);

// `picture` drawn (filtered) into its place in a transparent cell.
Bitmap32 MakeThumbnail(const Bitmap32& picture, PixelSize cell);

// What the worker reads next: requests are served first in, first out; a
// new generation (a new project, a closed window) drops what is still
// waiting, and stop() wakes the worker for good.
struct ThumbnailRequest {
    std::filesystem::path path;
    uint64_t generation = 0;
};

class ThumbnailQueue {
public:
    void push(std::filesystem::path path);
    // Drops the waiting requests; requests taken before belong to an older
    // generation from now on. Returns the new generation.
    uint64_t clear();
    // Waits for a request; nothing once stop() was called.
    std::optional<ThumbnailRequest> take();
    void stop();
    // While paused (the studio builds), take() hands out nothing and the
    // requests wait; stop() still ends a waiting take().
    void setPaused(bool paused);
    uint64_t generation() const;
    size_t waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::filesystem::path> waiting_;
    uint64_t generation_ = 0;
    bool stopped_ = false;
    bool paused_ = false;
};

// The thumbnails made so far, by file version: an index into the list's
// image list.
using ThumbnailCache = std::map<ThumbnailKey, int>;

}  // namespace kestrel::authoring
