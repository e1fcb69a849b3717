/*
 * Builds a ShowPlan from one folder and the command-line settings. ScanFolder lists regular files
 * and subfolders in name order, starts the effect selection at every effect, applies the settings
 * through SettingsReader and names the show. It then throws every setting error together before
 * any file is looked at. Each file is then either added by AddMediaFile or recorded in a "left
 * out" notice with ReasonLeftOut's reason, and subfolders are always noted as left out. A folder
 * that yields no item throws, quoting up to kFilesNamedAtMost of those notices.
 */
#include "folder_scan.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <variant>

#include "ansi_text.h"
#include "base/ascii.h"
#include "effect_selection.h"
#include "member_kinds.h"
#include "payload/format.h"
#include "payload/media_kinds.h"
#include "setting_names.h"
#include "trans/catalogue.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

// Upper bound for --seconds: 86400 seconds is one day.
constexpr int64_t kMaxSeconds = 86400;
constexpr size_t kFilesNamedAtMost = 20;

// Name order as a file list shows it: letter case ignored, then exact bytes
// so that the order is the same on every system.
bool NameLess(const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    // Ties under case-blind comparison are broken by bytes, giving a strict order: "A.jpg" comes
    // before "a.jpg" because 'A' (0x41) is less than 'a'.
    if (LessIgnoringAsciiCase(x, y)) return true;
    return !LessIgnoringAsciiCase(y, x) && x < y;
}

std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number. Callers trim it first, and from_chars rejects a leading
    // '+'.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Reads the command-line settings into the plan, collecting every error.
class SettingsReader {
public:
    // Keeps a reference, so the plan must outlive the reader.
    explicit SettingsReader(ShowPlan& plan) : plan_(plan) {}

    // Each setting is checked on its own. A bad one leaves its header field unchanged and adds an
    // error, so one run reports every problem.
    void read(const FolderSettings& settings) {
        PayloadHeader& h = plan_.header;
        if (settings.seconds) set(h.Seconds, integer("--seconds", *settings.seconds, 1, kMaxSeconds));
        if (settings.order) set(h.DisplayOrder, code("--order", *settings.order, kOrderNames));
        if (settings.fit) set(h.Stretch, code("--fit", *settings.fit, kShowSizingNames));
        if (settings.speed) set(h.EffectSpeed, integer("--speed", *settings.speed, 1, 10));
        if (settings.effects) effects(*settings.effects);
        if (settings.presentation) h.PresentationAllowed = true;
    }

    const std::vector<std::string>& errors() const { return errors_; }
    void fail(std::string message) { errors_.push_back(std::move(message)); }

private:
    template <class Field>
    static void set(Field& field, std::optional<int64_t> value) {
        // The narrowing cast relies on the range checks integer() and code() make first.
        if (value) field = static_cast<Field>(*value);
    }

    std::optional<int64_t> integer(std::string_view option, std::string_view text, int64_t min, int64_t max) {
        auto value = ParseInteger(Trim(text));
        // For example "--speed 11" fails with: --speed: "11" is not a whole number from 1 to 10.
        if (!value || *value < min || *value > max) {
            fail(std::string(option) + ": \"" + std::string(text) + "\" is not a whole number from " +
                 std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        return value;
    }

    // A name matches case-blind after trimming. Otherwise a number from 0 to names.size() - 1 is
    // taken as the code, so three names accept 0, 1 and 2.
    std::optional<int64_t> code(std::string_view option, std::string_view text, const std::vector<CodeName>& names) {
        std::string word = AsciiLowered(Trim(text));
        if (auto named = CodeOfName(names, word)) return *named;
        auto number = ParseInteger(word);
        const int64_t last = static_cast<int64_t>(names.size()) - 1;
        if (number && *number >= 0 && *number <= last) return number;
        fail(std::string(option) + ": expected " + ListNames(names) + " (or 0 to " + std::to_string(last) +
             "), not \"" + std::string(text) + "\"");
        return std::nullopt;
    }

    void effects(std::string_view text) {
        std::string word = AsciiLowered(Trim(text));
        // ScanFolder has already set the selection to every effect.
        if (word == "all") return;  // the default
        if (word == "none") {
            plan_.strings.Effect = EncodeSelection({});
            return;
        }
        std::set<int> numbers;
        bool ok = true;
        // Running to `start <= size` and clamping the comma search at the end also handles the
        // entry after the last comma. Empty entries are skipped, so "1,,2," reads as 1 and 2.
        for (size_t start = 0; start <= text.size();) {
            size_t comma = std::min(text.find(',', start), text.size());
            std::string entry = Trim(text.substr(start, comma - start));
            start = comma + 1;
            if (entry.empty()) continue;
            // Text that parses as a number is checked against the effect range. Only other text is
            // looked up as a name.
            if (auto number = ParseInteger(entry)) {
                if (*number >= 1 && *number <= kEffectCount) {
                    numbers.insert(static_cast<int>(*number));
                    continue;
                }
                fail("--effects: effect " + entry + " does not exist; use 1 to " + std::to_string(kEffectCount));
            } else if (auto resolved = ResolveEffectName(entry); auto* found = std::get_if<int>(&resolved)) {
                numbers.insert(*found);
                continue;
            } else {
                fail("--effects: " + std::get<EffectNameError>(resolved).message);
            }
            // Reached only after a fail() call, so `ok` tracks whether any entry was rejected.
            ok = false;
        }
        // Text made only of commas and spaces selects nothing and is an error. The selection is
        // replaced only when every entry was valid.
        if (ok && numbers.empty()) fail("--effects: expected \"all\", \"none\" or effect numbers and names");
        if (ok && !numbers.empty()) plan_.strings.Effect = EncodeSelection(numbers);
    }

    ShowPlan& plan_;
    std::vector<std::string> errors_;
};

// The show's name: --name, else the folder's name in the code page, else the
// nearest the code page has, said in the notices.
void NameShow(ShowPlan& plan, const fs::path& folder, const std::optional<std::string>& given, SettingsReader& reader) {
    // A given name must convert exactly; no approximation is offered. Its errors join the
    // settings' errors through the reader.
    if (given) {
        auto ansi = Utf8ToAnsi(*given);
        if (!ansi)
            reader.fail("--name: \"" + *given + "\" holds a character the Windows-1252 code page cannot show");
        else if (ansi->empty())
            reader.fail("--name: the name is empty");
        else if (ansi->size() > kMaxPayloadStringLength)
            reader.fail("--name: " + std::to_string(ansi->size()) + " bytes, the limit is " +
                        std::to_string(kMaxPayloadStringLength));
        else
            plan.strings.SaverName = *ansi;
        return;
    }
    fs::path absolute = fs::absolute(folder).lexically_normal();
    // A path ending in a separator normalises to an empty file name, so "photos/" takes its name
    // from the parent path: "photos".
    fs::path last = absolute.filename().empty() ? absolute.parent_path().filename() : absolute.filename();
    const std::u8string utf8 = last.u8string();  // the name as UTF-8 on every system
    const std::string name(utf8.begin(), utf8.end());
    // An empty exact conversion, as from a path with no name component, falls through to the
    // approximation and then to the fixed name.
    if (auto exact = Utf8ToAnsi(name); exact && !exact->empty()) {
        plan.strings.SaverName = *exact;
        return;
    }
    std::string nearest = AnsiApproximation(name);
    if (!nearest.empty()) {
        plan.strings.SaverName = nearest;
        // The notice shows both names in UTF-8, converting the approximation back with AnsiToUtf8
        // for the terminal.
        plan.notices.push_back("note: the show is named \"" + AnsiToUtf8(nearest) + "\": the folder's name \"" + name +
                               "\" has characters the Windows-1252 code page lacks (--name NAME gives another)");
    } else {
        plan.strings.SaverName = "Screen Saver";
        plan.notices.push_back("note: the show is named \"Screen Saver\": no character of the folder's name \"" + name +
                               "\" is in the Windows-1252 code page (--name NAME gives another)");
    }
}

}  // namespace

// Nothing means the file is kept. Pictures, videos and sounds are always kept. Flash is kept only
// as ".swf". Converted pictures are kept only when their lowercased extension appears in
// `convertible`, so entries there match only in that form.
std::optional<std::string> ReasonLeftOut(const std::string& fileName, const std::vector<std::string>& convertible) {
    const std::string ext = ExtensionOf(fileName);
    const MediaKind kind = MediaKindOfExtension(ext);
    std::string lower = AsciiLowered(ext);
    switch (kind) {
        case MediaKind::Picture:
        case MediaKind::Video:
        case MediaKind::Sound:
            return std::nullopt;
        case MediaKind::Flash:
            if (lower == ".swf") return std::nullopt;
            return "a Flash source, not a movie (publish it as .swf)";
        case MediaKind::ConvertedPicture:
            if (std::find(convertible.begin(), convertible.end(), lower) != convertible.end()) return std::nullopt;
            return "no converter for " + lower + " pictures in this build";
        case MediaKind::Other:
            break;
    }
    // Unknown kinds get a message listing both the native picture extensions and the convertible
    // ones.
    std::string supported = PictureExtensionList();
    for (const auto& converted : convertible) supported += " " + converted;
    return "not a supported picture format (supported: " + supported + ")";
}

void AddMediaFile(ShowPlan& plan, const fs::path& path, std::string key) {
    const std::string ext = ExtensionOf(path.filename().string());
    const MediaKind kind = MediaKindOfExtension(ext);
    MemberFile file{path, std::move(key)};
    // Sounds become melodies; every other kept kind becomes an item keyed by `key`.
    if (kind == MediaKind::Sound) {
        MelodyRecord record;
        record.Ext = ext;
        plan.melodies.push_back({record, file, {}});
    } else {
        ItemRecord record;
        record.Ext = ext;
        if (kind == MediaKind::Flash) record.Duration = -1;  // until the movie stops
        plan.items.push_back({record, file, {}});
    }
}

ShowPlan ScanFolder(const fs::path& folder, const FolderSettings& settings) {
    std::error_code error;
    // is_directory returns false on error too, so an unreadable path is reported as missing.
    if (!fs::is_directory(folder, error)) throw InputError("--folder: no such folder: " + folder.string());

    std::vector<fs::path> files, subfolders;
    // Listing stops at the first error, including one from the file-type checks. Entries that are
    // neither regular files nor directories are passed over without a notice.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(it->path());
        else if (it->is_directory(error))
            subfolders.push_back(it->path());
    }
    if (error) throw InputError("--folder: cannot list " + folder.string() + ": " + error.message());
    // Sorting fixes the order of items, melodies and notices regardless of the order the system
    // lists them in.
    std::sort(files.begin(), files.end(), NameLess);
    std::sort(subfolders.begin(), subfolders.end(), NameLess);

    ShowPlan plan;
    // Every effect is set before the settings are read, so --effects can narrow it or empty it.
    plan.strings.Effect = EncodeSelection(AllEffects());
    SettingsReader reader(plan);
    reader.read(settings);
    NameShow(plan, folder, settings.name, reader);
    if (!reader.errors().empty()) throw InputError(reader.errors());

    // Remembers where the file notices begin, so the error below quotes only them and not the
    // naming notice.
    const size_t firstFileNotice = plan.notices.size();
    for (const auto& path : files) {
        std::string fileName = path.filename().string();
        if (auto reason = ReasonLeftOut(fileName, settings.convertible)) {
            plan.notices.push_back("left out: " + fileName + ": " + *reason);
            continue;
        }
        AddMediaFile(plan, path, fileName);
    }
    for (const auto& path : subfolders)
        plan.notices.push_back("left out: " + path.filename().string() + "/: a folder (subfolders are not searched)");

    // Only items count, so a folder holding only sounds is refused as well.
    if (plan.items.empty()) {
        std::string message =
            "--folder: " + folder.string() + " holds no picture, video or Flash movie the show can use";
        std::vector<std::string> found(plan.notices.begin() + static_cast<ptrdiff_t>(firstFileNotice),
                                       plan.notices.end());
        if (found.empty()) message += ": the folder is empty";
        // At most kFilesNamedAtMost notices are quoted: with 25, twenty are listed, followed by
        // "and 5 more".
        for (size_t i = 0; i < std::min(found.size(), kFilesNamedAtMost); ++i) message += "\n  " + found[i];
        if (found.size() > kFilesNamedAtMost)
            message += "\n  and " + std::to_string(found.size() - kFilesNamedAtMost) + " more";
        throw InputError(message);
    }
    return plan;
}

}  // namespace kestrel::authoring
