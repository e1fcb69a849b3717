/*
 * Writes a ShowPlan as manifest text in the form ParseManifest reads. Each table is gathered in a
 * TableWriter, which writes only keys whose values differ from a fallback and drops a table that
 * has no keys. Codes go out as their names where a name exists, colours as #RRGGBB, effect
 * selections as "all", "none" or a list of numbers, and files as paths relative to the manifest's
 * folder. ManifestText emits the tables in the reader's order, and SaveManifest builds the whole
 * text before handing it to a FileReplacement.
 */
#include "manifest_writer.h"

#include <cstdio>
#include <sstream>

#include "ansi_text.h"
#include "effect_selection.h"
#include "file_replacement.h"
#include "payload/media_kinds.h"
#include "setting_names.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

// A TOML basic string of UTF-8 text.
std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Payload text (Windows-1252) as a TOML string; CR LF line breaks, which the
// reader makes of line feeds in the texts that take them, go back to "\n".
std::string AnsiQuoted(std::string_view ansi, bool windowsLines = false) {
    std::string utf8 = AnsiToUtf8(ansi);
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb" and is then escaped as
    // a\nb, while a lone CR stays and is escaped as \r.
    if (windowsLines) {
        std::string lines;
        for (size_t i = 0; i < utf8.size(); ++i)
            if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) lines += utf8[i];
        utf8 = lines;
    }
    return Quoted(utf8);
}

// Red is held in the low byte, so 0x0000FF is written "#FF0000" and 0xFF0000 is written "#0000FF".
// Values outside 0 to 0xFFFFFF, negatives included, go out as bare integers.
std::string Colour(int32_t value) {
    if (value < 0 || value > 0xFFFFFF) return std::to_string(value);
    char text[8];
    const int r = value & 0xFF, g = (value >> 8) & 0xFF, b = (value >> 16) & 0xFF;
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return Quoted(text);
}

// A code that has a name goes out as that quoted name; a code without one goes out as its number.
std::string Code(int32_t value, const std::vector<CodeName>& names) {
    for (const auto& name : names)
        if (name.code == value) return Quoted(name.name);
    return std::to_string(value);
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// "all", "none" or the list of effect numbers of a selection string.
std::string Effects(std::string_view selection) {
    // The decoded numbers go into a set, so repeats collapse and the list comes out in ascending
    // order: a selection decoding to 3, 1, 3 gives [1, 3].
    std::vector<int> numbers = DecodeSelection(selection);
    std::set<int> unique(numbers.begin(), numbers.end());
    if (unique == AllEffects()) return Quoted("all");
    if (unique.empty()) return Quoted("none");
    std::string list = "[";
    for (int number : unique) list += (list.size() > 1 ? ", " : "") + std::to_string(number);
    return list + "]";
}

// A name is added for each set bit that has one. If any set bit has no name, the integer is
// written instead. Bits 0 give [], which ReadFontStyle reads back as 0.
std::string FontStyle(int32_t bits) {
    std::string list = "[";
    int32_t named = 0;
    for (const auto& name : kFontStyleNames)
        if (bits & name.code) {
            list += (list.size() > 1 ? ", " : "") + Quoted(name.name);
            named |= name.code;
        }
    if (named != bits) return std::to_string(bits);
    return list + "]";
}

// Collects one table's lines; a table none of whose keys differ from their
// defaults is left out.
class TableWriter {
public:
    // `folder` is the manifest's folder, the base of every relative path written.
    TableWriter(std::string heading, const fs::path& folder) : heading_(std::move(heading)), folder_(folder) {}

    void value(std::string_view key, const std::string& text) { lines_ += std::string(key) + " = " + text + "\n"; }
    template <class T>
    void changed(std::string_view key, const T& value, const T& fallback, const std::string& text) {
        // The key is written only when its value differs from the fallback; the caller has already
        // built `text` even when it is not used.
        if (value != fallback) this->value(key, text);
    }
    void integer(std::string_view key, int32_t value, int32_t fallback) {
        changed(key, value, fallback, std::to_string(value));
    }
    void flag(std::string_view key, bool value, bool fallback) { changed(key, value, fallback, Flag(value)); }
    void text(std::string_view key, const std::string& ansi, bool windowsLines = false) {
        // Empty text is never written.
        if (!ansi.empty()) value(key, AnsiQuoted(ansi, windowsLines));
    }
    void file(std::string_view key, const fs::path& path) {
        // A member with an empty path, as the reader stores for an entry without a file, cannot be
        // written and throws with its key.
        if (path.empty()) throw InputError(std::string(key) + ": the entry has no file");
        value(key, Quoted(Relative(path)));
    }
    void file(std::string_view key, const std::optional<MemberFile>& member) {
        if (member) file(key, member->path);
    }

    // "[heading]\n" and the lines; `always` keeps an empty table (list entries).
    void appendTo(std::string& out, bool always = false) const {
        if (lines_.empty() && !always) return;
        // A blank line separates tables, and the first table starts the text without one.
        if (!out.empty()) out += "\n";
        out += heading_ + "\n" + lines_;
    }

private:
    // The path relative to the manifest's folder, with forward slashes, when
    // there is such a path (not on another drive).
    std::string Relative(const fs::path& path) const {
        // Both sides are made absolute and normalized first. With folder C:/show,
        // C:/show/pics/a.jpg gives "pics/a.jpg"; for a file on D: the relative path is empty, so
        // the absolute path is kept.
        fs::path absolute = fs::absolute(path).lexically_normal();
        fs::path relative = absolute.lexically_relative(fs::absolute(folder_).lexically_normal());
        const fs::path& chosen = relative.empty() ? absolute : relative;
        // The generic form uses forward slashes, and its UTF-8 bytes are copied into a plain
        // string for Quoted.
        const std::u8string utf8 = chosen.generic_u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    std::string heading_;
    fs::path folder_;
    std::string lines_;
};

void WriteShow(const ShowPlan& plan, const fs::path& folder, std::string& out) {
    const PayloadStrings& s = plan.strings;
    TableWriter show("[show]", folder);
    show.text("name", s.SaverName);
    show.text("about_text", s.AboutText, true);
    show.text("website", s.Website);
    show.text("f1_link", s.F1Link);
    show.text("exit_link", s.ExitLink);
    show.text("banner_link", s.BannerLink);
    show.text("exit_banner_link", s.ExitBannerLink);
    // A text table can be written only as the file it was read from.
    if (plan.textTableFile)
        show.file("text_table", *plan.textTableFile);
    else if (!s.TextTable.empty())
        throw InputError("show.text_table: the interface text table was read from no file; give it one");
    show.file("flash_control", plan.flashControl);
    show.appendTo(out);
}

void WriteSettings(const ShowPlan& plan, const fs::path& folder, std::string& out) {
    const PayloadHeader& h = plan.header;
    // A default-constructed header supplies the fallback each header key is compared against.
    const PayloadHeader fallback;
    TableWriter settings("[settings]", folder);
    settings.integer("seconds", h.Seconds, fallback.Seconds);
    settings.changed("display_order", h.DisplayOrder, fallback.DisplayOrder, Code(h.DisplayOrder, kOrderNames));
    settings.changed("sizing", h.Stretch, fallback.Stretch, Code(h.Stretch, kShowSizingNames));
    settings.integer("effect_speed", h.EffectSpeed, fallback.EffectSpeed);
    const std::string effects = Effects(plan.strings.Effect);
    // Every effect is what ParseManifest starts with, so that selection is left out.
    if (effects != Quoted("all")) settings.value("effects", effects);
    for (const auto& [key, field] : kShowFlags) settings.flag(key, h.*field, fallback.*field);
    settings.appendTo(out);

    TableWriter box("[config_box]", folder);
    // Config box flags, like the background flags below, are compared with false rather than with
    // the header's defaults.
    box.flag("hide_general_tab", h.HideGeneralTab, false);
    box.flag("hide_position_tab", h.HidePositionTab, false);
    box.flag("hide_effects_tab", h.HideEffectsTab, false);
    box.flag("hide_sound_tab", h.HideSoundTab, false);
    box.flag("hide_behavior_tab", h.HideBehaviorTab, false);
    box.appendTo(out);
}

void WritePictures(const ShowPlan& plan, const fs::path& folder, std::string& out) {
    const PayloadHeader& h = plan.header;
    const PayloadHeader fallback;
    TableWriter background("[background]", folder);
    background.changed("color1", h.BackColor1, fallback.BackColor1, Colour(h.BackColor1));
    background.changed("color2", h.BackColor2, fallback.BackColor2, Colour(h.BackColor2));
    background.changed("style", h.BackStyle, fallback.BackStyle, Code(h.BackStyle, kBackStyleNames));
    background.file("picture", plan.backPicture);
    background.changed("picture_mode", h.BackPictureMode, fallback.BackPictureMode,
                       Code(h.BackPictureMode, kPictureModeNames));
    background.flag("desktop", h.BackDesktop, false);
    background.flag("random_colors", h.RandomColors, false);
    background.flag("random_style", h.RandomStyle, false);
    background.flag("per_item", h.BackPerItem, false);
    background.appendTo(out);

    TableWriter logo("[logo]", folder);
    logo.file("picture", plan.logo);
    logo.changed("position", h.LogoPos, fallback.LogoPos, Code(h.LogoPos, kPositionNames));
    logo.integer("margin_x", h.LogoX, fallback.LogoX);
    logo.integer("margin_y", h.LogoY, fallback.LogoY);
    logo.changed("transparent", h.LogoTransparent, fallback.LogoTransparent, Colour(h.LogoTransparent));
    logo.appendTo(out);

    TableWriter pictures("[pictures]", folder);
    pictures.file("preview", plan.previewPicture);
    pictures.file("banner", plan.bannerPicture);
    pictures.file("exit_banner", plan.exitBanner);
    pictures.appendTo(out);
}

template <class Record>
void WriteNamedMembers(const std::vector<PlannedMember<Record>>& members, std::string_view key, const fs::path& folder,
                       std::string& out) {
    for (const auto& member : members) {
        // One table per member in plan order, so the indices in item references still point at the
        // same entries.
        TableWriter entry("[[" + std::string(key) + "]]", folder);
        if (!member.name.empty()) entry.value("name", AnsiQuoted(member.name));
        entry.file("file", member.file.path);
        // `always` keeps every entry's heading, so the count of entries is preserved.
        entry.appendTo(out, true);
    }
}

// A mask or enter sound by its name when it has one, else by its index.
template <class Record>
std::string Reference(const std::vector<PlannedMember<Record>>& members, int32_t index) {
    // A named member is referred to by its name. An unnamed one, or an index outside the list, is
    // written as its number.
    if (index >= 0 && static_cast<size_t>(index) < members.size() && !members[index].name.empty())
        return AnsiQuoted(members[index].name);
    return std::to_string(index);
}

bool HasCaption(const ItemRecord& r) {
    // Compared with a default-constructed record: caption text or any changed caption field means
    // the item has a caption.
    const ItemRecord none;
    return !r.Caption.empty() || r.CaptionFont != none.CaptionFont || r.CaptionSize != none.CaptionSize ||
           r.CaptionStyle != none.CaptionStyle || r.CaptionColor != none.CaptionColor ||
           r.CaptionBoxColor != none.CaptionBoxColor || r.CaptionPos != none.CaptionPos ||
           r.CaptionX != none.CaptionX || r.CaptionY != none.CaptionY || r.CaptionNoBox != none.CaptionNoBox ||
           r.CaptionShadow != none.CaptionShadow || r.CaptionSmooth != none.CaptionSmooth;
}

void WriteItem(const ShowPlan& plan, const PlannedMember<ItemRecord>& item, const fs::path& folder, std::string& out) {
    const ItemRecord& r = item.record;
    TableWriter entry("[[items]]", folder);
    entry.file("file", item.file.path);
    // A Flash movie by default runs until it stops.
    const int32_t defaultDuration = MediaKindOfExtension(r.Ext) == MediaKind::Flash ? -1 : 0;
    entry.integer("duration", r.Duration, defaultDuration);
    // -1 is treated as the item having no sizing of its own.
    entry.changed("sizing", r.SizeMode, -1, Code(r.SizeMode, kSizingNames));
    // -1 means no mask or enter sound; any other value goes out by name or by index.
    if (r.MaskIndex != -1) entry.value("mask", Reference(plan.masks, r.MaskIndex));
    if (r.EnterSound != -1) entry.value("enter_sound", Reference(plan.enterSounds, r.EnterSound));
    entry.flag("mirror", (r.PictureFlags & kPictureMirror) != 0, false);
    entry.flag("flip", (r.PictureFlags & kPictureFlip) != 0, false);
    entry.flag("grey", (r.PictureFlags & kPictureGrey) != 0, false);
    // An own speed marks an item with its own selection.
    if (r.EffectSpeed != -1) {
        // Effects are written even when they decode to "all", because the presence of these keys
        // is what gives the item its own selection on reading.
        entry.value("effects", Effects(r.Effects));
        entry.value("effect_speed", std::to_string(r.EffectSpeed));
    }
    // An item table is always written, so items keep their count and order.
    entry.appendTo(out, true);
    if (!HasCaption(r)) return;

    // Every caption field is written: the reader's defaults for a caption
    // differ from the record's zeros.
    TableWriter caption("[items.caption]", folder);
    // Text is written even when empty, because ReadCaption ignores a caption table with no text
    // key. The [items.caption] heading attaches to the [[items]] entry just above it.
    caption.value("text", AnsiQuoted(r.Caption, true));
    caption.value("font", AnsiQuoted(r.CaptionFont));
    caption.value("size", std::to_string(r.CaptionSize));
    caption.value("style", FontStyle(r.CaptionStyle));
    caption.value("color", Colour(r.CaptionColor));
    caption.value("box_color", Colour(r.CaptionBoxColor));
    caption.value("position", Code(r.CaptionPos, kPositionNames));
    caption.value("margin_x", std::to_string(r.CaptionX));
    caption.value("margin_y", std::to_string(r.CaptionY));
    // box is the opposite of CaptionNoBox, as in ReadCaption.
    caption.value("box", Flag(r.CaptionNoBox == 0));
    caption.value("shadow", Flag(r.CaptionShadow != 0));
    caption.value("smooth", Flag(r.CaptionSmooth != 0));
    caption.appendTo(out, true);
}

}  // namespace

std::string ManifestText(const ShowPlan& plan, const fs::path& manifestFolder) {
    std::string out;
    // Tables come in the order ParseManifest reads them, and each item's caption table directly
    // follows its [[items]] heading.
    WriteShow(plan, manifestFolder, out);
    WriteSettings(plan, manifestFolder, out);
    WritePictures(plan, manifestFolder, out);
    WriteNamedMembers(plan.masks, "masks", manifestFolder, out);
    WriteNamedMembers(plan.enterSounds, "enter_sounds", manifestFolder, out);
    WriteNamedMembers(plan.melodies, "melodies", manifestFolder, out);
    for (const auto& item : plan.items) WriteItem(plan, item, manifestFolder, out);
    return out;
}

void SaveManifest(const ShowPlan& plan, const fs::path& manifestPath) {
    // Paths are made relative to the manifest's absolute folder, the same base ReadManifest uses.
    // The whole text is built first, so an InputError for a missing file or an unfiled text table
    // is thrown before the manifest file is opened.
    const std::string text = ManifestText(plan, fs::absolute(manifestPath).parent_path());
    FileReplacement replacement(manifestPath);
    replacement.stream() << text;
    replacement.commit();
}

}  // namespace kestrel::authoring
