/*
 * Holds the show being edited in the studio: a ShowPlan, its manifest path, a dirty flag and one
 * undo snapshot. Each editing method takes a Snapshot before changing show_ and calls changed()
 * only when something really changed, so undo goes back one step together with that step's dirty
 * state. After any change to a member list, keys are renamed by position. The builds copy the
 * plan, check its pictures in a scratch folder, pack it and write the screen saver; buildToPlay
 * first reshapes the copy with PlanStartingAt and packs fast. The free functions at the end serve
 * the item editor.
 */
#include "studio_project.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

#include "ansi_text.h"
#include "caption_defaults.h"
#include "effect_selection.h"
#include "folder_scan.h"
#include "manifest.h"
#include "manifest_writer.h"
#include "member_kinds.h"
#include "payload/media_kinds.h"
#include "picture_check.h"
#include "play_plan.h"
#include "scr_output.h"
#include "show_builder.h"
#include "trans/catalogue.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

// Member keys follow the members' places, so that a build message names the
// item where the list now shows it.
template <class Record>
void NameByPlace(std::vector<PlannedMember<Record>>& members, std::string_view table) {
    // For example, the third melody gets "melodies[2].file".
    for (size_t i = 0; i < members.size(); ++i)
        members[i].file.key = std::string(table) + "[" + std::to_string(i) + "].file";
}

void NameMembersByPlace(ShowPlan& plan) {
    NameByPlace(plan.items, "items");
    NameByPlace(plan.masks, "masks");
    NameByPlace(plan.enterSounds, "enter_sounds");
    NameByPlace(plan.melodies, "melodies");
}

// A valid selection holds strictly increasing indices below `count`: with 4 items, {1,3} passes,
// while {3,1}, {1,1} and {4} fail; an empty selection always passes.
bool ValidSelection(const ItemSelection& selection, size_t count) {
    return std::is_sorted(selection.begin(), selection.end()) &&
           std::adjacent_find(selection.begin(), selection.end()) == selection.end() &&
           (selection.empty() || selection.back() < count);
}

// Same path and same key: a changed key alone makes two plans differ.
bool SameFile(const MemberFile& a, const MemberFile& b) { return a.path == b.path && a.key == b.key; }

bool SameFile(const std::optional<MemberFile>& a, const std::optional<MemberFile>& b) {
    // Two empty slots match; an empty slot never matches a filled one.
    return a.has_value() == b.has_value() && (!a || SameFile(*a, *b));
}

template <class Record>
bool SameMembers(const std::vector<PlannedMember<Record>>& a, const std::vector<PlannedMember<Record>>& b) {
    // The four-iterator std::equal also requires equal lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.record == y.record && x.name == y.name && SameFile(x.file, y.file);
    });
}

// Whether two plans make the same show and manifest; the notices do not count.
bool SamePlan(const ShowPlan& a, const ShowPlan& b) {
    // Compares every field of ShowPlan except `notices`.
    return a.header == b.header && a.strings == b.strings && a.textTableFile == b.textTableFile &&
           SameFile(a.flashControl, b.flashControl) && SameFile(a.previewPicture, b.previewPicture) &&
           SameFile(a.bannerPicture, b.bannerPicture) && SameFile(a.exitBanner, b.exitBanner) &&
           SameFile(a.logo, b.logo) && SameFile(a.backPicture, b.backPicture) && SameMembers(a.items, b.items) &&
           SameMembers(a.masks, b.masks) && SameMembers(a.enterSounds, b.enterSounds) &&
           SameMembers(a.melodies, b.melodies);
}

// The UTF-8 form is copied byte by byte into std::string, so the label is UTF-8 whatever the
// platform's narrow encoding is.
std::string Utf8FileName(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

void RequireSelection(const ItemSelection& selection, size_t count) {
    if (!ValidSelection(selection, count))
        throw std::out_of_range("item selection out of order or beyond the " + std::to_string(count) + " items");
}

// Checks the pictures' headers only and converts through another inspector.
class HeaderCheckingInspector : public PictureInspector {
public:
    explicit HeaderCheckingInspector(PictureInspector& converter) : converter_(converter) {}
    // Only the file's signature is checked, and the picture is not decoded; the list of
    // convertible extensions and the conversion pass through to `converter_`.
    void check(const fs::path& path, PictureFormat format) override { CheckPictureFileSignature(path, format); }
    std::vector<std::string> convertible() const override { return converter_.convertible(); }
    ConvertedPicture convert(const fs::path& path) override { return converter_.convert(path); }

private:
    PictureInspector& converter_;
};

}  // namespace

// A new project starts with every effect selected for the show.
StudioProject::StudioProject() { show_.strings.Effect = EncodeSelection(AllEffects()); }

StudioProject StudioProject::Open(const fs::path& manifestPath) {
    StudioProject project;
    project.show_ = ReadManifest(manifestPath);
    // Keys are renamed after reading so that messages name members by their place in the lists the
    // studio shows.
    NameMembersByPlace(project.show_);
    project.path_ = manifestPath;
    return project;
}

void StudioProject::save() {
    // Fails before anything is written when the project has never been saved to a file.
    if (!path_) throw InputError("the project has no file yet; choose one with Save As");
    SaveManifest(show_, *path_);
    saved();
}

void StudioProject::saveAs(const fs::path& manifestPath) {
    SaveManifest(show_, manifestPath);
    path_ = manifestPath;
    saved();
}

void StudioProject::saved() {
    dirty_ = false;
    // The file holds the change now: undoing it leaves the project unsaved.
    if (undo_) undo_->dirty = true;
}

AddResult StudioProject::addFiles(const std::vector<fs::path>& files, const std::vector<std::string>& convertible) {
    AddResult result;
    // The snapshot is taken before the loop; it becomes the undo step only if some file was added.
    Snapshot before = snapshot();
    const size_t items = show_.items.size(), melodies = show_.melodies.size();
    for (const auto& file : files) {
        const std::string fileName = file.filename().string();
        std::error_code error;
        // A path that is not a regular file, such as a folder or a missing file, is listed with a
        // reason and skipped, and so is any file ReasonLeftOut rejects given the convertible
        // extensions.
        if (!fs::is_regular_file(file, error)) {
            result.leftOut.push_back("left out: " + fileName + ": not a file");
            continue;
        }
        if (auto reason = ReasonLeftOut(fileName, convertible)) {
            result.leftOut.push_back("left out: " + fileName + ": " + *reason);
            continue;
        }
        AddMediaFile(show_, file, fileName);
    }
    // AddMediaFile decides whether a file becomes an item or a melody, so the counts come from the
    // growth of each table.
    result.itemsAdded = show_.items.size() - items;
    result.melodiesAdded = show_.melodies.size() - melodies;
    if (result.itemsAdded + result.melodiesAdded > 0) {
        NameMembersByPlace(show_);
        changed(std::move(before));
    }
    return result;
}

AddResult StudioProject::addFolder(const fs::path& folder, const std::vector<std::string>& convertible) {
    FolderSettings settings;
    settings.name = "folder";  // the scan's name is not the project's
    settings.convertible = convertible;
    ShowPlan scanned;
    try {
        scanned = ScanFolder(folder, settings);
    } catch (const InputError& error) {
        // The command line's option name means nothing here.
        std::vector<std::string> messages = error.messages();
        // The prefix "--folder: " is 10 characters long; it is removed so the messages read well
        // in the studio.
        for (auto& message : messages)
            if (message.starts_with("--folder: ")) message.erase(0, 10);
        throw InputError(messages);
    }
    AddResult result;
    // Only the scan's "left out" notices reach the caller; its other notices are dropped.
    for (auto& notice : scanned.notices)
        if (notice.starts_with("left out: ")) result.leftOut.push_back(std::move(notice));
    result.itemsAdded = scanned.items.size();
    result.melodiesAdded = scanned.melodies.size();
    // The snapshot is taken after the scan, so a scan that throws leaves the project and its undo
    // step as they were.
    Snapshot before = snapshot();
    std::move(scanned.items.begin(), scanned.items.end(), std::back_inserter(show_.items));
    std::move(scanned.melodies.begin(), scanned.melodies.end(), std::back_inserter(show_.melodies));
    NameMembersByPlace(show_);
    changed(std::move(before));
    return result;
}

// The selected items are lifted out and reinserted together at `position`, counted in the list
// without them. For items A B C D E, selection {1,3} and position 2: moved is B D, rest is A C E,
// and the result is A C B D E with {2,3} returned.
ItemSelection StudioProject::moveItems(const ItemSelection& selection, size_t position) {
    RequireSelection(selection, show_.items.size());
    Snapshot before = snapshot();
    std::vector<PlannedMember<ItemRecord>> moved, rest;
    for (size_t i = 0, next = 0; i < show_.items.size(); ++i) {
        if (next < selection.size() && selection[next] == i) {
            moved.push_back(std::move(show_.items[i]));
            ++next;
        } else {
            rest.push_back(std::move(show_.items[i]));
        }
    }
    // A position past the end of the remaining items appends the moved ones.
    position = std::min(position, rest.size());
    ItemSelection placed;
    for (size_t i = 0; i < moved.size(); ++i) placed.push_back(position + i);
    rest.insert(rest.begin() + static_cast<ptrdiff_t>(position), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    // The items' order is unchanged exactly when the moved block ends where it started; for
    // example, {1,2} moved to 1 changes nothing and makes no undo step.
    const bool changed = placed != selection;
    show_.items = std::move(rest);
    if (changed) {
        NameMembersByPlace(show_);
        this->changed(std::move(before));
    }
    return placed;
}

ItemSelection StudioProject::moveUp(const ItemSelection& selection) {
    RequireSelection(selection, show_.items.size());
    Snapshot before = snapshot();
    ItemSelection moved = selection;
    // Each selected item swaps with the one above unless that one is a
    // selected item that could not move.
    for (size_t k = 0; k < moved.size(); ++k) {
        const size_t i = moved[k];
        if (i == 0 || (k > 0 && moved[k - 1] == i - 1)) continue;
        std::swap(show_.items[i - 1], show_.items[i]);
        moved[k] = i - 1;
    }
    NameMembersByPlace(show_);
    if (moved != selection) changed(std::move(before));
    return moved;
}

ItemSelection StudioProject::moveDown(const ItemSelection& selection) {
    RequireSelection(selection, show_.items.size());
    Snapshot before = snapshot();
    ItemSelection moved = selection;
    const size_t count = show_.items.size();
    // Walks from the bottom so a block of selected items at the end stays put: with 5 items and
    // {2,4}, item 4 is last and stays, and 2 swaps with 3, giving {3,4}.
    for (size_t k = moved.size(); k-- > 0;) {
        const size_t i = moved[k];
        if (i + 1 == count || (k + 1 < moved.size() && moved[k + 1] == i + 1)) continue;
        std::swap(show_.items[i], show_.items[i + 1]);
        moved[k] = i + 1;
    }
    NameMembersByPlace(show_);
    if (moved != selection) changed(std::move(before));
    return moved;
}

void StudioProject::removeItems(const ItemSelection& selection) {
    RequireSelection(selection, show_.items.size());
    Snapshot before = snapshot();
    // Erasing from the highest index down keeps the lower indices still to be erased pointing at
    // the same items: {1,3} erases 3, then 1.
    for (size_t k = selection.size(); k-- > 0;)
        show_.items.erase(show_.items.begin() + static_cast<ptrdiff_t>(selection[k]));
    if (!selection.empty()) {
        NameMembersByPlace(show_);
        changed(std::move(before));
    }
}

void StudioProject::editItem(size_t index, const std::function<void(ItemRecord&)>& edit) {
    if (index >= show_.items.size())
        throw std::out_of_range("item " + std::to_string(index) + " beyond the " + std::to_string(show_.items.size()) +
                                " items");
    // After the range check gives a message naming the item and the count, the edit goes through
    // the one-item selection path.
    editItems({index}, edit);
}

void StudioProject::editItems(const ItemSelection& selection, const std::function<void(ItemRecord&)>& edit) {
    RequireSelection(selection, show_.items.size());
    std::optional<Snapshot> before;
    // Each record is edited on a copy; the snapshot is taken at the first real change, so an edit
    // that changes nothing makes no undo step and leaves the dirty flag alone.
    for (size_t index : selection) {
        ItemRecord edited = show_.items[index].record;
        edit(edited);
        if (edited == show_.items[index].record) continue;
        if (!before) before = snapshot();
        show_.items[index].record = std::move(edited);
    }
    if (before) changed(std::move(*before));
}

void StudioProject::editShow(const std::function<void(PayloadHeader&, PayloadStrings&)>& edit) {
    PayloadHeader header = show_.header;
    PayloadStrings strings = show_.strings;
    // Edited on copies so that an edit leaving both equal is no change at all.
    edit(header, strings);
    if (header == show_.header && strings == show_.strings) return;
    Snapshot before = snapshot();
    show_.header = std::move(header);
    show_.strings = std::move(strings);
    changed(std::move(before));
}

void StudioProject::editSettings(const std::function<void(ShowPlan&)>& edit) {
    ShowPlan edited = show_;
    edit(edited);
    // The edit may change records but not which files the items are, nor how many there are;
    // otherwise a logic_error is thrown before show_ is touched.
    const bool sameItems = edited.items.size() == show_.items.size() &&
                           std::equal(edited.items.begin(), edited.items.end(), show_.items.begin(),
                                      [](const auto& a, const auto& b) { return a.file.path == b.file.path; });
    if (!sameItems) throw std::logic_error("the show's settings were edited together with its items list");
    // Keys are renamed before the comparison, so an edit that only changes member keys is not
    // counted as a change.
    NameMembersByPlace(edited);
    if (SamePlan(edited, show_)) return;
    Snapshot before = snapshot();
    show_ = std::move(edited);
    changed(std::move(before));
}

// Only one undo step is kept: a new change replaces the previous snapshot.
void StudioProject::changed(Snapshot before) {
    undo_ = std::move(before);
    dirty_ = true;
}

void StudioProject::undo() {
    if (!undo_) return;
    show_ = std::move(undo_->show);
    // Restores the dirty flag the snapshot carried, then drops it, so a second undo does nothing.
    dirty_ = undo_->dirty;
    undo_.reset();
}

void StudioProject::build(const ProjectBuild& request) const {
    if (show_.items.empty()) throw InputError("items: the show has no item; add pictures first");
    HeaderPictureInspector headersOnly;
    // Without an inspector from the request, pictures are checked by their headers only.
    PictureInspector& pictures = request.pictures ? *request.pictures : headersOnly;
    // Works on a copy, so show_ stays as edited whatever CheckShowPictures does to the plan, and
    // build stays const; the scratch folder lives until the file is written.
    ShowPlan plan = show_;
    ScratchFolder scratch;
    CheckShowPictures(plan, pictures, scratch, {});
    PayloadContent content = BuildContent(plan, nullptr, request.progress);
    WriteScreenSaver(request.runtime, content, request.output);
}

void StudioProject::buildToPlay(size_t first, const ProjectBuild& request) const {
    if (show_.items.empty()) throw InputError("items: the show has no item; add pictures first");
    // PlanStartingAt throws std::out_of_range when `first` is not an item.
    ShowPlan plan = PlanStartingAt(show_, first);
    HeaderPictureInspector headersOnly;
    // Wrapping the inspector keeps checks to file signatures even when the request gives a
    // converting inspector; conversion still goes through it.
    HeaderCheckingInspector pictures(request.pictures ? *request.pictures : headersOnly);
    ScratchFolder scratch;
    CheckShowPictures(plan, pictures, scratch, {});
    PayloadContent content = BuildContent(plan, nullptr, request.progress, Packing::Fast);
    WriteScreenSaver(request.runtime, content, request.output);
}

void SetCaptionText(ItemRecord& record, std::string text) {
    // Defaults come first, so a caption given to an item with no look gets the default look; once
    // the text is set, HasCaptionLook is true.
    PrepareCaption(record);
    record.Caption = std::move(text);
}

// Picks up to two picture items: first from the selection in its order, then from the top of the
// show, skipping any already chosen. With pictures at 0, 2 and 5 and selection {5}, the result is
// {5,0}; indices beyond the items are ignored.
std::vector<size_t> EffectPreviewItems(const ShowPlan& show, const ItemSelection& selection) {
    constexpr size_t kPictures = 2;
    auto isPicture = [&](size_t index) {
        return index < show.items.size() &&
               MediaKindOfExtension(ExtensionOf(show.items[index].file.path.filename().string())) == MediaKind::Picture;
    };
    std::vector<size_t> chosen;
    for (size_t index : selection)
        if (chosen.size() < kPictures && isPicture(index)) chosen.push_back(index);
    for (size_t index = 0; index < show.items.size() && chosen.size() < kPictures; ++index)
        if (isPicture(index) && std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    return chosen;
}

// An item has its own caption look once it has text or a nonzero size.
bool HasCaptionLook(const ItemRecord& record) { return !record.Caption.empty() || record.CaptionSize != 0; }

void PrepareCaption(ItemRecord& record) {
    if (!HasCaptionLook(record)) GiveCaptionDefaults(record);
}

// A copy with defaults applied for display; the record itself is unchanged.
ItemRecord CaptionShown(const ItemRecord& record) {
    ItemRecord shown = record;
    PrepareCaption(shown);
    return shown;
}

bool TakesMovieDurations(const ItemRecord& record) { return MediaKindOfExtension(record.Ext) == MediaKind::Flash; }

// An EffectSpeed of -1 marks an item that follows the show's effects.
bool UsesOwnEffects(const ItemRecord& record) { return record.EffectSpeed != -1; }

void UseOwnEffects(ItemRecord& record, const PayloadHeader& header, const PayloadStrings& strings) {
    if (UsesOwnEffects(record)) return;
    record.Effects = strings.Effect;
    // Starting from the show's own selection and speed, so switching an item to its own effects
    // shows no change at first; the speed is kept within 1..10, so a show speed of 0 becomes 1.
    record.EffectSpeed = std::clamp(header.EffectSpeed, 1, 10);
}

void UseShowEffects(ItemRecord& record) {
    // An item read from a manifest without own effects has an empty selection.
    record.Effects.clear();
    record.EffectSpeed = -1;
}

void SetOwnEffect(ItemRecord& record, int effect, bool enabled, const PayloadHeader& header,
                  const PayloadStrings& strings) {
    // Effects are numbered 1..kEffectCount; anything else throws before the record changes.
    if (effect < 1 || effect > kEffectCount) throw std::out_of_range("no effect " + std::to_string(effect));
    UseOwnEffects(record, header, strings);
    const std::vector<int> listed = DecodeSelection(record.Effects);
    // A set keeps the selection sorted and free of duplicates, so enabling an effect twice leaves
    // one entry.
    std::set<int> selection(listed.begin(), listed.end());
    if (enabled)
        selection.insert(effect);
    else
        selection.erase(effect);
    record.Effects = EncodeSelection(selection);
}

void SetOwnEffectSpeed(ItemRecord& record, int speed, const PayloadHeader& header, const PayloadStrings& strings) {
    UseOwnEffects(record, header, strings);
    // A speed outside 1..10 is brought to the nearest end, so -1 can never be set here and the
    // item keeps its own effects.
    record.EffectSpeed = std::clamp(speed, 1, 10);
}

std::vector<std::string> MemberLabels(const std::vector<NamedFile>& members, std::string_view table) {
    std::vector<std::string> labels;
    labels.reserve(members.size());
    for (const auto& member : members)
        labels.push_back(member.name.empty() ? Utf8FileName(member.file) : AnsiToUtf8(member.name));
    std::vector<std::string> told = labels;
    // Labels shared by several members get their table index appended, e.g. two "click" enter
    // sounds at 0 and 2 become "click (enter_sounds[0])" and "click (enter_sounds[2])"; counting
    // is done on the unsuffixed labels.
    for (size_t i = 0; i < labels.size(); ++i)
        if (std::count(labels.begin(), labels.end(), labels[i]) > 1)
            told[i] += " (" + std::string(table) + "[" + std::to_string(i) + "])";
    return told;
}

// Turns a gap between rows of the full list into a position in the list without the selected rows.
// With A B C D E, selection {1,3} and gap 4, between D and E, two selected rows lie above it,
// giving 2, which moveItems uses to place B D before E.
size_t DropPosition(const ItemSelection& selection, size_t gap) {
    return gap - static_cast<size_t>(
                     std::count_if(selection.begin(), selection.end(), [gap](size_t row) { return row < gap; }));
}

// Reads the index from a message such as "items[12].file: ..." and returns 12.
std::optional<size_t> ItemOfMessage(std::string_view message) {
    constexpr std::string_view kPrefix = "items[";
    if (!message.starts_with(kPrefix)) return std::nullopt;
    size_t index = 0;
    const char* first = message.data() + kPrefix.size();
    const char* last = message.data() + message.size();
    auto [end, error] = std::from_chars(first, last, index);
    // Digits must follow the prefix and be closed by ']'; a sign, no digits, or a message that
    // ends after the number gives nothing.
    if (error != std::errc() || end == first || end == last || *end != ']') return std::nullopt;
    return index;
}

}  // namespace kestrel::authoring
