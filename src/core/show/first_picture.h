#pragma once
// The first picture of a full-screen show, decoded on a thread of its own
// while the program makes its windows and reads its show, so that the show's
// start does not wait for the decoder.
//
// The show itself is unchanged: it extracts its first item and asks its
// picture loader for it as always. The loader in front of the platform's
// (PrefetchingPictureLoader) hands over the early picture when the file it
// is asked for has the predicted name and exactly the bytes that were
// decoded; any other file, or a prediction that came to nothing, loads as
// usual. A wrong guess costs the other thread's work, never a wrong picture.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/key_value_store.h"
#include "platform/picture_loader.h"

namespace kestrel {

// A member as the show will extract it: its file's name in the temporary
// folder and its bytes.
struct EarlyMember {
    std::filesystem::path name;
    std::vector<uint8_t> bytes;
};

// The first item's member; with the header (the stored settings over the
// payload's), the item and the show's logo, when it has one that could be
// read, for the first frame.
struct EarlyPictureFile {
    EarlyMember member;
    PayloadHeader header;
    ItemRecord item;
    std::optional<EarlyMember> logo;
};

// The picture a show of `programFile` puts on screen first, when that can be
// known before the show starts: item 0, when the order (with the stored
// settings over the payload's defaults) is sequential or shows item 0 once
// at the start, and that item is a picture.
// Nothing otherwise, and nothing when the payload cannot be read: the show
// finds and reports that itself.
std::optional<EarlyPictureFile> ReadFirstPictureFile(const std::filesystem::path& programFile, KeyValueStore& store);

// Whether the file at `path` holds exactly `expected`: a member extracted
// from the bytes that were decoded ahead.
bool FileHoldsBytes(const std::filesystem::path& path, std::span<const uint8_t> expected);

// A picture decoded ahead of its load, handed over to the load that asks
// for the very file it was decoded from.
class PictureHandOver {
public:
    virtual ~PictureHandOver() = default;
    // The picture decoded from the file at `path`, handed over once; nothing
    // for any other file or when there is none.
    virtual std::optional<Picture> take(const std::filesystem::path& path) = 0;
};

class FirstPicturePrefetch final : public PictureHandOver {
public:
    // What to decode; run on the thread. Nothing means there is nothing to do.
    using Predictor = std::function<std::optional<EarlyPictureFile>()>;
    // Decodes a file's bytes as the loader would read a file of that name,
    // at a reduced scale covering `wanted` where it can (loadScaled); an
    // empty `wanted` asks for the whole picture.
    using Decoder = std::function<Picture(const std::filesystem::path& name, std::span<const uint8_t> bytes,
                                          const WantedPictureSize& wanted)>;
    // The size of the frame the first picture will be shown on, to read it
    // only as large as its place there; nothing reads it whole.
    using FrameSize = std::function<std::optional<PixelSize>()>;
    // The show's first frame, made from the predicted file, its decoded
    // picture and its decoded logo (null when there is none or it failed);
    // nothing when it cannot be made ahead.
    using Composer = std::function<std::optional<Bitmap32>(const EarlyPictureFile& file, const Picture& picture,
                                                           const Picture* logo)>;

    // Starts the thread. A thread that cannot be started prefetches nothing.
    // With a composer the thread also makes the first frame once the picture
    // is decoded, so that it is ready when the first window is. With a frame
    // size a still picture is read only as large as its place on the frame.
    FirstPicturePrefetch(Predictor predict, Decoder decode, Composer compose = {}, FrameSize frameSize = {});
    // Waits for the thread.
    ~FirstPicturePrefetch();
    FirstPicturePrefetch(const FirstPicturePrefetch&) = delete;
    FirstPicturePrefetch& operator=(const FirstPicturePrefetch&) = delete;

    // The picture decoded from the file at `path`, handed over once: only
    // when its name is the predicted one and its bytes are exactly the ones
    // decoded. Waits while the thread reads the payload and, when the file
    // is the one, while it decodes. Nothing for any other file, after the
    // hand-over, or when the decode failed (the caller's own load then
    // reports the failure).
    std::optional<Picture> take(const std::filesystem::path& path) override;

    // The predicted file, once the thread has read the payload; nothing when
    // there is no prediction. Waits for the prediction, not for the decode.
    // Valid until take hands the picture over.
    const EarlyPictureFile* prediction();
    // The first frame, handed over once: waits for the thread, and is
    // nothing without a composer, when the decode failed or when the
    // composer made none.
    std::optional<Bitmap32> takeFrame();
    // Whether the thread is done: takeFrame then answers without waiting.
    bool finished() const;

private:
    enum class State { Predicting, Decoding, Ready, Spent };
    void run(const Predictor& predict, const Decoder& decode, const Composer& compose, const FrameSize& frameSize);
    void finish(State state);
    // The thread has nothing more to decode. Called with the lock held.
    bool decodeOver() const { return state_ == State::Ready || state_ == State::Spent; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Predicting;
    std::optional<EarlyPictureFile> file_;
    Picture picture_;                // decoded from file_ once the state is Ready
    std::optional<Bitmap32> frame_;  // composed from it, likewise
    std::thread thread_;
};

// A picture loader that takes the picture decoded ahead when it is the one
// asked for and was read large enough for the load (whole for load; whole, or
// at least covering the wanted size, for loadScaled), and asks `inner` for
// everything else.
class PrefetchingPictureLoader final : public PictureLoader {
public:
    PrefetchingPictureLoader(PictureLoader& inner, PictureHandOver* prefetch) : inner_(inner), prefetch_(prefetch) {}
    Picture load(const std::filesystem::path& path) override;
    Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) override;

private:
    PictureLoader& inner_;
    PictureHandOver* prefetch_;
};

}  // namespace kestrel
