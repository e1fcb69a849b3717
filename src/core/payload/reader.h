#pragma once
// Reading the payload of a runtime file: the trailer, the string block and
// the four record tables. Every read is exact and every seek is checked; all
// failures raise PayloadError, which the caller turns into its one failure
// message (kPayloadFailureMessage).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "payload/binary_file.h"
#include "payload/format.h"

namespace kestrel {

// The message shown when the payload cannot be read; lines end in CR LF.
inline constexpr std::string_view kPayloadFailureMessage =
    "The screen saver can not run because of one of the following reasons:\r\n"
    "\r\n"
    "* The file is corrupted\r\n"
    "* Your computer is out of resources\r\n"
    "* Windows error";

// The application title before the payload's strings are known.
inline constexpr std::string_view kDefaultTitle = "Screen Saver";

class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one payload string (a 16-bit length, then that many bytes) at the
// file's current position. Throws PayloadError on a short read.
std::string ReadPayloadString(InputFile& file);

// An open payload: the file, its size F as measured when the header was read,
// and the header. Sections are read from it in any order.
class PayloadFile {
public:
    // Opens `path`, reads the header from F - 230 and checks the magic
    // (byte for byte, case-sensitive). Throws PayloadError.
    explicit PayloadFile(const std::filesystem::path& path);

    const PayloadHeader& header() const { return header_; }
    int64_t fileSize() const { return fileSize_; }
    int64_t payloadStart() const { return PayloadStart(header_, fileSize_); }
    int64_t sectionStart(int k) const { return SectionStart(header_, fileSize_, k); }

    PayloadStrings readStrings();
    std::vector<ItemRecord> readItems();
    std::vector<MaskRecord> readMasks();
    std::vector<EnterSoundRecord> readEnterSounds();
    std::vector<MelodyRecord> readMelodies();

private:
    void seek(int64_t position);
    template <class Record, size_t Size>
    std::vector<Record> readTable(int section, int32_t count, const char* table,
                                  Record (*decode)(std::span<const uint8_t, Size>));

    InputFile file_;
    int64_t fileSize_ = 0;
    PayloadHeader header_;
};

// The header and F of a runtime file, or nothing when the file cannot be
// opened or carries no payload. For the readers that only need the trailer
// (the preview picture, the Flash control installer).
struct PayloadTrailer {
    PayloadHeader header;
    int64_t fileSize = 0;
    int64_t sectionStart(int k) const { return SectionStart(header, fileSize, k); }
};
std::optional<PayloadTrailer> ReadPayloadTrailer(const std::filesystem::path& path);

// Everything the show reads up front, in the order it reads it: header,
// strings, then the item, mask, enter-sound and melody tables.
struct Payload {
    PayloadHeader header;
    int64_t fileSize = 0;
    PayloadStrings strings;
    std::vector<ItemRecord> items;
    std::vector<MaskRecord> masks;
    std::vector<EnterSoundRecord> enterSounds;
    std::vector<MelodyRecord> melodies;
};
Payload ReadPayload(const std::filesystem::path& path);

}  // namespace kestrel
