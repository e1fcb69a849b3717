/*
 * Writes every member of a screen saver's payload to its own file. PlanJobs turns the header's
 * fixed sections and the four record tables into MemberJobs, each with an absolute file position,
 * a stored length and an expected size. ExtractAll takes the jobs in that order; for each one it
 * validates the extension, removes any old file, extracts the member and checks the result's size.
 * It counts every outcome without stopping.
 */
#include "extract_command.h"

#include <cstdio>

#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/temp_files.h"

namespace kestrel::pack {
namespace fs = std::filesystem;

namespace {

// One member to extract: its label for messages, the file name it gets, and where and how its
// bytes are stored.
struct MemberJob {
    std::string label;  // "item 3", "logo"
    std::string stem;   // file name without the extension
    std::string ext;    // from the payload: checked before use
    bool compressed;
    // position is absolute in the file, packedSize is the number of stored bytes, and size is the
    // length the written file must have.
    int64_t position;
    int64_t packedSize;
    int64_t size;
};

// Appends the 1-based index padded to three digits: stem "item" with index 2 gives "item-003", and
// index 999 gives "item-1000".
std::string Numbered(std::string_view stem, size_t index) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*s-%03zu", static_cast<int>(stem.size()), stem.data(), index + 1);
    return text;
}

// The label keeps the 0-based index ("mask 0"), while the file stem is 1-based ("mask-001"). The
// record's Offset counts from base.
template <class Record>
MemberJob RecordJob(std::string_view kind, size_t index, const Record& record, std::string ext, int64_t base) {
    return MemberJob{std::string(kind) + " " + std::to_string(index),
                     Numbered(kind, index),
                     std::move(ext),
                     record.compressed(),
                     base + record.Offset,
                     record.storedLength(),
                     record.Size};
}

// Format 0 gives .bmp, 1 gives .png, and every other value gives .gif.
std::string MaskExtension(uint8_t format) {
    if (format == 0) return ".bmp";
    if (format == 1) return ".png";
    return ".gif";
}

std::vector<MemberJob> PlanJobs(const Payload& p) {
    const PayloadHeader& h = p.header;
    auto start = [&](int k) { return SectionStart(h, p.fileSize, k); };
    // The payload start is the base for item, mask and enter-sound offsets.
    int64_t s = PayloadStart(h, p.fileSize);
    std::vector<MemberJob> jobs;
    // These sections are stored uncompressed, so their stored and final sizes are the same number.
    if (h.FlashControlSize > 0)
        jobs.push_back({"flash control", "flash-control", ".ocx", false, start(kFlashControlSection),
                        h.FlashControlSize, h.FlashControlSize});
    if (h.PreviewPictureSize > 0)
        jobs.push_back({"preview", "preview", ".bmp", false, start(kPreviewPictureSection), h.PreviewPictureSize,
                        h.PreviewPictureSize});
    if (h.BannerPictureSize > 0)
        jobs.push_back({"banner", "banner", ".bmp", false, start(kBannerPictureSection), h.BannerPictureSize,
                        h.BannerPictureSize});
    // Compressed sections take their extension from the header, which is validated later like any
    // other.
    if (h.ExitBannerPackedSize > 0)
        jobs.push_back({"exit banner", "exit-banner", h.ExitBannerExt, true, start(kExitBannerSection),
                        h.ExitBannerPackedSize, h.ExitBannerSize});
    if (h.LogoPackedSize > 0)
        jobs.push_back({"logo", "logo", h.LogoExt, true, start(kLogoSection), h.LogoPackedSize, h.LogoSize});
    for (size_t i = 0; i < p.items.size(); ++i) jobs.push_back(RecordJob("item", i, p.items[i], p.items[i].Ext, s));
    for (size_t i = 0; i < p.masks.size(); ++i)
        jobs.push_back(RecordJob("mask", i, p.masks[i], MaskExtension(p.masks[i].Format), s));
    for (size_t i = 0; i < p.enterSounds.size(); ++i)
        jobs.push_back(RecordJob("enter-sound", i, p.enterSounds[i], p.enterSounds[i].Ext, s));
    if (h.BackPicturePackedSize > 0)
        jobs.push_back({"background", "background", h.BackPictureExt, true, start(kBackPictureSection),
                        h.BackPicturePackedSize, h.BackPictureSize});
    // Melody offsets count from the melody section, not from the payload start.
    for (size_t i = 0; i < p.melodies.size(); ++i)
        jobs.push_back(RecordJob("melody", i, p.melodies[i], p.melodies[i].Ext, start(kMelodySection)));
    return jobs;
}

}  // namespace

ExtractSummary ExtractAll(const fs::path& scr, const fs::path& folder, std::ostream& messages) {
    Payload payload = ReadPayload(scr);
    fs::create_directories(folder);
    ExtractSummary summary;
    for (const auto& job : PlanJobs(payload)) {
        // The extension comes from inside the file, so it is checked before it becomes part of a
        // path.
        auto ext = SafeExtension(job.ext);
        if (!ext) {
            messages << job.label << ": refused, its extension \"" << job.ext
                     << "\" is not a plain extension (a dot and up to 7 letters or digits)\n";
            ++summary.failed;
            continue;
        }
        fs::path target = folder / (job.stem + *ext);
        std::error_code ignored;
        // Without this, a failed extraction would leave the old file in place, and its size might
        // pass the check below.
        fs::remove(target, ignored);  // a stale file would hide a failed extraction
        ExtractMember(scr, target, job.compressed, job.position, job.packedSize, job.size);
        std::error_code error;
        auto size = fs::file_size(target, error);
        // A missing file, or one whose size differs from the recorded size, counts as damaged.
        if (error || static_cast<int64_t>(size) != job.size) {
            messages << job.label << ": damaged, " << (error ? "no file written" : "the file came out short") << '\n';
            ++summary.failed;
            continue;
        }
        messages << target.filename().string() << '\n';
        ++summary.written;
    }
    return summary;
}

}  // namespace kestrel::pack
