/*
 * Predicts the first picture of a show, decodes it on a thread of its own, and hands it to the
 * show's picture loader. ReadFirstPictureFile reads the payload with the stored settings applied
 * and returns the first item's bytes and its logo's bytes when item 0 surely comes first.
 * FirstPicturePrefetch runs a predictor, a decoder and an optional composer on its thread. It
 * moves through Predicting, Decoding, then Ready or Spent under one mutex, and every reader waits
 * on the condition variable for the state it needs. PrefetchingPictureLoader tries take first and
 * falls back to the inner loader when nothing comes back or the picture was read too small.
 */
#include "show/first_picture.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "display/placement.h"
#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/temp_files.h"
#include "show/item_loader.h"
#include "show/sequencing.h"
#include "show/settings.h"

namespace kestrel {

namespace {

// The logo's member as LoadLogo extracts it; nothing when there is none or
// it cannot be read.
std::optional<EarlyMember> ReadLogo(const std::filesystem::path& programFile, const PayloadFile& payload,
                                    const PayloadHeader& header) {
    // A show without a logo has no logo member to read.
    if (header.LogoPackedSize == 0) return std::nullopt;
    const std::optional<std::string> name = LogoFileName(header.LogoExt);
    if (!name) return std::nullopt;
    // The logo is read from its own section, always as a compressed member. A failed read drops
    // only the logo, never the picture.
    std::optional<std::vector<uint8_t>> bytes =
        ReadMember(programFile, true, payload.sectionStart(kLogoSection), header.LogoPackedSize, header.LogoSize);
    if (!bytes) return std::nullopt;
    return EarlyMember{*name, std::move(*bytes)};
}

// The size the show will draw the first picture at, as the item loader's showItem asks for
// it; nothing (the whole picture) for a GIF, which is never read reduced, or
// without a frame size.
WantedPictureSize PlaceSize(const EarlyPictureFile& file, const FirstPicturePrefetch::FrameSize& frameSize) {
    // An empty WantedPictureSize means the whole picture, so that is the answer without a frame
    // size and for a GIF.
    if (!frameSize || IsGifExtension(file.item.Ext)) return {};
    std::optional<PixelSize> frame;
    // A frame size that throws only costs the reduced read; the picture is then decoded whole.
    try {
        frame = frameSize();
    } catch (const std::exception&) {
        return {};
    }
    if (!frame) return {};
    const int mode = ItemSizeMode(file.item, file.header.Stretch);
    // Mode and frame are captured by value, so the size function outlives this call; the decoder
    // calls it once it knows the picture's full size.
    return [mode, frame = *frame](PixelSize fullSize) {
        return PictureRectSize(mode, frame.width, frame.height, fullSize.width, fullSize.height);
    };
}

}  // namespace

bool FileHoldsBytes(const std::filesystem::path& path, std::span<const uint8_t> expected) {
    std::error_code error;
    // Either a size error or a different length means the file cannot hold these bytes, and the
    // whole file is not read.
    if (std::filesystem::file_size(path, error) != expected.size() || error) return false;
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadPictureFile(path);
    } catch (const PictureLoadError&) {
        return false;
    }
    // The four-iterator form also fails when the file changed length between the size check and
    // the read.
    return std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end());
}

std::optional<EarlyPictureFile> ReadFirstPictureFile(const std::filesystem::path& programFile, KeyValueStore& store) {
    try {
        PayloadFile payload(programFile);
        PayloadHeader header = payload.header();
        PayloadStrings strings = payload.readStrings();
        // The stored settings overwrite the header here, so the prediction follows the order the
        // show will use.
        ReadSettings(store, header, strings);
        // Anything but a fixed item 0 at the start leaves nothing to predict.
        if (FirstItemWithoutChoice(SequenceSettings::From(header)) != 0) return std::nullopt;

        const std::vector<ItemRecord> items = payload.readItems();
        if (items.empty()) return std::nullopt;
        const ItemRecord& item = items.front();
        const std::optional<std::string> name = ItemFileName(item.Ext);
        if (!name || ItemKindOf(item.Ext) != ItemKind::Picture) return std::nullopt;
        std::optional<std::vector<uint8_t>> bytes = ReadMember(
            programFile, item.compressed(), payload.payloadStart() + item.Offset, item.PackedSize, item.Size);
        if (!bytes) return std::nullopt;
        return EarlyPictureFile{{*name, std::move(*bytes)}, header, item, ReadLogo(programFile, payload, header)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

FirstPicturePrefetch::FirstPicturePrefetch(Predictor predict, Decoder decode, Composer compose, FrameSize frameSize) {
    try {
        thread_ =
            std::thread([this, predict = std::move(predict), decode = std::move(decode), compose = std::move(compose),
                         frameSize = std::move(frameSize)] { run(predict, decode, compose, frameSize); });
    } catch (const std::system_error&) {
        // With no thread, the state is Spent at once, so every wait below returns instead of
        // blocking forever.
        state_ = State::Spent;
    }
}

FirstPicturePrefetch::~FirstPicturePrefetch() {
    // The thread uses this object's members, so it must end before they are destroyed.
    if (thread_.joinable()) thread_.join();
}

void FirstPicturePrefetch::finish(State state) {
    {
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    changed_.notify_all();
}

void FirstPicturePrefetch::run(const Predictor& predict, const Decoder& decode, const Composer& compose,
                               const FrameSize& frameSize) {
    std::optional<EarlyPictureFile> file;
    try {
        file = predict();
    } catch (const std::exception&) {
        // A predictor that throws counts as one with nothing to predict.
        file.reset();
    }
    if (!file) {
        finish(State::Spent);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        file_ = std::move(file);
        // Decoding releases the waiters in prediction and in take's first wait; file_ is not
        // written again until the decode is over.
        state_ = State::Decoding;
    }
    changed_.notify_all();

    // The bytes stay untouched until the state leaves Decoding, so the
    // decoder reads them without the lock.
    auto decodeMember = [&decode](const EarlyMember& member,
                                  const WantedPictureSize& wanted) -> std::optional<Picture> {
        try {
            return decode(member.name, member.bytes, wanted);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    std::optional<Picture> picture = decodeMember(file_->member, PlaceSize(*file_, frameSize));
    std::optional<Bitmap32> frame;
    if (picture && compose) {
        // The logo is decoded whole, with an empty wanted size.
        const std::optional<Picture> logo = file_->logo ? decodeMember(*file_->logo, {}) : std::nullopt;
        try {
            frame = compose(*file_, *picture, logo ? &*logo : nullptr);
        } catch (const std::exception&) {
            frame.reset();
        }
    }
    {
        std::lock_guard lock(mutex_);
        // A failed decode keeps the file: the main thread may be reading its
        // header; take lets it go.
        if (picture) {
            picture_ = std::move(*picture);
            frame_ = std::move(frame);
        }
        // Only a decoded picture makes the state Ready; a failed decode ends as Spent with no
        // picture or frame.
        state_ = picture ? State::Ready : State::Spent;
    }
    changed_.notify_all();
}

bool FirstPicturePrefetch::finished() const {
    std::lock_guard lock(mutex_);
    return decodeOver();
}

const EarlyPictureFile* FirstPicturePrefetch::prediction() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Predicting; });
    return file_ ? &*file_ : nullptr;
}

std::optional<Bitmap32> FirstPicturePrefetch::takeFrame() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return decodeOver(); });
    // The frame is handed over once; a second call gets nothing.
    return std::exchange(frame_, std::nullopt);
}

std::optional<Picture> FirstPicturePrefetch::take(const std::filesystem::path& path) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Predicting; });
    if (state_ == State::Spent) {
        // With nothing to hand over, the prediction is dropped to free its bytes, and prediction
        // returns null from then on.
        file_.reset();
        return std::nullopt;
    }
    // The name is compared first, so files of other names cost no read.
    if (path.filename() != file_->member.name) return std::nullopt;

    // The file as the show extracted it: the same bytes, or it is not the one.
    if (!FileHoldsBytes(path, file_->member.bytes)) return std::nullopt;

    // The wait for the decode comes only after the file has proved to be the predicted one.
    changed_.wait(lock, [this] { return decodeOver(); });
    if (state_ != State::Ready) return std::nullopt;
    std::optional<Picture> picture(std::move(picture_));
    picture_ = Picture{};
    frame_.reset();
    file_.reset();
    // Spent together with the cleared members makes this a one-time hand-over: every later take
    // returns nothing.
    state_ = State::Spent;
    return picture;
}

Picture PrefetchingPictureLoader::load(const std::filesystem::path& path) {
    if (prefetch_) {
        if (std::optional<Picture> picture = prefetch_->take(path)) {
            const PixelSize full = FullSizeOf(*picture);
            // A plain load needs the whole picture, so a picture that was read reduced goes to the
            // inner loader.
            if (Covers({picture->bitmap.width(), picture->bitmap.height()}, full)) return std::move(*picture);
        }
    }
    return inner_.load(path);
}

Picture PrefetchingPictureLoader::loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) {
    if (prefetch_) {
        if (std::optional<Picture> picture = prefetch_->take(path)) {
            // A picture read at its own size serves any place, even one it
            // is enlarged to: no read gives it larger.
            const PixelSize full = FullSizeOf(*picture);
            const PixelSize read{picture->bitmap.width(), picture->bitmap.height()};
            // A 4000 × 3000 photo read at 1000 × 750 serves a wanted 1000 × 750 place, but not a
            // wanted 1200 × 900 one.
            if (Covers(read, full) || Covers(read, wanted(full))) return std::move(*picture);
        }
    }
    return inner_.loadScaled(path, wanted);
}

}  // namespace kestrel
