#pragma once
// The next picture of a running show, made ready on a worker thread while
// the current item is on screen, so that the slide timer's tick does not
// wait for the decoder or the composition.
//
// The worker reads the member's bytes from the program file, decodes them
// only as large as the picture's place needs and makes the ready picture
// (MakeReadyPicture: the picture with its flags and, where the plan says so,
// the whole frame). It works from memory and never writes a file. The item
// loader takes the result for its item (ReadyPictureSource); anything else
// (the order changed, the decode failed, the settings changed) loads as
// usual.
//
// At most one picture is prefetched or held at a time. The worker's state
// is shared with it, so dropping the prefetch never waits for a decode in
// progress: a worker still decoding is let go and ends by itself (or with
// the process); a finished one is joined.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "display/overlays.h"
#include "platform/picture_loader.h"
#include "show/first_picture.h"
#include "show/ready_picture.h"

namespace kestrel {

class NextPicturePrefetch final : public ReadyPictureSource {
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

    // Drops what was held and starts making item `plan.key.index` ready from
    // its member in the program file `files` names: read only as large as its
    // place on the frame needs, as the item loader asks, and made ready by
    // `plan`. An item whose extension makes no file name, or a worker that
    // cannot be started, prefetches nothing.
    void start(const MemberFiles& files, ReadyPicturePlan plan, Decoder decode);

    // The item being prefetched or held; -1 when none.
    int item() const { return item_; }
    // Whether the worker is still reading, decoding or composing item `item`.
    bool decoding(int item) const;
    // Whether item `item` is ready with its frame composed.
    bool frameReady(int item) const;
    // Forgets the prefetch without waiting for its worker.
    void drop();

    // The ready picture, handed over once: only when the worker is done and
    // succeeded. Never waits for the worker.
    std::optional<ReadyPicture> takeReady(int item) override;

private:
    void start(std::filesystem::path name, MemberReader read, WantedPictureSize wanted, Decoder decode,
               ReadyPicturePlan plan);

    // What the worker shares with the prefetch; the worker's own reference
    // keeps it alive when the prefetch has let the worker go.
    struct Work;

    std::shared_ptr<Work> work_;
    std::thread worker_;
    int item_ = -1;
};

}  // namespace kestrel
