#pragma once
// A JPEG photograph checked without decoding it: the file is whole (its
// end-of-image marker follows its last scan), it has a frame header before
// its first scan, that frame is coded in a way Windows decodes, and its size
// is within the show's limits. Most photographs tell all this in their
// first segments and their last two bytes, so only those are read; a file
// that does not end with its end marker (a trailer after it, or cut off) is
// read and walked whole.

#include <filesystem>

namespace kestrel::authoring {

// Throws PictureLoadError naming the file and what is wrong with it.
void CheckJpegFile(const std::filesystem::path& path);

}  // namespace kestrel::authoring
