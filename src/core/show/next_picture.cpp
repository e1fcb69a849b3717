#include "show/next_picture.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

namespace kestrel {

struct NextPicturePrefetch::Work {
    std::mutex mutex;
    bool done = false;
    // Set once done: the member's bytes and their picture, when both could
    // be had.
    std::vector<uint8_t> bytes;
    std::optional<Picture> picture;
};

void NextPicturePrefetch::start(int item, std::filesystem::path name, MemberReader read, WantedPictureSize wanted,
                                Decoder decode) {
    drop();
    auto work = std::make_shared<Work>();
    try {
        worker_ =
            std::thread([work, read = std::move(read), wanted = std::move(wanted), decode = std::move(decode), name] {
                std::optional<std::vector<uint8_t>> bytes;
                std::optional<Picture> picture;
                try {
                    bytes = read();
                    if (bytes) picture = decode(name, *bytes, wanted);
                } catch (const std::exception&) {
                    picture.reset();
                }
                std::lock_guard lock(work->mutex);
                if (picture) {
                    work->bytes = std::move(*bytes);
                    work->picture = std::move(picture);
                }
                work->done = true;
            });
    } catch (const std::system_error&) {
        return;
    }
    work_ = std::move(work);
    item_ = item;
    name_ = std::move(name);
}

bool NextPicturePrefetch::decoding(int item) const {
    if (!work_ || item != item_) return false;
    std::lock_guard lock(work_->mutex);
    return !work_->done;
}

void NextPicturePrefetch::drop() {
    if (worker_.joinable()) {
        bool done;
        {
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
    name_.clear();
}

std::optional<Picture> NextPicturePrefetch::take(const std::filesystem::path& path) {
    if (!work_ || path.filename() != name_) return std::nullopt;
    std::optional<Picture> picture;
    {
        std::lock_guard lock(work_->mutex);
        if (!work_->done || !work_->picture) return std::nullopt;
        // The worker is done: its bytes no longer change.
        if (!FileHoldsBytes(path, work_->bytes)) return std::nullopt;
        picture = std::move(work_->picture);
    }
    drop();
    return picture;
}

}  // namespace kestrel
