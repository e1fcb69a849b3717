#pragma once
// The next picture of a running show, decoded on a worker thread while the
// current item is on screen, so that the slide timer's tick does not wait
// for the decoder.
//
// The show loads the item as always; a PrefetchingPictureLoader in front of
// its loader hands this picture over when the extracted file has the
// member's name and exactly the bytes that were decoded. Anything else (the
// order changed, the decode failed, a different file) loads as usual.
//
// The worker works from memory: it reads the member's bytes from the program
// file and decodes them, and never writes a file. Its state is shared with
// it, so dropping the prefetch never waits for a decode in progress: a
// worker still decoding is let go and ends by itself (or with the process);
// a finished one is joined.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/picture_loader.h"
#include "show/first_picture.h"

namespace kestrel {

class NextPicturePrefetch final : public PictureHandOver {
public:
    // The member's bytes as the show would extract them; nothing when they
    // cannot be read. Runs on the worker.
    using MemberReader = std::function<std::optional<std::vector<uint8_t>>()>;
    // Decodes a file's bytes as the loader would read a file of that name;
    // runs on the worker and may outlive the prefetch, so it owns what it uses.
    using Decoder = FirstPicturePrefetch::Decoder;

    NextPicturePrefetch() = default;
    // Lets a decoding worker go; joins a finished one.
    ~NextPicturePrefetch() { drop(); }
    NextPicturePrefetch(const NextPicturePrefetch&) = delete;
    NextPicturePrefetch& operator=(const NextPicturePrefetch&) = delete;

    // Drops what was held and starts decoding item `item`, whose member file
    // is called `name`, read only as large as `wanted` needs. A worker that
    // cannot be started prefetches nothing.
    void start(int item, std::filesystem::path name, MemberReader read, WantedPictureSize wanted, Decoder decode);

    // The item being prefetched or held; -1 when none.
    int item() const { return item_; }
    // Whether the worker is still reading or decoding item `item`.
    bool decoding(int item) const;
    // Forgets the prefetch without waiting for its worker.
    void drop();

    // The decoded picture, handed over once: only when the decode is done,
    // succeeded, and the file at `path` has the member's name and bytes.
    // Never waits for the worker.
    std::optional<Picture> take(const std::filesystem::path& path) override;

private:
    // What the worker shares with the prefetch; the worker's own reference
    // keeps it alive when the prefetch has let the worker go.
    struct Work;

    std::shared_ptr<Work> work_;
    std::thread worker_;
    int item_ = -1;
    std::filesystem::path name_;
};

}  // namespace kestrel
