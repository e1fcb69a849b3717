#include "show_builder.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <thread>

namespace kestrel::authoring {
namespace {

// Members packed at once, at most: each holds its file and its compressed
// bytes while it is made.
constexpr size_t kMaxPackingThreads = 8;

std::vector<uint8_t> ReadMemberFile(const MemberFile& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    std::ifstream in(file.path, std::ios::binary);
    if (error || !in) throw InputError(file.key + ": cannot open " + file.path.string());
    // Read whole at once: a byte at a time is slow for photographs and
    // videos, the more so under Wine.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        throw InputError(file.key + ": cannot read " + file.path.string());
    return bytes;
}

// Stored from its file as the payload is written.
PackedMember StoreMemberFile(const MemberFile& file) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file.path, error);
    if (error) throw InputError(file.key + ": cannot open " + file.path.string());
    return kestrel::StoreMemberFile(file.path, static_cast<int64_t>(size));
}

class Progress {
public:
    Progress(std::ostream* out, const MemberProgress& onMember, size_t total)
        : out_(out), onMember_(onMember), total_(total) {}

    void report(std::string_view kind, const MemberFile& file, const PackedMember& member) {
        ++done_;
        if (onMember_) onMember_(done_, total_);
        if (!out_) return;
        char counter[32];
        std::snprintf(counter, sizeof counter, "[%*zu/%zu]", static_cast<int>(std::to_string(total_).size()), done_,
                      total_);
        *out_ << counter << " " << kind << "  " << file.path.filename().string() << "  "
              << FormatSize(static_cast<uint64_t>(member.fileSize));
        if (member.compressed)
            *out_ << " -> " << FormatSize(member.bytes.size()) << " compressed";
        else
            *out_ << " stored";
        *out_ << '\n' << std::flush;
    }

private:
    std::ostream* out_;
    const MemberProgress& onMember_;
    size_t total_;
    size_t done_ = 0;
};

size_t CountMembers(const ShowPlan& plan) {
    size_t count = plan.items.size() + plan.masks.size() + plan.enterSounds.size() + plan.melodies.size();
    for (const auto* single : {&plan.flashControl, &plan.previewPicture, &plan.bannerPicture, &plan.exitBanner,
                               &plan.logo, &plan.backPicture})
        if (*single) ++count;
    return count;
}

// The configuration box and the preview load these as BMP files whatever
// their name, so anything else would silently show nothing.
std::vector<uint8_t> ReadBmp(const MemberFile& file) {
    auto bytes = ReadMemberFile(file);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        throw InputError(file.key + ": " + file.path.filename().string() + " is not a BMP file (no \"BM\" signature)");
    return bytes;
}

// Packs a table's members. Packed for good, they are read and compressed on
// a few threads and taken in their order: the progress and the payload are
// as one thread makes them. Only the compressed ones stay in memory.
template <class Record>
void PackTable(const std::vector<PlannedMember<Record>>& planned, std::vector<PayloadEntry<Record>>& entries,
               std::string_view kind, Packing packing, Progress& progress) {
    if (packing == Packing::Fast) {
        // Stored from their files: a look at each file's size, no thread.
        for (const auto& member : planned) {
            PayloadEntry<Record> entry{member.record, StoreMemberFile(member.file)};
            progress.report(kind, member.file, entry.member);
            entries.push_back(std::move(entry));
        }
        return;
    }
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxPackingThreads);
    std::deque<std::future<PackedMember>> inFlight;
    size_t next = 0;
    auto startNext = [&] {
        const MemberFile& file = planned[next++].file;
        inFlight.push_back(std::async(std::launch::async, [&file] {
            PackedMember member = PackMember(ReadMemberFile(file));
            // What zlib does not make smaller (photographs, videos) is copied
            // from its file as the payload is written: the bytes read are
            // let go, and a show is not held in memory whole.
            if (!member.compressed) return kestrel::StoreMemberFile(file.path, member.fileSize);
            return member;
        }));
    };
    for (const auto& member : planned) {
        while (next < planned.size() && inFlight.size() < threads) startNext();
        PayloadEntry<Record> entry{member.record, inFlight.front().get()};
        inFlight.pop_front();
        progress.report(kind, member.file, entry.member);
        entries.push_back(std::move(entry));
    }
}

}  // namespace

std::string FormatSize(uint64_t bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

PayloadContent BuildContent(const ShowPlan& plan, std::ostream* progressOut, const MemberProgress& onMember,
                            Packing packing) {
    PayloadContent content;
    content.header = plan.header;
    content.strings = plan.strings;
    Progress progress(progressOut, onMember, CountMembers(plan));

    if (plan.flashControl) {
        content.flashControl = ReadMemberFile(*plan.flashControl);
        progress.report("flash control", *plan.flashControl, StoreMember(content.flashControl));
    }
    if (plan.previewPicture) {
        content.previewPicture = ReadBmp(*plan.previewPicture);
        progress.report("preview", *plan.previewPicture, StoreMember(content.previewPicture));
    }
    if (plan.bannerPicture) {
        content.bannerPicture = ReadBmp(*plan.bannerPicture);
        progress.report("banner", *plan.bannerPicture, StoreMember(content.bannerPicture));
    }
    auto compressed = [&](const std::optional<MemberFile>& file, PackedMember& member, std::string_view kind) {
        if (!file) return;
        member = CompressMember(ReadMemberFile(*file),
                                packing == Packing::Fast ? Compression::Fastest : Compression::Smallest);
        progress.report(kind, *file, member);
    };
    compressed(plan.exitBanner, content.exitBanner, "exit banner");
    compressed(plan.logo, content.logo, "logo");
    PackTable(plan.items, content.items, "item", packing, progress);
    PackTable(plan.masks, content.masks, "mask", packing, progress);
    PackTable(plan.enterSounds, content.enterSounds, "enter sound", packing, progress);
    compressed(plan.backPicture, content.backPicture, "background");
    PackTable(plan.melodies, content.melodies, "melody", packing, progress);
    return content;
}

}  // namespace kestrel::authoring
