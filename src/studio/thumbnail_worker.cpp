/*
 * Runs one background thread that turns queued file paths into thumbnails. For each request it
 * looks up the file version's key in `made_`, reusing the image the window already made, or else
 * decodes and shrinks the picture. Results gather in `outbox_` under `outboxMutex_`, and only one
 * message is posted until take() empties it. Results whose request generation no longer matches
 * the queue's are dropped.
 */
#include "studio/thumbnail_worker.h"

#include "payload/media_kinds.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/com_ptr.h"

namespace kestrel::studio {

// `thread_` is declared last, so it starts only after every member run() uses is initialized.
ThumbnailWorker::ThumbnailWorker(HWND window, UINT message, PixelSize cell)
    : window_(window), message_(message), cell_(cell), thread_([this] { run(); }) {}

ThumbnailWorker::~ThumbnailWorker() {
    // stop() comes before join(), so run()'s loop can end and join() can return.
    queue_.stop();
    thread_.join();
}

void ThumbnailWorker::request(std::filesystem::path path) { queue_.push(std::move(path)); }

void ThumbnailWorker::remember(const authoring::ThumbnailKey& key, int image) {
    std::lock_guard lock(outboxMutex_);
    made_[key] = image;
}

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
        Thumbnail thumbnail{request->path, authoring::ThumbnailKey::Of(request->path), std::nullopt, {}};
        if (thumbnail.key) {
            std::unique_lock lock(outboxMutex_);
            if (auto made = made_.find(*thumbnail.key); made != made_.end()) thumbnail.image = made->second;
            // The lock is released before the slow decode, so take() and remember() on the
            // window's thread are not held up.
            lock.unlock();
            if (!thumbnail.image) thumbnail.picture = read(request->path);
        }
        std::lock_guard lock(outboxMutex_);
        // A thumbnail of a project since closed is dropped.
        if (request->generation != queue_.generation()) continue;
        outbox_.push_back(std::move(thumbnail));
        // `told_` is set only when the post succeeds, so a failed post is tried again with the
        // next thumbnail.
        if (!told_) told_ = PostMessageW(window_, message_, 0, 0) != 0;
    }
}

Bitmap32 ThumbnailWorker::read(const std::filesystem::path& path) const {
    if (MediaKindOfExtension(path.extension().string()) != MediaKind::Picture) return {};
    try {
        const PixelSize cell = cell_;
        // The loader passes the full size, and the lambda returns the size the picture fills
        // within the cell, so the decoder scales as it decodes.
        const Picture picture = win32::WicPictureLoader().loadScaled(path, [cell](PixelSize full) {
            const Rect place = authoring::ThumbnailPlace(full, cell);
            return PixelSize{place.width(), place.height()};
        });
        return authoring::MakeThumbnail(picture.bitmap, cell_);
    } catch (const std::exception&) {
        // The list shows no thumbnail; the build names the fault.
        return {};
    }
}

}  // namespace kestrel::studio
