/*
 * Builds file-version keys for thumbnails, fits a picture into its cell, and runs the locked
 * request queue a worker thread draws from. ThumbnailPlace picks the rectangle, and MakeThumbnail
 * scales the picture into it. push, clear, stop and setPaused each change the shared state under
 * the mutex and then wake waiters, so take() checks its condition again. Each request carries the
 * generation current when it was taken, so a caller can compare it with generation() and drop
 * results made before a clear().
 */
#include "studio_thumbnails.h"

#include <algorithm>

#include "gfx/bilinear.h"

namespace kestrel::authoring {

std::optional<ThumbnailKey> ThumbnailKey::Of(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return ThumbnailKey{path, size, static_cast<int64_t>(time.time_since_epoch().count())};
}

Rect ThumbnailPlace(PixelSize picture, PixelSize cell) {
    if (picture.width <= 0 || picture.height <= 0 || cell.width <= 0 || cell.height <= 0) return {};
    // Width-bound when the picture is wider than the cell, proportionally.
    int width = cell.width, height = cell.height;
    // Compares the two aspect ratios by cross-multiplying, in 64 bits so that large sizes cannot
    // overflow. For a 400x200 picture in a 100x100 cell, 40000 >= 20000, so the width bounds it:
    // height = 200*100/400 = 50, top = 25, giving {0, 25, 100, 75}.
    if (static_cast<int64_t>(picture.width) * cell.height >= static_cast<int64_t>(picture.height) * cell.width)
        height = static_cast<int>(static_cast<int64_t>(picture.height) * cell.width / picture.width);
    else
        width = static_cast<int>(static_cast<int64_t>(picture.width) * cell.height / picture.height);
    // Integer division can round a thin side down to 0: a 1000x1 picture in a 100x100 cell gives
    // height 0, which becomes 1 here.
    width = std::clamp(width, 1, cell.width);
    height = std::clamp(height, 1, cell.height);
    const int left = (cell.width - width) / 2, top = (cell.height - height) / 2;
    return Rect{left, top, left + width, top + height};
}

Bitmap32 MakeThumbnail(const Bitmap32& picture, PixelSize cell) {
    Bitmap32 thumbnail(cell.width, cell.height);
    const Rect place = ThumbnailPlace({picture.width(), picture.height()}, cell);
    if (!place.isEmpty()) DrawBilinear(thumbnail, place, picture, DrawMode::kOpaque);
    return thumbnail;
}

void ThumbnailQueue::push(std::filesystem::path path) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(path));
    }
    // Notifying after the lock is released means the woken worker does not block on the mutex
    // straight away.
    wake_.notify_one();
}

uint64_t ThumbnailQueue::clear() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    // Pre-increment, so the caller gets the generation that later takes will carry.
    return ++generation_;
}

std::optional<ThumbnailRequest> ThumbnailQueue::take() {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups. Being stopped ends the wait even while
    // paused, and a paused queue keeps its requests waiting.
    wake_.wait(lock, [this] { return stopped_ || (!paused_ && !waiting_.empty()); });
    if (stopped_) return std::nullopt;
    ThumbnailRequest request{std::move(waiting_.front()), generation_};
    waiting_.pop_front();
    return request;
}

void ThumbnailQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
}

void ThumbnailQueue::setPaused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    wake_.notify_all();
}

uint64_t ThumbnailQueue::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

size_t ThumbnailQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace kestrel::authoring
