#include "studio/thumbnail_worker.h"

#include "payload/media_kinds.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::studio {

ThumbnailWorker::ThumbnailWorker(HWND window, UINT message, PixelSize cell)
    : window_(window), message_(message), cell_(cell), thread_([this] { run(); }) {}

ThumbnailWorker::~ThumbnailWorker() {
    queue_.stop();
    thread_.join();
}

void ThumbnailWorker::request(authoring::ThumbnailKey key) { queue_.push(std::move(key)); }

void ThumbnailWorker::clear() {
    std::lock_guard lock(outboxMutex_);
    queue_.clear();
    outbox_.clear();
}

std::vector<Thumbnail> ThumbnailWorker::take() {
    std::lock_guard lock(outboxMutex_);
    told_ = false;
    return std::exchange(outbox_, {});
}

void ThumbnailWorker::run() {
    // WIC's objects are free-threaded: the multithreaded apartment needs no
    // window on this thread.
    win32::ComScope com(COINIT_MULTITHREADED);
    // The window's own thread comes first on a busy machine.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    while (auto request = queue_.take()) {
        Thumbnail thumbnail = read(request->key);
        std::lock_guard lock(outboxMutex_);
        // A thumbnail of a project since closed is dropped.
        if (request->generation != queue_.generation()) continue;
        outbox_.push_back(std::move(thumbnail));
        if (!told_) told_ = PostMessageW(window_, message_, 0, 0) != 0;
    }
}

Thumbnail ThumbnailWorker::read(const authoring::ThumbnailKey& key) const {
    Thumbnail thumbnail{key, {}};
    const std::string extension = key.path.extension().string();
    if (MediaKindOfExtension(extension) != MediaKind::Picture) return thumbnail;
    try {
        const PixelSize cell = cell_;
        const Picture picture = win32::WicPictureLoader().loadScaled(key.path, [cell](PixelSize full) {
            const Rect place = authoring::ThumbnailPlace(full, cell);
            return PixelSize{place.width(), place.height()};
        });
        thumbnail.picture = authoring::MakeThumbnail(picture.bitmap, cell_);
    } catch (const std::exception&) {
        // The list shows no thumbnail; the build names the fault.
    }
    return thumbnail;
}

}  // namespace kestrel::studio
