#pragma once
// Kestrel Studio's project: a show manifest being edited and the file it
// lives in. Every edit goes through here, so that the unsaved-changes flag
// is right and the items list, the property pane and the build all see one
// show. Adding files follows folder mode's rules and gives its messages;
// saving writes the manifest kestrel-pack builds; building runs the same
// steps as `kestrel-pack build`.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture_inspector.h"
#include "show_plan.h"

namespace kestrel::authoring {

// Selected rows of the items list: indexes in ascending order, no repeats.
using ItemSelection = std::vector<size_t>;

// What happened when files were added: one "left out: NAME: reason" line for
// each file that was not, as folder mode says it.
struct AddResult {
    size_t itemsAdded = 0;
    size_t melodiesAdded = 0;
    std::vector<std::string> leftOut;
};

struct ProjectBuild {
    std::filesystem::path runtime;
    std::filesystem::path output;
    PictureInspector* pictures = nullptr;  // null: the pictures' headers are checked only
    // Called after each member is packed: members done, members in all.
    std::function<void(size_t done, size_t total)> progress;
};

class StudioProject {
public:
    // A new, empty show that has never been saved.
    StudioProject();
    // Opens a manifest. Throws InputError listing every problem in it.
    static StudioProject Open(const std::filesystem::path& manifestPath);

    const ShowPlan& show() const { return show_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }
    // Whether there are changes since the project was opened or last saved.
    bool dirty() const { return dirty_; }

    // Saves to the project's file (Save) or to a new one (Save As), which
    // becomes the project's file. Throws InputError or std::runtime_error;
    // the project stays dirty then.
    void save();
    void saveAs(const std::filesystem::path& manifestPath);

    // Appends the files in the order given.
    AddResult addFiles(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& convertible);
    // Appends every usable file of a folder in name order, as folder mode
    // does. Throws InputError when the folder cannot be read or holds
    // nothing the show can use; nothing is added then.
    AddResult addFolder(const std::filesystem::path& folder, const std::vector<std::string>& convertible);

    // Moves the selected items, keeping their order, so that they stand
    // together from `position` (counted in the list without them). Returns
    // their new selection.
    ItemSelection moveItems(const ItemSelection& selection, size_t position);
    // Moves each selected item one place; a selection at the end stays.
    ItemSelection moveUp(const ItemSelection& selection);
    ItemSelection moveDown(const ItemSelection& selection);
    // Removes the selected items; masks and enter sounds stay.
    void removeItems(const ItemSelection& selection);

    // Changes one item's record, or the show's settings and texts.
    void editItem(size_t index, const std::function<void(ItemRecord&)>& edit);
    // Changes the records of the selected items: one change, undone at once.
    void editItems(const ItemSelection& selection, const std::function<void(ItemRecord&)>& edit);
    void editShow(const std::function<void(PayloadHeader&, PayloadStrings&)>& edit);
    // Changes the show's settings, texts and own files (show_files.h) at
    // once, as the Show settings window does: one change, undone at once; an
    // edit that leaves the show as it was is none. The edit may change the
    // items' records (a mask taken away) but not add, move or remove items:
    // std::logic_error then, and nothing changes. An exception from the edit
    // leaves the show as it was.
    void editSettings(const std::function<void(ShowPlan&)>& edit);

    // Whether there is a change to undo: the last one that changed the show
    // (adding, moving, removing, editing), once.
    bool canUndo() const { return undo_.has_value(); }
    // Puts the show back as it was before the last change. The project is
    // unsaved afterwards unless it was before that change and has not been
    // saved since.
    void undo();

    // Checks the pictures and writes the screen saver, as `kestrel-pack
    // build` does. Throws InputError whose messages name the member at
    // fault ("items[3].file: ...").
    void build(const ProjectBuild& request) const;
    // Writes a copy of the show to be played at once from item `first`
    // (PlanStartingAt), unsaved edits included. It is made fast: the
    // pictures' headers are checked (a picture the show cannot read is
    // skipped when it comes up), `request.pictures` converts only what must
    // be converted, and the members are packed fast. Throws as build() does.
    void buildToPlay(size_t first, const ProjectBuild& request) const;

private:
    struct Snapshot {
        ShowPlan show;
        bool dirty = false;
    };
    Snapshot snapshot() const { return {show_, dirty_}; }
    // `before` becomes what undo() returns to, and the project unsaved.
    void changed(Snapshot before);
    void saved();

    ShowPlan show_;
    std::optional<std::filesystem::path> path_;
    bool dirty_ = false;
    std::optional<Snapshot> undo_;
};

// Sets an item's caption text (Windows-1252, CR LF line breaks). An item
// that had no caption gets a readable one (caption_defaults.h); one that had
// keeps its font, colours and place.
void SetCaptionText(ItemRecord& record, std::string text);

// The items whose pictures the effect preview of the Show settings brings
// in: the selected pictures first, then the show's others in order, two at
// most. Videos and Flash movies are no pictures.
std::vector<size_t> EffectPreviewItems(const ShowPlan& show, const ItemSelection& selection);
// Whether the item has a caption's look: text, or a font size (never 0 in a
// caption).
bool HasCaptionLook(const ItemRecord& record);
// Gives an item without a caption the look a new one starts with, so that a
// font or colour chosen before the text is kept when the text is typed.
void PrepareCaption(ItemRecord& record);
// The item's caption options as the property pane shows them: its own, or
// those a new caption starts with.
ItemRecord CaptionShown(const ItemRecord& record);

// Whether an item may stay until its movie stops (duration -1) or a day
// (-2): only a Flash movie's duration means that; any other item's negative
// duration is the show's time.
bool TakesMovieDurations(const ItemRecord& record);

// Own effects: an item with an own speed (not -1) uses its own selection.
bool UsesOwnEffects(const ItemRecord& record);
// Gives an item that uses the show's effects a selection and speed of its
// own, starting from the show's; one with its own keeps them.
void UseOwnEffects(ItemRecord& record, const PayloadHeader& header, const PayloadStrings& strings);
// Makes the item use the show's effects and speed; its own are forgotten.
void UseShowEffects(ItemRecord& record);
// Turns one effect (1 to 120) of the item's own selection on or off, giving
// it its own selection first. Throws std::out_of_range for another number.
void SetOwnEffect(ItemRecord& record, int effect, bool enabled, const PayloadHeader& header,
                  const PayloadStrings& strings);
// Sets the item's own speed, limited to 1 to 10, giving it its own selection first.
void SetOwnEffectSpeed(ItemRecord& record, int speed, const PayloadHeader& header, const PayloadStrings& strings);

// How the items list and the property pane name masks and enter sounds:
// by name, else by file name, in table order; a label that repeats gets its
// place in the table, "(masks[3])", so that every choice can be told apart.
// UTF-8.
// `table` is the manifest's name of the table ("masks").
struct NamedFile {
    std::string name;  // Windows-1252; "" when it has none
    std::filesystem::path file;
};
std::vector<std::string> MemberLabels(const std::vector<NamedFile>& members, std::string_view table);

template <class Record>
std::vector<std::string> MemberLabels(const std::vector<PlannedMember<Record>>& members, std::string_view table) {
    std::vector<NamedFile> named;
    named.reserve(members.size());
    for (const auto& member : members) named.push_back({member.name, member.file.path});
    return MemberLabels(named, table);
}
// Where selected rows dropped in the gap before row `gap` (the list's size:
// after the last row) go, as moveItems counts it: in the list without them.
size_t DropPosition(const ItemSelection& selection, size_t gap);

// The item a build or manifest message is about ("items[3].file: ..." gives
// 3), or nothing.
std::optional<size_t> ItemOfMessage(std::string_view message);

}  // namespace kestrel::authoring
