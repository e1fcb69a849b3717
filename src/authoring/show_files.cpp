/*
 * Edits a ShowPlan's single pictures, interface text table, masks, enter sounds and melodies. Each
 * setter checks the file and fills the fields a manifest reader would fill, such as a header
 * extension or a mask's format, and gives the MemberFile its manifest key, such as
 * "masks[2].file". Removing a mask or enter sound first remaps the items' integer references, then
 * renumbers the remaining keys to their new places. Name checks are collected as a list of
 * problems rather than thrown, so all of them can be shown at once.
 */
#include "show_files.h"

#include <set>

#include "ansi_text.h"
#include "member_kinds.h"
#include "payload/temp_files.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

// The longest mask or enter sound name CheckNames accepts, in bytes.
constexpr size_t kMaxMemberName = 255;

// Ties each ShowPicture to its ShowPlan member, to the header field holding its extension and to
// the key its errors name, so the setter and the getter share one switch.
struct PictureSlot {
    std::optional<MemberFile> ShowPlan::*member;
    std::string PayloadHeader::*ext;  // null: the picture is stored as is, with no extension field
    const char* key;
};

PictureSlot SlotOf(ShowPicture which) {
    switch (which) {
        case ShowPicture::Logo:
            return {&ShowPlan::logo, &PayloadHeader::LogoExt, "logo.picture"};
        case ShowPicture::Background:
            return {&ShowPlan::backPicture, &PayloadHeader::BackPictureExt, "background.picture"};
        case ShowPicture::ExitBanner:
            return {&ShowPlan::exitBanner, &PayloadHeader::ExitBannerExt, "pictures.exit_banner"};
        case ShowPicture::Preview:
            return {&ShowPlan::previewPicture, nullptr, "pictures.preview"};
        case ShowPicture::Banner:
            return {&ShowPlan::bannerPicture, nullptr, "pictures.banner"};
    }
    // Reached only for a value outside the five enumerators, such as one cast from an integer.
    throw std::logic_error("no such show picture");
}

// The file's extension as a member stores it; InputError under `key` when it
// has none, is too long or holds more than letters and digits.
std::string StorableExtension(const fs::path& file, size_t maxLength, const std::string& key) {
    const std::string name = file.filename().string();
    const std::string ext = ExtensionOf(name);
    if (ext.empty()) throw InputError(key + ": " + name + " has no extension; the runtime needs it");
    // The length counted includes the dot, as the message says; the limit depends on the caller:
    // kHeaderExtWidth for header fields and melodies, kEnterSoundExtCapacity for enter sounds.
    if (ext.size() > maxLength)
        throw InputError(key + ": extension \"" + ext + "\" has " + std::to_string(ext.size()) +
                         " characters with its dot, the limit is " + std::to_string(maxLength));
    if (!SafeExtension(ext)) throw InputError(key + ": extension \"" + ext + "\" may hold only letters and digits");
    return ext;
}

// For example, "enter_sounds" and 3 give "enter_sounds[3].file", the same form studio_project uses
// for every table.
std::string EntryKey(std::string_view table, size_t index) {
    return std::string(table) + "[" + std::to_string(index) + "].file";
}

// After entry `removed` of a list went: a reference to it is none, a later
// one moves up.
void ForgetReference(int32_t& reference, size_t removed) {
    // Removing entry 2: a reference of 2 becomes -1 (none), 5 becomes 4, and 1 stays; -1 is never
    // greater than a valid index, so "none" stays none.
    const auto index = static_cast<int32_t>(removed);
    if (reference == index)
        reference = -1;
    else if (reference > index)
        --reference;
}

template <class Record>
void Renumber(std::vector<PlannedMember<Record>>& members, std::string_view table) {
    // After an erase, the later entries' keys still name their old places; this makes a message
    // point at the row where the entry now is.
    for (size_t i = 0; i < members.size(); ++i) members[i].file.key = EntryKey(table, i);
}

template <class Record>
void CheckNames(const std::vector<PlannedMember<Record>>& members, std::string_view table,
                std::vector<std::string>& problems) {
    // Names are compared within one table only, so a mask and an enter sound may share a name;
    // empty names mean "no name" and are never counted as duplicates.
    std::set<std::string> seen;
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string& name = members[i].name;
        const std::string key = std::string(table) + "[" + std::to_string(i) + "].name";
        // An over-long name is reported only for its length and is not added to `seen`, so a later
        // copy of it is reported as too long rather than as a duplicate.
        if (name.size() > kMaxMemberName)
            problems.push_back(key + ": " + std::to_string(name.size()) + " bytes, the limit is " +
                               std::to_string(kMaxMemberName));
        else if (!name.empty() && !seen.insert(name).second)
            problems.push_back(key + ": \"" + AnsiToUtf8(name) + "\" is used by an earlier entry");
    }
}

}  // namespace

void SetShowPicture(ShowPlan& plan, ShowPicture which, const std::optional<fs::path>& file) {
    const PictureSlot slot = SlotOf(which);
    std::optional<MemberFile>& member = plan.*slot.member;
    // Clearing a picture also blanks its header extension so no stale extension is saved; the
    // preview and banner slots have no extension field to blank.
    if (!file) {
        member.reset();
        if (slot.ext) plan.header.*slot.ext = "";
        return;
    }
    // The header is written only after StorableExtension returns, and the member after that, so a
    // rejected file leaves the plan as it was.
    if (slot.ext) plan.header.*slot.ext = StorableExtension(*file, kHeaderExtWidth, slot.key);
    member = MemberFile{*file, slot.key};
}

const std::optional<MemberFile>& ShowPictureFile(const ShowPlan& plan, ShowPicture which) {
    return plan.*SlotOf(which).member;
}

void SetTextTableFile(ShowPlan& plan, const std::optional<fs::path>& file) {
    if (!file) {
        plan.textTableFile.reset();
        plan.strings.TextTable.clear();
        return;
    }
    const std::string key = "show.text_table: " + file->filename().string();
    std::string problem;
    // The table's text is read now into strings.TextTable; textTableFile only records the path so
    // that a manifest written back names it. Both are set after a successful read, so a failing
    // file keeps the old table.
    auto ansi = ReadTextTableFile(*file, problem);
    if (!ansi) throw InputError(key + ": " + problem);
    plan.strings.TextTable = std::move(*ansi);
    plan.textTableFile = *file;
}

void AddMask(ShowPlan& plan, const fs::path& file, std::string name) {
    // The key uses the size before push_back, which is the index the new entry will take.
    const std::string key = EntryKey("masks", plan.masks.size());
    // A mask has no extension field; the format code derived from the extension takes its place,
    // and nothing is added when the extension is not one of the three.
    auto format = MaskFormatOf(ExtensionOf(file.filename().string()));
    if (!format) throw InputError(key + ": a mask must be a .bmp, .png or .gif file");
    MaskRecord record;
    record.Format = *format;
    plan.masks.push_back({record, MemberFile{file, key}, std::move(name)});
}

void AddEnterSound(ShowPlan& plan, const fs::path& file, std::string name) {
    const std::string key = EntryKey("enter_sounds", plan.enterSounds.size());
    EnterSoundRecord record;
    record.Ext = StorableExtension(file, kEnterSoundExtCapacity, key);
    plan.enterSounds.push_back({record, MemberFile{file, key}, std::move(name)});
}

void AddMelody(ShowPlan& plan, const fs::path& file) {
    const std::string key = EntryKey("melodies", plan.melodies.size());
    MelodyRecord record;
    record.Ext = StorableExtension(file, kHeaderExtWidth, key);
    // Melodies carry no name that items refer to, so it is left empty.
    plan.melodies.push_back({record, MemberFile{file, key}, {}});
}

void RemoveMask(ShowPlan& plan, size_t index) {
    if (index >= plan.masks.size()) throw std::out_of_range("no mask " + std::to_string(index));
    // The index is checked before anything changes; then the erase, the items' MaskIndex remapping
    // and the key renumbering follow, in that order.
    plan.masks.erase(plan.masks.begin() + static_cast<ptrdiff_t>(index));
    for (auto& item : plan.items) ForgetReference(item.record.MaskIndex, index);
    Renumber(plan.masks, "masks");
}

void RemoveEnterSound(ShowPlan& plan, size_t index) {
    if (index >= plan.enterSounds.size()) throw std::out_of_range("no enter sound " + std::to_string(index));
    plan.enterSounds.erase(plan.enterSounds.begin() + static_cast<ptrdiff_t>(index));
    for (auto& item : plan.items) ForgetReference(item.record.EnterSound, index);
    Renumber(plan.enterSounds, "enter_sounds");
}

// Only masks and enter sounds have names that items refer to, so these two tables are the only
// ones checked.
std::vector<std::string> MemberNameProblems(const ShowPlan& plan) {
    std::vector<std::string> problems;
    CheckNames(plan.masks, "masks", problems);
    CheckNames(plan.enterSounds, "enter_sounds", problems);
    return problems;
}

}  // namespace kestrel::authoring
