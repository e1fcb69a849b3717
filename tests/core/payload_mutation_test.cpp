// Hostile payloads: a valid runtime file is damaged by seeded random
// mutations, and the reader and the member extraction must cope with every
// mutant. The reader may only succeed or raise PayloadError; extraction may
// never throw nor write more than a member's Size. A fixed seed per mutant
// (kSeed, index) makes every failure reproducible from its index alone.
//
// Extraction writes a file for each of the 16 members of every accepted
// mutant; done for all 100,000 mutants that took 47 to 100 s under the asan
// preset on a shared two-core machine. The reader sees every mutant and
// extraction every kExtractEvery-th (about 20 s of CPU time in all).

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/payload_probe.h"
#include "fuzz/payload_sample.h"
#include "payload/extract.h"
#include "payload/le_bytes.h"
#include "payload/reader.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using testing::MemberSpots;
using testing::ProbePayloadFile;
using testing::ScratchDir;

constexpr uint32_t kSeed = 20240613;
#ifdef _WIN32
// Under Wine every file creation costs a server round trip; the Windows run
// checks the same rules on fewer mutants, the native sanitizer run on all.
constexpr uint32_t kMutants = 10000;
#else
constexpr uint32_t kMutants = 100000;
#endif
constexpr uint32_t kExtractEvery = 4;
// The mutants are tried in this many shards, each a test of its own, so that
// ctest runs them side by side.
constexpr uint32_t kShards = 4;

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

size_t HeaderFieldOffset(std::string_view wanted) {
    PayloadHeader header;
    size_t found = kHeaderSize;
    VisitHeaderFields(header, [&](FieldAt at, auto&&) {
        if (at.name == wanted) found = at.offset;
    });
    if (found == kHeaderSize) throw std::invalid_argument("no header field " + std::string(wanted));
    return found;
}

// Where the interesting decisions are made, as byte ranges of the pristine file.
struct Range {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

struct MutationTargets {
    Range header;
    std::vector<Range> tables;  // the record tables that are not empty
    Range strings;
    int32_t payloadSize = 0;
};

MutationTargets TargetsOf(const std::filesystem::path& file) {
    PayloadFile payload(file);
    const PayloadHeader& h = payload.header();
    auto fileSize = static_cast<size_t>(payload.fileSize());
    MutationTargets targets;
    targets.header = {fileSize - kTrailerSize, fileSize};
    auto table = [&](int section, int32_t count, size_t recordSize) {
        auto start = static_cast<size_t>(payload.sectionStart(section));
        if (count > 0) targets.tables.push_back({start, start + static_cast<size_t>(count) * recordSize});
    };
    table(kItemSection, h.ItemCount, kItemRecordSize);
    table(kMaskSection, h.MaskCount, kMaskRecordSize);
    table(kEnterSoundSection, h.EnterSoundCount, kEnterSoundRecordSize);
    table(kMelodySection, h.MelodyCount, kMelodyRecordSize);
    targets.strings = {static_cast<size_t>(payload.sectionStart(kStringBlock)), fileSize - kTrailerSize};
    targets.payloadSize = h.PayloadSize;
    return targets;
}

// Damages a copy of the pristine file. In-place mutations come first, while
// the ranges still describe the bytes; a change of length, when there is
// one, comes last.
class Mutator {
public:
    Mutator(const MutationTargets& targets, uint32_t index) : targets_(targets) {
        std::seed_seq seed{kSeed, index};
        random_.seed(seed);
    }

    void mutate(std::vector<uint8_t>& bytes) {
        const bool resize = chance(20);
        int inPlace = resize ? pick(0, 1) : (chance(60) ? 1 : pick(2, 3));
        for (int i = 0; i < inPlace; ++i) mutateInPlace(bytes);
        if (resize) changeLength(bytes);
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    size_t pickSize(size_t low, size_t high) { return std::uniform_int_distribution<size_t>(low, high)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // A range to aim at: mostly the header and the record tables.
    Range target(size_t fileSize) {
        int roll = pick(1, 100);
        if (roll <= 45) return targets_.header;
        if (roll <= 75 && !targets_.tables.empty()) return targets_.tables[pickSize(0, targets_.tables.size() - 1)];
        if (roll <= 85 && targets_.strings.size() > 0) return targets_.strings;
        return {0, fileSize};
    }

    // An offset inside `range` where `width` bytes fit; 4-aligned from the
    // range's start when `aligned`, since every int32 field of the header
    // and the records lies on such an offset.
    size_t offsetIn(Range range, size_t width, bool aligned) {
        size_t last = range.size() >= width ? range.size() - width : 0;
        size_t offset = aligned ? pickSize(0, last / 4) * 4 : pickSize(0, last);
        return range.begin + offset;
    }

    int32_t interestingValue(size_t fileSize) {
        auto f = static_cast<int64_t>(fileSize);
        auto k = static_cast<int64_t>(pick(1, 2048));
        const std::array<int64_t, 20> values = {0,
                                                1,
                                                -1,
                                                kMin32,
                                                kMax32,
                                                kMin32 + 1,
                                                kMax32 - 1,
                                                f,
                                                f - 1,
                                                f + 1,
                                                f + k,
                                                f - k,
                                                targets_.payloadSize + k,
                                                targets_.payloadSize - k,
                                                0x20000000,
                                                0x10000001,
                                                65535,
                                                840,
                                                230,
                                                static_cast<int64_t>(pickSize(0, fileSize))};
        return static_cast<int32_t>(values[pickSize(0, values.size() - 1)]);
    }

    void mutateInPlace(std::vector<uint8_t>& bytes) {
        if (bytes.size() < 4) return;
        Range range = target(bytes.size());
        range.end = std::min(range.end, bytes.size());
        if (range.size() < 4) range = {0, bytes.size()};
        switch (pick(0, 3)) {
            case 0: {  // flip one to eight bits
                for (int flips = pick(1, 8); flips > 0; --flips)
                    bytes[offsetIn(range, 1, false)] ^= static_cast<uint8_t>(1u << pick(0, 7));
                break;
            }
            case 1: {  // one byte or a run of bytes set to a boundary value
                static constexpr std::array<uint8_t, 4> kBoundaries = {0x00, 0xFF, 0x7F, 0x80};
                uint8_t value = kBoundaries[pickSize(0, kBoundaries.size() - 1)];
                size_t run = chance(70) ? 1 : pickSize(2, 8);
                size_t at = offsetIn(range, run, false);
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min(run, bytes.size() - at), value);
                break;
            }
            case 2: {  // a 32-bit field overwritten with an interesting value
                size_t at = offsetIn(range, 4, true);
                if (at + 4 <= bytes.size()) le::WriteI32(bytes, at, interestingValue(bytes.size()));
                break;
            }
            default: {  // a range copied over another one
                size_t length = pickSize(1, std::min<size_t>(64, bytes.size() / 2));
                size_t from = pickSize(0, bytes.size() - length);
                size_t to = offsetIn(range, length, false);
                length = std::min(length, bytes.size() - to);
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), length,
                            bytes.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
        }
    }

    void changeLength(std::vector<uint8_t>& bytes) {
        switch (pick(0, 3)) {
            case 0: {  // truncate, mostly within the trailer
                size_t cut = chance(50) ? pickSize(1, std::min<size_t>(300, bytes.size())) : pickSize(1, bytes.size());
                bytes.resize(bytes.size() - cut);
                break;
            }
            case 1: {  // extend at the end: random bytes or a second trailer
                if (chance(50) && bytes.size() >= kTrailerSize) {
                    std::vector<uint8_t> trailer(bytes.end() - kTrailerSize, bytes.end());
                    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
                } else {
                    for (size_t n = pickSize(1, 64); n > 0; --n) bytes.push_back(static_cast<uint8_t>(pick(0, 255)));
                }
                break;
            }
            case 2: {  // bytes inserted in front of the payload: S moves, nothing else
                size_t at = pickSize(0, std::min(bytes.size(), targets_.header.end - targets_.payloadSize));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), pickSize(1, 900), uint8_t{0x90});
                break;
            }
            default: {  // a range duplicated in place
                if (bytes.empty()) return;
                size_t length = pickSize(1, std::min<size_t>(1024, bytes.size()));
                size_t from = pickSize(0, bytes.size() - length);
                size_t to = pickSize(0, bytes.size());
                std::vector<uint8_t> copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(to), copy.begin(), copy.end());
                break;
            }
        }
    }

    const MutationTargets& targets_;
    std::mt19937 random_;
};

std::vector<uint8_t> Unpacked(const PackedMember& member) {
    if (!member.compressed) return member.bytes;
    std::vector<uint8_t> plain(static_cast<size_t>(member.fileSize));
    uLongf length = plain.size();
    if (uncompress(plain.data(), &length, member.bytes.data(), member.bytes.size()) != Z_OK) plain.clear();
    plain.resize(length);
    return plain;
}

// The harness is only as good as its member positions: on the pristine file
// every member must come out as the bytes it was built from.
TEST(PayloadMutation, PristineSampleReadsAndExtractsEveryMember) {
    ScratchDir scratch("kestrel-mutation");
    const auto file = scratch.path() / "sample.scr";
    const std::vector<uint8_t> bytes = testing::SampleRuntimeFile();
    ASSERT_TRUE(testing::WriteWholeFile(file, bytes.data(), bytes.size()));
    const PayloadContent content = testing::SamplePayloadContent();

    Payload payload = ReadPayload(file);
    EXPECT_EQ(payload.strings, content.strings);

    std::vector<std::vector<uint8_t>> expected;
    for (const auto& e : content.items) expected.push_back(Unpacked(e.member));
    for (const auto& e : content.masks) expected.push_back(Unpacked(e.member));
    for (const auto& e : content.enterSounds) expected.push_back(Unpacked(e.member));
    for (const auto& e : content.melodies) expected.push_back(Unpacked(e.member));
    expected.push_back(content.previewPicture);
    expected.push_back(content.bannerPicture);
    expected.push_back(Unpacked(content.exitBanner));
    expected.push_back(Unpacked(content.logo));
    expected.push_back(Unpacked(content.backPicture));

    auto spots = MemberSpots(payload);
    ASSERT_EQ(spots.size(), expected.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        const auto dest = scratch.path() / ("member" + std::to_string(i));
        ExtractMember(file, dest, spots[i].compressed, spots[i].position, spots[i].packedSize, spots[i].size);
        EXPECT_EQ(testing::ReadFile(dest), expected[i]) << spots[i].what;
    }
}

class PayloadMutationShard : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PayloadMutationShard, ReaderAndExtractionSurviveSeededMutations) {
    const uint32_t first = kMutants / kShards * GetParam();
    const uint32_t count = kMutants / kShards;
    ScratchDir scratch("kestrel-mutation");
    const std::vector<uint8_t> pristine = testing::SampleRuntimeFile();
    const auto mutantPath = scratch.path() / "mutant.scr";
    ASSERT_TRUE(testing::WriteWholeFile(mutantPath, pristine.data(), pristine.size()));
    const MutationTargets targets = TargetsOf(mutantPath);

    uint32_t accepted = 0, extracted = 0, faults = 0;
    std::vector<uint8_t> mutant;
    for (uint32_t index = first; index < first + count && faults < 10; ++index) {
        mutant = pristine;
        Mutator(targets, index).mutate(mutant);
        ASSERT_TRUE(testing::WriteWholeFile(mutantPath, mutant.data(), mutant.size()));
        auto outcome = ProbePayloadFile(mutantPath, scratch.path(), index % kExtractEvery == 0);
        if (!outcome.fault.empty()) {
            ADD_FAILURE() << "mutant " << index << " (seed " << kSeed << ", " << index << "): " << outcome.fault;
            ++faults;
        }
        accepted += outcome.accepted ? 1 : 0;
        extracted += outcome.extracted > 0 ? 1 : 0;
    }
    // Mutations that all fail at the magic, or all miss the fields that
    // matter, would prove nothing.
    EXPECT_GT(accepted, count / 20);
    EXPECT_LT(accepted, count - count / 20);
    EXPECT_GT(extracted, accepted / kExtractEvery / 2);
}

INSTANTIATE_TEST_SUITE_P(PayloadMutation, PayloadMutationShard, ::testing::Range(0u, kShards));

// A count or size that does not fit the file must be refused before anything
// is allocated for it: under the sanitizers a table of INT32_MAX records
// aborts, and natively it raises std::bad_alloc instead of PayloadError.
TEST(PayloadMutation, CountsAndSizesThatCannotFitAreRefused) {
    ScratchDir scratch("kestrel-mutation");
    const std::vector<uint8_t> pristine = testing::SampleRuntimeFile();
    const auto file = scratch.path() / "hostile.scr";
    ASSERT_TRUE(testing::WriteWholeFile(file, pristine.data(), pristine.size()));
    // The reader's handle denies writers (as on Windows), so it is closed
    // before the file is rewritten below.
    std::optional<PayloadFile> original(std::in_place, file);
    const PayloadHeader h = original->header();
    const auto f = static_cast<int32_t>(original->fileSize());
    auto roomAfter = [&](int section, size_t recordSize) {
        return static_cast<int32_t>((original->fileSize() - original->sectionStart(section)) /
                                    static_cast<int64_t>(recordSize));
    };

    struct Patch {
        const char* field;
        int32_t value;
    };
    struct Case {
        const char* what;
        std::vector<Patch> patches;
    };
    const std::vector<Case> cases = {
        {"largest item count", {{"ItemCount", kMax32}}},
        {"largest melody count", {{"MelodyCount", kMax32}}},
        {"largest mask count", {{"MaskCount", kMax32}}},
        {"largest enter-sound count", {{"EnterSoundCount", kMax32}}},
        {"item table bytes wrap to 0 in 32 bits", {{"ItemCount", 0x20000000}}},
        {"mask table bytes wrap to 16 in 32 bits", {{"MaskCount", 0x10000001}}},
        {"one item more than fits after the item table start", {{"ItemCount", roomAfter(kItemSection, 840) + 1}}},
        {"one melody more than fits", {{"MelodyCount", roomAfter(kMelodySection, 840) + 1}}},
        {"negative item count", {{"ItemCount", -1}}},
        {"smallest melody count", {{"MelodyCount", kMin32}}},
        {"negative mask count", {{"MaskCount", -1}}},
        {"negative enter-sound count", {{"EnterSoundCount", -7}}},
        {"payload one byte larger than the file", {{"PayloadSize", f + 1}}},
        {"largest payload size", {{"PayloadSize", kMax32}}},
        {"payload size 0", {{"PayloadSize", 0}}},
        {"negative payload size", {{"PayloadSize", -1}}},
        {"smallest payload size", {{"PayloadSize", kMin32}}},
        {"section sizes that wrap back to the real positions in 32 bits",
         {{"FlashControlSize", kMax32},
          {"PreviewPictureSize", kMax32},
          {"BannerPictureSize", h.FlashControlSize + h.PreviewPictureSize + h.BannerPictureSize + 2}}},
        {"tables beyond the end of the file", {{"ItemSectionSize", kMax32}, {"MaskSectionSize", kMax32}}},
        {"tables before the start of the file", {{"FlashControlSize", kMin32}}},
    };

    original.reset();

    const size_t headerAt = pristine.size() - kTrailerSize;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = pristine;
        for (const Patch& patch : c.patches)
            le::WriteI32(bytes, headerAt + HeaderFieldOffset(patch.field), patch.value);
        ASSERT_TRUE(testing::WriteWholeFile(file, bytes.data(), bytes.size()));
        EXPECT_THROW(ReadPayload(file), PayloadError) << c.what;
    }
}

}  // namespace
}  // namespace kestrel
