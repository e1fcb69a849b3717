/*
 * Builds one warning that names every item whose extension maps to the Media Foundation engine.
 * When any of those items is .webm or .mkv (compared in lowercase), it adds a note about VP9 and
 * AV1 extensions. It returns nothing when no item qualifies.
 */
#include "video_warning.h"

#include "base/ascii.h"
#include "payload/media_kinds.h"

namespace kestrel::authoring {

std::optional<std::string> ModernVideoWarning(const std::vector<NamedItem>& items) {
    std::string names;
    bool needsCodecPack = false;
    for (const NamedItem& item : items) {
        if (VideoEngineOfExtension(item.record.Ext) != VideoEngine::MediaFoundation) continue;
        // Names are joined with ", ", for example "a.mp4, b.mkv".
        names += (names.empty() ? "" : ", ") + item.name;
        // WebM and MKV carry VP9 or AV1, which some editions lack until a
        // codec extension is installed.
        const std::string ext = AsciiLowered(item.record.Ext);
        if (ext == ".webm" || ext == ".mkv") needsCodecPack = true;
    }
    if (names.empty()) return std::nullopt;
    std::string text = names +
                       ": played through Media Foundation, which needs Windows 8 or later with a decoder for the "
                       "video's codec; where it cannot play, the show skips the item";
    if (needsCodecPack) text += " (VP9 and AV1 need the system's video extensions on some editions)";
    return text;
}

}  // namespace kestrel::authoring
