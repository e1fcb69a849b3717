#pragma once
// Reading the member files of a ShowPlan and packing them into payload
// content, each as the format wants it stored.

#include <functional>
#include <ostream>
#include <string>

#include "payload/writer.h"
#include "show_plan.h"

namespace kestrel::authoring {

// "812 B", "12.3 KB", "1.2 MB".
std::string FormatSize(uint64_t bytes);

// Called after each member is packed: members done, members in all.
using MemberProgress = std::function<void(size_t done, size_t total)>;

// How members are packed: as small as they go (a screen saver to hand out),
// or fast, for a copy that is played at once and thrown away: members that
// may be stored are stored, copied from their files as the payload is
// written, and the ones the format wants compressed get zlib's fastest level.
enum class Packing { Smallest, Fast };

// Reads and packs every member, writing one progress line per member to
// `progress` (may be null) and calling `onMember` (may be empty). Throws
// InputError for an unreadable member file or a preview or banner picture
// that is not a BMP file. A table's members stored as they are stay in their
// files, read again as the content is written: write it before the files
// change (the writer throws when one has changed size or gone).
PayloadContent BuildContent(const ShowPlan& plan, std::ostream* progress, const MemberProgress& onMember = {},
                            Packing packing = Packing::Smallest);

}  // namespace kestrel::authoring
