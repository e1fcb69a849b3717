#include "picture_check.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "base/ascii.h"
#include "member_kinds.h"
#include "payload/media_kinds.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

constexpr size_t kProgressStep = 25;
// Decoding threads at most: each holds a whole decoded photograph.
constexpr size_t kMaxThreads = 4;

// One picture member of the plan: its file, the extension field that names
// its format in the payload (to change when it is converted) and the format
// the show reads it as when that does not follow from the name.
struct PictureSlot {
    MemberFile* file;
    std::string* extension;  // null where the payload stores none
    std::optional<PictureFormat> readAs;
};

std::string Describe(const fs::path& path) { return path.filename().string(); }

// What became of one picture: the problem the show would have with it, and
// a line for the progress output.
struct Outcome {
    std::optional<std::string> problem;
    std::string note;
};

// Checks pictures; check() may run on several threads at once, each with its
// own slot.
class Checker {
public:
    Checker(PictureInspector& inspector, ScratchFolder& scratch)
        : inspector_(inspector), scratch_(scratch), convertible_(inspector.convertible()) {}

    Outcome check(PictureSlot& slot, size_t index) const {
        const fs::path& path = slot.file->path;
        const std::string ext = AsciiLowered(ExtensionOf(Describe(path)));
        try {
            if (!slot.readAs && isConvertible(ext)) return {std::nullopt, convert(slot, index)};
            if (!slot.readAs && MediaKindOfExtension(ext) == MediaKind::ConvertedPicture)
                return problem(slot, Describe(path) + ": no converter for " + ext + " pictures in this build");
            auto format = slot.readAs ? slot.readAs : PictureFormatForPath(path);
            if (!format)
                return problem(
                    slot, Describe(path) + ": not a picture format the show reads (" + PictureExtensionList() + ")");
            inspector_.check(path, *format);
            return {};
        } catch (const PictureLoadError& e) {
            return problem(slot, e.what());
        }
    }

private:
    bool isConvertible(const std::string& ext) const {
        return std::find(convertible_.begin(), convertible_.end(), ext) != convertible_.end();
    }

    // A folder show's key is the file's name, which the message has already.
    static Outcome problem(const PictureSlot& slot, const std::string& message) {
        if (message.starts_with(slot.file->key + ": ")) return {message, ""};
        return {slot.file->key + ": " + message, ""};
    }

    // Converts the picture into the scratch folder and points the slot at
    // the new file. A picture that cannot be read throws PictureLoadError;
    // a converted file that cannot be written, std::runtime_error.
    std::string convert(PictureSlot& slot, size_t index) const {
        ConvertedPicture converted = inspector_.convert(slot.file->path);
        // A folder per member: "a.webp" and "a.heic" both become "a.jpg".
        fs::path folder = scratch_.path() / std::to_string(index);
        fs::create_directories(folder);
        fs::path target = folder / (slot.file->path.stem().string() + converted.extension);
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(converted.bytes.data()),
                  static_cast<std::streamsize>(converted.bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + target.string());
        std::string note =
            "converted " + Describe(slot.file->path) + " to " + (converted.extension == ".png" ? "PNG" : "JPEG");
        slot.file->path = target;
        if (slot.extension) *slot.extension = converted.extension;
        return note;
    }

    PictureInspector& inspector_;
    ScratchFolder& scratch_;
    std::vector<std::string> convertible_;
};

// Checks every slot on a few threads (decoding a photograph takes a good
// part of a second), printing progress as pictures are done. Rethrows the
// first error that is not a picture's own.
std::vector<std::optional<std::string>> CheckAll(std::vector<PictureSlot>& slots, const Checker& checker,
                                                 std::ostream* progress) {
    std::vector<std::optional<std::string>> problems(slots.size());
    std::atomic<size_t> next{0};
    std::mutex lock;
    size_t done = 0;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i; (i = next++) < slots.size();) {
            Outcome outcome;
            try {
                outcome = checker.check(slots[i], i);
            } catch (...) {
                std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
                next = slots.size();
                return;
            }
            std::lock_guard guard(lock);
            problems[i] = std::move(outcome.problem);
            ++done;
            if (!progress) continue;
            if (!outcome.note.empty()) *progress << outcome.note << '\n';
            if (done % kProgressStep == 0 || done == slots.size())
                *progress << "checking pictures " << done << "/" << slots.size() << '\n' << std::flush;
        }
    };
    const size_t threads = std::min<size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), kMaxThreads, std::max<size_t>(slots.size(), 1)});
    {
        std::vector<std::jthread> pool;
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    return problems;
}

bool IsPictureItem(const ItemRecord& record) {
    MediaKind kind = MediaKindOfExtension(record.Ext);
    return kind != MediaKind::Video && kind != MediaKind::Flash;
}

// Leaves the members at `bad` (indexes into `members`) out.
template <class Record>
void Remove(std::vector<PlannedMember<Record>>& members, const std::vector<bool>& bad) {
    size_t i = 0;
    std::erase_if(members, [&](const PlannedMember<Record>&) { return bad[i++]; });
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("kestrel-pack-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

// Every picture member of a plan, singles first, then masks, then the items
// that are pictures.
struct PlanPictures {
    std::vector<PictureSlot> slots;
    size_t firstMask = 0;
    size_t firstItem = 0;
    std::vector<size_t> itemOfSlot;  // for the slots from firstItem on: the index in plan.items
};

PlanPictures CollectPictures(ShowPlan& plan) {
    PayloadHeader& h = plan.header;
    PlanPictures pictures;
    auto single = [&](std::optional<MemberFile>& file, std::string* ext, std::optional<PictureFormat> readAs) {
        if (file) pictures.slots.push_back({&*file, ext, readAs});
    };
    // The configuration box and the preview read theirs as BMP whatever the name.
    single(plan.previewPicture, nullptr, PictureFormat::Bmp);
    single(plan.bannerPicture, nullptr, PictureFormat::Bmp);
    single(plan.exitBanner, &h.ExitBannerExt, std::nullopt);
    single(plan.logo, &h.LogoExt, std::nullopt);
    single(plan.backPicture, &h.BackPictureExt, std::nullopt);
    pictures.firstMask = pictures.slots.size();
    for (auto& mask : plan.masks) pictures.slots.push_back({&mask.file, nullptr, std::nullopt});
    pictures.firstItem = pictures.slots.size();
    for (size_t i = 0; i < plan.items.size(); ++i)
        if (IsPictureItem(plan.items[i].record)) {
            pictures.slots.push_back({&plan.items[i].file, &plan.items[i].record.Ext, std::nullopt});
            pictures.itemOfSlot.push_back(i);
        }
    return pictures;
}

// Takes the pictures marked `bad` out of the plan.
void LeaveOut(ShowPlan& plan, const PlanPictures& pictures, const std::vector<bool>& bad,
              const std::function<void(const std::string&)>& warn) {
    PayloadHeader& h = plan.header;
    auto dropSingle = [&](std::optional<MemberFile>& file, std::string* ext) {
        for (size_t i = 0; i < pictures.firstMask; ++i)
            if (bad[i] && file && pictures.slots[i].file == &*file) {
                file.reset();
                if (ext) ext->clear();
            }
    };
    dropSingle(plan.previewPicture, nullptr);
    dropSingle(plan.bannerPicture, nullptr);
    dropSingle(plan.exitBanner, &h.ExitBannerExt);
    dropSingle(plan.logo, &h.LogoExt);
    dropSingle(plan.backPicture, &h.BackPictureExt);

    // Masks: the items refer to them by index, which moves down past a
    // left-out one; an item whose own mask is left out goes without.
    std::vector<bool> badMask(bad.begin() + static_cast<ptrdiff_t>(pictures.firstMask),
                              bad.begin() + static_cast<ptrdiff_t>(pictures.firstItem));
    std::vector<int32_t> newIndex(badMask.size(), -1);
    for (int32_t i = 0, next = 0; i < static_cast<int32_t>(badMask.size()); ++i)
        if (!badMask[i]) newIndex[i] = next++;
    std::vector<bool> badItem(plan.items.size(), false);
    for (size_t s = pictures.firstItem; s < pictures.slots.size(); ++s)
        badItem[pictures.itemOfSlot[s - pictures.firstItem]] = bad[s];
    for (size_t i = 0; i < plan.items.size(); ++i) {
        int32_t& mask = plan.items[i].record.MaskIndex;
        if (mask < 0 || static_cast<size_t>(mask) >= newIndex.size()) continue;
        if (newIndex[mask] < 0 && !badItem[i])
            warn(plan.items[i].file.key + ": shown without its mask, which is left out");
        mask = newIndex[mask];
    }
    Remove(plan.masks, badMask);
    Remove(plan.items, badItem);
}

}  // namespace

void CheckShowPictures(ShowPlan& plan, PictureInspector& inspector, ScratchFolder& scratch,
                       const PictureCheckOptions& options) {
    PlanPictures pictures = CollectPictures(plan);
    Checker checker(inspector, scratch);
    std::vector<std::optional<std::string>> outcomes = CheckAll(pictures.slots, checker, options.progress);
    std::vector<std::string> problems;
    std::vector<bool> bad(outcomes.size(), false);
    for (size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i]) {
            problems.push_back(*outcomes[i]);
            bad[i] = true;
        }
    if (problems.empty()) return;
    if (!options.keepGoing) {
        problems.push_back(std::to_string(problems.size()) + (problems.size() == 1 ? " picture" : " pictures") +
                           " the show could not read (--keep-going leaves them out and packs the rest)");
        throw InputError(problems);
    }

    auto warn = [&](const std::string& text) {
        if (options.warnings) *options.warnings << "warning: " << text << '\n';
    };
    for (const auto& problem : problems) warn(problem + " (left out)");
    LeaveOut(plan, pictures, bad, warn);
    if (plan.items.empty()) throw InputError("no item is left to show: every item's picture was left out");
}

}  // namespace kestrel::authoring
