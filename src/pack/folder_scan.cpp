/*
 * Builds a ShowPlan from the regular files of one folder, sorted with NameLess so the show's order
 * is the same on every system. Each file's extension decides its kind: sounds become melodies;
 * pictures, videos and .swf files become items; all other files are passed over. The show is named
 * after the folder and uses every transition effect.
 */
#include "folder_scan.h"

#include <algorithm>
#include <cctype>

#include "ansi_text.h"
#include "effect_selection.h"
#include "member_kinds.h"

namespace kestrel::pack {
namespace fs = std::filesystem;

namespace {

// Name order as a file list shows it: letter case ignored, then exact bytes
// so that the order is the same on every system.
bool NameLess(const fs::path& a, const fs::path& b) {
    std::string x = a.filename().string(), y = b.filename().string();
    auto lower = [](unsigned char c) { return std::tolower(c); };
    bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                             [&](char p, char q) { return lower(p) < lower(q); });
    bool greater = std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(),
                                                [&](char p, char q) { return lower(p) < lower(q); });
    // Neither less nor greater means the names differ only in case, and then exact bytes decide.
    // So "A.jpg" (0x41) comes before "a.jpg" (0x61), and "b.jpg" still comes after "A.jpg".
    return less || (!greater && x < y);
}

// Flash sources (.fla) are not movies an author would mean to show.
bool IsFlashMovie(const std::string& ext) {
    return ext.size() == 4 && ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 's' &&
           std::tolower(static_cast<unsigned char>(ext[2])) == 'w' &&
           std::tolower(static_cast<unsigned char>(ext[3])) == 'f';
}

}  // namespace

ShowPlan ScanFolder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw InputError("--folder: no such folder: " + folder.string());

    std::vector<fs::path> files;
    // An error stops the loop and is reported below. Entries that are not regular files,
    // subfolders included, are skipped, with no recursion.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path());
    if (error) throw InputError("--folder: cannot list " + folder.string() + ": " + error.message());
    std::sort(files.begin(), files.end(), NameLess);

    ShowPlan plan;
    fs::path absolute = fs::absolute(folder).lexically_normal();
    // A folder given with a trailing separator has an empty filename, so its parent path supplies
    // the name: "shows/beach/" gives "beach".
    std::string name =
        absolute.filename().empty() ? absolute.parent_path().filename().string() : absolute.filename().string();
    // A name holding a character the single-byte encoding lacks falls back to "Screen Saver".
    plan.strings.SaverName = Utf8ToAnsi(name).value_or("Screen Saver");
    plan.strings.Effect = EncodeSelection(AllEffects());

    for (const auto& path : files) {
        std::string ext = ExtensionOf(path.filename().string());
        MediaKind kind = KindOfExtension(ext);
        MemberFile file{path, path.filename().string()};
        if (kind == MediaKind::Sound) {
            MelodyRecord record;
            record.Ext = ext;
            plan.melodies.push_back({record, file});
        } else if (kind == MediaKind::Picture || kind == MediaKind::Video || IsFlashMovie(ext)) {
            ItemRecord record;
            record.Ext = ext;
            if (kind == MediaKind::Flash) record.Duration = -1;  // until the movie stops
            plan.items.push_back({record, file});
        }
    }
    // Sounds alone are not enough; the show needs at least one item.
    if (plan.items.empty())
        throw InputError("--folder: " + folder.string() + " holds no pictures, videos or Flash movies");
    return plan;
}

}  // namespace kestrel::pack
