/*
 * Runs one item's read, decode and ready-making on a worker thread while the show goes on. The
 * public start builds the member reader and the sizing from the item record and then launches the
 * worker. The worker and the prefetch share a Work record guarded by its mutex, and decoding,
 * frameReady and takeReady only look at or take its result, never waiting for a running worker.
 */
#include "show/next_picture.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include "display/placement.h"
#include "payload/extract.h"
#include "payload/temp_files.h"
#include "show/item_loader.h"

namespace kestrel {

struct NextPicturePrefetch::Work {
    std::mutex mutex;
    bool done = false;
    // Set once done, when the picture could be read, decoded and made ready.
    std::optional<ReadyPicture> ready;
};

void NextPicturePrefetch::start(const MemberFiles& files, ReadyPicturePlan plan, Decoder decode) {
    drop();
    const ItemRecord& item = plan.key.item;
    const std::optional<std::string> name = ItemFileName(item.Ext);
    if (!name) return;
    const int mode = ItemSizeMode(item, plan.key.header.Stretch);
    // Captures the mode and frame size by value, for the decoder to call on the worker with the
    // picture's full size.
    WantedPictureSize placeSize = [mode, frame = plan.key.frameSize](PixelSize fullSize) {
        return PictureRectSize(mode, frame.width, frame.height, fullSize.width, fullSize.height);
    };
    // Everything the reader needs is copied in, since it runs on the worker after this call
    // returns; the position is the payload start plus the item's offset.
    MemberReader read = [source = files.sourcePath, compressed = item.compressed(),
                         position = PayloadStart(plan.key.header, files.fileSize) + item.Offset,
                         packedSize = item.PackedSize,
                         size = item.Size] { return ReadMember(source, compressed, position, packedSize, size); };
    start(*name, std::move(read), std::move(placeSize), std::move(decode), std::move(plan));
}

void NextPicturePrefetch::start(std::filesystem::path name, MemberReader read, WantedPictureSize wanted, Decoder decode,
                                ReadyPicturePlan plan) {
    drop();
    // Read before the plan is moved into the worker.
    const int item = plan.key.index;
    auto work = std::make_shared<Work>();
    try {
        worker_ = std::thread([work, name = std::move(name), read = std::move(read), wanted = std::move(wanted),
                               decode = std::move(decode), plan = std::move(plan)]() mutable {
            std::optional<ReadyPicture> ready;
            try {
                std::optional<Picture> picture;
                if (std::optional<std::vector<uint8_t>> bytes = read()) picture = decode(name, *bytes, wanted);
                if (picture) ready = MakeReadyPicture(std::move(*picture), std::move(plan));
            } catch (const std::exception&) {
                // Any exception from read, decode or MakeReadyPicture leaves ready empty, so
                // takeReady hands back nothing and the item loads as usual.
                ready.reset();
            }
            std::lock_guard lock(work->mutex);
            work->ready = std::move(ready);
            work->done = true;
        });
    } catch (const std::system_error&) {
        // work_ stays empty and item_ stays -1, as drop left them, so nothing counts as
        // prefetched.
        return;
    }
    work_ = std::move(work);
    item_ = item;
}

bool NextPicturePrefetch::decoding(int item) const {
    if (!work_ || item != item_) return false;
    std::lock_guard lock(work_->mutex);
    return !work_->done;
}

bool NextPicturePrefetch::frameReady(int item) const {
    if (!work_ || item != item_) return false;
    std::lock_guard lock(work_->mutex);
    return work_->done && work_->ready && work_->ready->frame;
}

void NextPicturePrefetch::drop() {
    if (worker_.joinable()) {
        bool done;
        {
            // work_ is set whenever worker_ is joinable, because both are set together after a
            // successful start.
            std::lock_guard lock(work_->mutex);
            done = work_->done;
        }
        // A finished worker has only its return left; one still decoding
        // would hold the main thread for as long as its decoder takes.
        if (done)
            worker_.join();
        else
            worker_.detach();
    }
    work_.reset();
    item_ = -1;
}

std::optional<ReadyPicture> NextPicturePrefetch::takeReady(int item) {
    if (!work_ || item != item_) return std::nullopt;
    std::optional<ReadyPicture> ready;
    {
        std::lock_guard lock(work_->mutex);
        if (!work_->done) return std::nullopt;
        // Moving the picture out and then dropping hands it over once; a later call finds item_ at
        // -1.
        ready = std::move(work_->ready);
    }
    drop();
    return ready;
}

}  // namespace kestrel
