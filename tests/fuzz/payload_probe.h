#pragma once
// Reads a file the way the show reads its own file and extracts every member
// the header and tables describe, checking what hostile input must never do:
// the reader may only succeed or raise PayloadError, extraction may never
// throw, and no extracted file may be larger than its member's Size.
// Shared by the seeded mutation test and the libFuzzer target.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/scratch_dir.h"
#include "payload/extract.h"
#include "payload/format.h"
#include "payload/reader.h"

namespace kestrel::testing {

// Writes `size` bytes through stdio: much cheaper than a stream per file.
inline bool WriteWholeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// One member as the show hands it to ExtractMember.
struct MemberSpot {
    std::string what;
    bool compressed = false;
    int64_t position = 0;
    int64_t packedSize = 0;
    int64_t size = 0;
};

// Every member of a payload, with positions computed as the show computes
// them: item, mask and enter-sound offsets count from S, melody offsets from
// the start of the melody section; the pictures of sections 2 to 5 and 9 are
// found at their section starts. Stored members get Size for both lengths.
inline std::vector<MemberSpot> MemberSpots(const Payload& payload) {
    const PayloadHeader& h = payload.header;
    const int64_t start = PayloadStart(h, payload.fileSize);
    auto sectionStart = [&](int k) { return SectionStart(h, payload.fileSize, k); };
    std::vector<MemberSpot> spots;

    auto addRecord = [&spots](std::string what, const MemberRef& ref, int64_t base) {
        int64_t packed = ref.compressed() ? ref.PackedSize : ref.Size;
        spots.push_back({std::move(what), ref.compressed(), base + ref.Offset, packed, ref.Size});
    };
    for (size_t i = 0; i < payload.items.size(); ++i) addRecord("item " + std::to_string(i), payload.items[i], start);
    for (size_t i = 0; i < payload.masks.size(); ++i) addRecord("mask " + std::to_string(i), payload.masks[i], start);
    for (size_t i = 0; i < payload.enterSounds.size(); ++i)
        addRecord("enter sound " + std::to_string(i), payload.enterSounds[i], start);
    const int64_t melodyBase = sectionStart(kMelodySection);
    for (size_t i = 0; i < payload.melodies.size(); ++i)
        addRecord("melody " + std::to_string(i), payload.melodies[i], melodyBase);

    auto addStored = [&](std::string what, int k, int32_t size) {
        if (size != 0) spots.push_back({std::move(what), false, sectionStart(k), size, size});
    };
    addStored("preview picture", kPreviewPictureSection, h.PreviewPictureSize);
    addStored("banner picture", kBannerPictureSection, h.BannerPictureSize);

    auto addPacked = [&](std::string what, int k, int32_t packedSize, int32_t size) {
        if (packedSize != 0) spots.push_back({std::move(what), true, sectionStart(k), packedSize, size});
    };
    addPacked("exit banner", kExitBannerSection, h.ExitBannerPackedSize, h.ExitBannerSize);
    addPacked("logo", kLogoSection, h.LogoPackedSize, h.LogoSize);
    addPacked("background picture", kBackPictureSection, h.BackPicturePackedSize, h.BackPictureSize);
    return spots;
}

struct ProbeOutcome {
    bool accepted = false;  // ReadPayload succeeded
    size_t extracted = 0;   // members that left a file
    std::string fault;      // empty unless a rule was broken
};

// Reads `file`; when that succeeds and `extract` is set, extracts every member
// into `workDir` one at a time, removing each file after its check.
inline ProbeOutcome ProbePayloadFile(const std::filesystem::path& file, const std::filesystem::path& workDir,
                                     bool extract) {
    ProbeOutcome outcome;
    Payload payload;
    try {
        payload = ReadPayload(file);
    } catch (const PayloadError&) {
        return outcome;
    } catch (const std::exception& error) {
        outcome.fault = std::string("ReadPayload threw something other than PayloadError: ") + error.what();
        return outcome;
    } catch (...) {
        outcome.fault = "ReadPayload threw something that is not an exception";
        return outcome;
    }
    outcome.accepted = true;
    if (!extract) return outcome;

    const std::filesystem::path dest = workDir / "member.out";
    std::error_code error;
    for (const MemberSpot& spot : MemberSpots(payload)) {
        std::filesystem::remove(dest, error);
        try {
            ExtractMember(file, dest, spot.compressed, spot.position, spot.packedSize, spot.size);
        } catch (...) {
            outcome.fault = "ExtractMember threw for the " + spot.what;
            break;
        }
        auto length = std::filesystem::file_size(dest, error);
        if (error) continue;  // no file: a damaged member, as allowed
        ++outcome.extracted;
        if (static_cast<int64_t>(length) > std::max<int64_t>(spot.size, 0)) {
            outcome.fault = "the " + spot.what + " was extracted to " + std::to_string(length) +
                            " bytes, more than its size " + std::to_string(spot.size);
            break;
        }
    }
    std::filesystem::remove(dest, error);
    return outcome;
}

}  // namespace kestrel::testing
