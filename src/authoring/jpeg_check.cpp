/*
 * Checks a JPEG file for the show without decoding it. ReadEnds takes the file's first 256 KiB and
 * its last two bytes. CheckJpegFile checks the picture header in that head and walks its segments
 * with ReadJpegStructure; when the head alone cannot show that the file ends properly, it walks
 * the whole file instead. Every PictureLoadError is thrown again with the file name in front.
 */
#include "jpeg_check.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/jpeg_structure.h"
#include "gfx/picture_header.h"
#include "platform/picture_loader.h"

namespace kestrel::authoring {
namespace {

// Enough for the largest application segments (EXIF, ICC profiles) that
// come before a photograph's frame.
constexpr std::uintmax_t kHeadBytes = 256 * 1024;

struct JpegEnds {
    std::vector<uint8_t> head;  // the whole file when it is small
    // True when the last two bytes are FF D9, the JPEG end-of-image marker; stays false for a
    // one-byte file.
    bool endsWithEndMarker = false;
    bool whole = false;  // `head` is the whole file
};

JpegEnds ReadEnds(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw PictureLoadError("cannot read the file: " + error.message());
    if (size == 0) throw PictureLoadError("the file is empty");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PictureLoadError("cannot open the file");
    JpegEnds ends;
    // A 100 KB file is read whole, so `whole` becomes true; a 3 MB file gives only its first 256
    // KiB.
    ends.head.resize(static_cast<size_t>(std::min(size, kHeadBytes)));
    in.read(reinterpret_cast<char*>(ends.head.data()), static_cast<std::streamsize>(ends.head.size()));
    // Fewer bytes than the size reported above fail the read instead of leaving zeros in the head.
    if (static_cast<std::uintmax_t>(in.gcount()) != ends.head.size()) throw PictureLoadError("cannot read the file");
    ends.whole = ends.head.size() == size;
    if (size >= 2) {
        char tail[2]{};
        // The tail is reached by seeking, so the middle of a large file is not loaded here.
        in.seekg(static_cast<std::streamoff>(size - 2));
        in.read(tail, 2);
        ends.endsWithEndMarker =
            in.gcount() == 2 && static_cast<uint8_t>(tail[0]) == 0xFF && static_cast<uint8_t>(tail[1]) == 0xD9;
    }
    return ends;
}

}  // namespace

void CheckJpegFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    JpegStructure structure;
    try {
        JpegEnds ends = ReadEnds(path);
        CheckPictureHeader(ends.head, PictureLimits{});
        structure = ReadJpegStructure(ends.head);
        // A small file has already been walked whole, so only a head needs the shortcut or a
        // second, full walk.
        if (!ends.whole) {
            // The frame and the first scan in the head, the end marker last:
            // nothing more to learn from the middle.
            if (ends.endsWithEndMarker && structure.hasScan)
                structure.endsWhole = true;
            else
                structure = ReadJpegStructure(ReadPictureFile(path));
        }
    } catch (const PictureLoadError& e) {
        // Errors from reading, from the header check and from either walk all get the file name in
        // front here.
        throw PictureLoadError(name + ": " + e.what());
    }
    // The structure checks come after the catch, so each message is built with the name just once.
    if (!structure.hasFrame) throw PictureLoadError(name + ": damaged JPEG: no frame header before its first scan");
    if (!IsCommonJpegCoding(structure.frameMarker))
        throw PictureLoadError(name +
                               ": the JPEG is lossless, hierarchical or arithmetic coded, which Windows does not read");
    if (!structure.endsWhole)
        throw PictureLoadError(name + ": the JPEG file is cut off (no end marker after its last scan)");
}

}  // namespace kestrel::authoring
