/*
 * Turns manifest TOML text into a ShowPlan. ParseManifest parses the text and then hands each
 * top-level table to its reader in a fixed order through TableReader, which records every bad
 * value in one shared Issues list instead of stopping. Each reader copies only the keys that are
 * present, so absent keys keep the plan's defaults. Settings are read before items because an
 * item's own effect speed falls back to the show's. Masks and enter sounds are also read before
 * items, because items refer to them by name or index. Once all tables are read, any issue makes
 * the whole parse throw one InputError that lists them all.
 */
#include "manifest.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "ansi_text.h"
#include "caption_defaults.h"
#include "effect_selection.h"
#include "member_kinds.h"
#include "payload/media_kinds.h"
#include "payload/temp_files.h"
#include "setting_names.h"
#include "suggest.h"
#include "toml_fields.h"
#include "trans/catalogue.h"

namespace kestrel::authoring {
namespace {

constexpr int64_t kMaxSeconds = 86400;  // a day; the slide timer counts in 32-bit milliseconds
constexpr int64_t kMaxMargin = 100000;
constexpr int64_t kMaxFontSize = 1000;

// Copies a read value into a payload field, cast to the field's type. When the key was absent or
// rejected it does nothing, so the field keeps its earlier value.
template <class Field, class Value>
void Set(Field& field, const std::optional<Value>& value) {
    if (value) field = static_cast<Field>(*value);
}

// An extension for a member's file name, checked against its field width and
// the characters the runtime accepts in temporary file names.
std::optional<std::string> MemberExtension(TableReader& reader, std::string_view key, const std::filesystem::path& path,
                                           size_t maxLength) {
    // The extension keeps its dot, so the length check counts it: ".jpeg" is 5 characters.
    std::string ext = ExtensionOf(path.filename().string());
    // Each failure records an issue and yields nothing, so the caller leaves its extension field
    // unset.
    if (ext.empty()) {
        reader.issues().add(reader.keyPath(key), path.filename().string() + " has no extension; the runtime needs it");
        return std::nullopt;
    }
    if (ext.size() > maxLength) {
        reader.issues().add(reader.keyPath(key), "extension \"" + ext + "\" has " + std::to_string(ext.size()) +
                                                     " characters with its dot, the limit is " +
                                                     std::to_string(maxLength));
        return std::nullopt;
    }
    if (!SafeExtension(ext)) {
        reader.issues().add(reader.keyPath(key), "extension \"" + ext + "\" may hold only letters and digits");
        return std::nullopt;
    }
    return ext;
}

// "all", "none" or a list of effect numbers and names.
std::optional<std::set<int>> ReadEffects(TableReader& reader, std::string_view key) {
    // An absent key gives nothing and adds no issue, so the caller keeps its current selection.
    const toml::node* node = reader.node(key);
    if (!node) return std::nullopt;
    std::string path = reader.keyPath(key);
    if (auto word = node->value_exact<std::string>()) {
        if (*word == "all") return AllEffects();
        if (*word == "none") return std::set<int>{};
        reader.issues().add(path, "expected \"all\", \"none\" or a list of effect numbers and names");
        return std::nullopt;
    }
    const toml::array* list = node->as_array();
    if (!list) {
        reader.issues().add(path, "expected \"all\", \"none\" or a list, found " + DescribeType(*node));
        return std::nullopt;
    }
    // A set, so an effect given twice, by number or by name, counts once.
    std::set<int> numbers;
    // Every entry is checked even after a bad one, so all problems are reported at once, and any
    // bad entry rejects the whole list. For [2, "nosuch", 99], two issues are added and nothing is
    // returned.
    bool ok = true;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string entryPath = path + "[" + std::to_string(i) + "]";
        const toml::node& entry = (*list)[i];
        if (auto number = entry.value_exact<int64_t>()) {
            if (*number >= 1 && *number <= kEffectCount) {
                numbers.insert(static_cast<int>(*number));
            } else {
                reader.issues().add(entryPath, "effect " + std::to_string(*number) + " does not exist; use 1 to " +
                                                   std::to_string(kEffectCount));
                ok = false;
            }
        } else if (auto name = entry.value_exact<std::string>()) {
            auto resolved = ResolveEffectName(*name);
            if (auto* effect = std::get_if<int>(&resolved)) {
                numbers.insert(*effect);
            } else {
                reader.issues().add(entryPath, std::get<EffectNameError>(resolved).message);
                ok = false;
            }
        } else {
            reader.issues().add(entryPath, "expected an effect number or name, found " + DescribeType(entry));
            ok = false;
        }
    }
    if (!ok) return std::nullopt;
    return numbers;
}

// Only the name is kept. ReadNamedMembers makes one per entry, in entry order, so a position here
// equals the member's index in the plan.
struct NamedEntry {  // a mask or enter sound; its name in the code page
    std::string name;
};

// A mask or enter sound given by its name or its 0-based index.
std::optional<int32_t> ReadReference(TableReader& reader, std::string_view key, const std::vector<NamedEntry>& entries,
                                     std::string_view tableKey) {
    const toml::node* node = reader.node(key);
    if (!node) return std::nullopt;
    std::string path = reader.keyPath(key);
    // With 3 entries, indices 0 to 2 are accepted and 3 is reported.
    if (auto index = node->value_exact<int64_t>()) {
        if (*index >= 0 && static_cast<size_t>(*index) < entries.size()) return static_cast<int32_t>(*index);
        reader.issues().add(path, "index " + std::to_string(*index) + " is outside [[" + std::string(tableKey) +
                                      "]], which has " + std::to_string(entries.size()) + " entries");
        return std::nullopt;
    }
    if (auto name = node->value_exact<std::string>()) {
        // Entries' names are held in the code page, as they are read.
        const std::optional<std::string> ansi = Utf8ToAnsi(*name);
        std::vector<std::string> names;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (ansi && entries[i].name == *ansi) return static_cast<int32_t>(i);
            // Unnamed entries cannot be referred to by name and are not offered as suggestions.
            if (!entries[i].name.empty()) names.push_back(AnsiToUtf8(entries[i].name));
        }
        reader.issues().add(path, "no entry of [[" + std::string(tableKey) + "]] is named \"" + *name + "\"" +
                                      DidYouMean(*name, names));
        return std::nullopt;
    }
    reader.issues().add(path, "expected a name or an index, found " + DescribeType(*node));
    return std::nullopt;
}

// Style bits as an integer or a list of names.
std::optional<int32_t> ReadFontStyle(TableReader& reader, std::string_view key) {
    const toml::node* node = reader.node(key);
    if (!node) return std::nullopt;
    // A list ORs together the codes of its names, so ["bold", "italic"] gives both codes combined.
    // A non-string entry matches nothing and is reported like an unknown name, and the first bad
    // entry ends the read.
    if (const toml::array* list = node->as_array()) {
        int32_t bits = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            auto name = (*list)[i].value_exact<std::string>();
            auto match = std::find_if(kFontStyleNames.begin(), kFontStyleNames.end(),
                                      [&](const CodeName& n) { return name && n.name == *name; });
            if (match == kFontStyleNames.end()) {
                reader.issues().add(reader.keyPath(key) + "[" + std::to_string(i) + "]",
                                    "expected one of \"underline\", \"bold\", \"italic\", \"strikeout\"");
                return std::nullopt;
            }
            bits |= match->code;
        }
        return bits;
    }
    auto value = node->value_exact<int64_t>();
    // An integer must fit the four style bits, 0 to 15.
    if (!value || *value < 0 || *value > 15) {
        reader.issues().add(reader.keyPath(key), "expected a list of style names or style bits 0 to 15");
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

void ReadShow(TableReader show, ShowPlan& plan) {
    PayloadStrings& s = plan.strings;
    Set(s.SaverName, show.text("name", kMaxPayloadStringLength));
    // The extra `true` marks a text that takes line breaks; the writer undoes the CR LF pairs for
    // this key and for the caption text.
    Set(s.AboutText, show.text("about_text", kMaxPayloadStringLength, true));
    Set(s.Website, show.text("website", kMaxPayloadStringLength));
    Set(s.F1Link, show.text("f1_link", kMaxPayloadStringLength));
    Set(s.ExitLink, show.text("exit_link", kMaxPayloadStringLength));
    Set(s.BannerLink, show.text("banner_link", kMaxPayloadStringLength));
    Set(s.ExitBannerLink, show.text("exit_banner_link", kMaxPayloadStringLength));
    if (auto path = show.file("text_table")) {
        std::string problem;
        if (auto ansi = ReadTextTableFile(*path, problem))
            s.TextTable = std::move(*ansi);
        else
            show.issues().add(show.keyPath("text_table"), problem);
        // The path is kept even when the file cannot be read, so the plan remembers where its text
        // table came from; the writer refuses a text table that has no file.
        plan.textTableFile = *path;
    }
    if (auto path = show.file("flash_control")) plan.flashControl = MemberFile{*path, show.keyPath("flash_control")};
    show.finish();
}

void ReadSettings(TableReader settings, ShowPlan& plan) {
    PayloadHeader& h = plan.header;
    Set(h.Seconds, settings.integer("seconds", 1, kMaxSeconds));
    Set(h.DisplayOrder, settings.code("display_order", 0, 2, kOrderNames));
    Set(h.Stretch, settings.code("sizing", 0, 5, kShowSizingNames));
    Set(h.EffectSpeed, settings.integer("effect_speed", 1, 10));
    // A rejected effects value leaves the selection ParseManifest set up, which is every effect.
    if (auto effects = ReadEffects(settings, "effects")) plan.strings.Effect = EncodeSelection(*effects);
    // kShowFlags pairs each flag key with its header member, and the writer walks the same table,
    // so both sides use the same keys.
    for (const auto& [key, field] : kShowFlags) Set(h.*field, settings.flag(key));
    settings.finish();
}

void ReadConfigBox(TableReader box, PayloadHeader& h) {
    Set(h.HideGeneralTab, box.flag("hide_general_tab"));
    Set(h.HidePositionTab, box.flag("hide_position_tab"));
    Set(h.HideEffectsTab, box.flag("hide_effects_tab"));
    Set(h.HideSoundTab, box.flag("hide_sound_tab"));
    Set(h.HideBehaviorTab, box.flag("hide_behavior_tab"));
    box.finish();
}

// A picture member with its extension in a 5-byte header field.
void ReadHeaderPicture(TableReader& reader, std::string_view key, std::optional<MemberFile>& member, std::string& ext) {
    auto path = reader.file(key);
    if (!path) return;
    // The member and its extension field are set together, and only when the extension passes
    // MemberExtension; a rejected extension leaves both unset.
    if (auto checked = MemberExtension(reader, key, *path, kHeaderExtWidth)) {
        ext = *checked;
        member = MemberFile{*path, reader.keyPath(key)};
    }
}

void ReadBackground(TableReader background, ShowPlan& plan) {
    PayloadHeader& h = plan.header;
    Set(h.BackColor1, background.colour("color1"));
    Set(h.BackColor2, background.colour("color2"));
    Set(h.BackStyle, background.code("style", 0, 8, kBackStyleNames));
    Set(h.BackPictureMode, background.code("picture_mode", 0, 2, kPictureModeNames));
    Set(h.BackDesktop, background.flag("desktop"));
    Set(h.RandomColors, background.flag("random_colors"));
    Set(h.RandomStyle, background.flag("random_style"));
    Set(h.BackPerItem, background.flag("per_item"));
    ReadHeaderPicture(background, "picture", plan.backPicture, h.BackPictureExt);
    background.finish();
}

void ReadLogo(TableReader logo, ShowPlan& plan) {
    PayloadHeader& h = plan.header;
    ReadHeaderPicture(logo, "picture", plan.logo, h.LogoExt);
    Set(h.LogoPos, logo.code("position", 0, 6, kPositionNames));
    Set(h.LogoX, logo.integer("margin_x", -kMaxMargin, kMaxMargin));
    Set(h.LogoY, logo.integer("margin_y", -kMaxMargin, kMaxMargin));
    // The word "none" stores kNoTransparentColor and skips the colour read; any other value goes
    // through colour().
    if (logo.has("transparent") && logo.node("transparent")->value_exact<std::string>() == "none")
        h.LogoTransparent = kNoTransparentColor;
    else
        Set(h.LogoTransparent, logo.colour("transparent"));
    logo.finish();
}

void ReadPictures(TableReader pictures, ShowPlan& plan) {
    if (auto path = pictures.file("preview")) plan.previewPicture = MemberFile{*path, pictures.keyPath("preview")};
    if (auto path = pictures.file("banner")) plan.bannerPicture = MemberFile{*path, pictures.keyPath("banner")};
    ReadHeaderPicture(pictures, "exit_banner", plan.exitBanner, plan.header.ExitBannerExt);
    pictures.finish();
}

// [[masks]] and [[enter_sounds]]: a file and an optional name to refer to it by.
template <class Record>
std::vector<NamedEntry> ReadNamedMembers(TableReader& root, std::string_view key,
                                         std::vector<PlannedMember<Record>>& members) {
    std::vector<NamedEntry> names;
    std::set<std::string> seen;
    for (TableReader entry : root.tables(key)) {
        // Every entry adds a name, empty when none is given, so `names` stays aligned by index
        // with `members`.
        NamedEntry named{entry.text("name", 255).value_or("")};
        // Empty names may repeat. A repeated non-empty name is reported, but its entry is still
        // added.
        if (!named.name.empty() && !seen.insert(named.name).second)
            entry.issues().add(entry.keyPath("name"), "\"" + named.name + "\" is used by an earlier entry");
        names.push_back(named);
        Record record;
        auto path = entry.file("file");
        // Only an absent key is reported here. When the key is present and file() yields nothing,
        // no second issue is added.
        if (!path && !entry.has("file")) entry.issues().add(entry.keyPath("file"), "missing; every entry needs a file");
        if (path) {
            if constexpr (std::is_same_v<Record, MaskRecord>) {
                // A mask takes its format from its extension instead of storing the extension;
                // only .bmp, .png and .gif give a format.
                auto format = MaskFormatOf(ExtensionOf(path->filename().string()));
                if (!format)
                    entry.issues().add(entry.keyPath("file"), "a mask must be a .bmp, .png or .gif file");
                else
                    record.Format = *format;
            } else {
                // An enter sound keeps its extension in a field of its own capacity, not the
                // header width.
                Set(record.Ext, MemberExtension(entry, "file", *path, kEnterSoundExtCapacity));
            }
        }
        // The entry is added even without a file so that later indices stay aligned; the issue
        // already recorded makes the parse fail.
        members.push_back({record, MemberFile{path.value_or(""), entry.keyPath("file")}, named.name});
        entry.finish();
    }
    return names;
}

void ReadMelodies(TableReader& root, ShowPlan& plan) {
    for (TableReader entry : root.tables("melodies")) {
        MelodyRecord record;
        auto path = entry.file("file");
        // Same rule as for masks: only an absent file key is reported here.
        if (!path && !entry.has("file")) entry.issues().add(entry.keyPath("file"), "missing; every entry needs a file");
        if (path) Set(record.Ext, MemberExtension(entry, "file", *path, kHeaderExtWidth));
        plan.melodies.push_back({record, MemberFile{path.value_or(""), entry.keyPath("file")}, {}});
        entry.finish();
    }
}

void ReadCaption(TableReader caption, ItemRecord& r) {
    if (!caption.has("text")) {
        caption.finish();
        return;
    }
    // Defaults come first, so each given key overrides one of them. A caption table without text
    // gets neither the defaults nor any of its other keys.
    GiveCaptionDefaults(r);
    Set(r.Caption, caption.text("text", kShortTextCapacity, true));
    Set(r.CaptionFont, caption.text("font", kShortTextCapacity));
    Set(r.CaptionSize, caption.integer("size", 1, kMaxFontSize));
    Set(r.CaptionStyle, ReadFontStyle(caption, "style"));
    Set(r.CaptionColor, caption.colour("color"));
    Set(r.CaptionBoxColor, caption.colour("box_color"));
    Set(r.CaptionPos, caption.code("position", 0, 6, kPositionNames));
    Set(r.CaptionX, caption.integer("margin_x", -kMaxMargin, kMaxMargin));
    Set(r.CaptionY, caption.integer("margin_y", -kMaxMargin, kMaxMargin));
    // The manifest says box and the record stores the opposite: box = true gives CaptionNoBox 0.
    if (auto box = caption.flag("box")) r.CaptionNoBox = *box ? 0 : 1;
    if (auto shadow = caption.flag("shadow")) r.CaptionShadow = *shadow ? 1 : 0;
    if (auto smooth = caption.flag("smooth")) r.CaptionSmooth = *smooth ? 1 : 0;
    caption.finish();
}

void ReadItems(TableReader& root, ShowPlan& plan, const std::vector<NamedEntry>& masks,
               const std::vector<NamedEntry>& sounds) {
    for (TableReader entry : root.tables("items")) {
        ItemRecord r;
        auto path = entry.file("file");
        if (!path && !entry.has("file")) entry.issues().add(entry.keyPath("file"), "missing; every item needs a file");
        if (path) {
            Set(r.Ext, MemberExtension(entry, "file", *path, kHeaderExtWidth));
            // A Flash movie by default runs until it stops.
            if (MediaKindOfExtension(r.Ext) == MediaKind::Flash) r.Duration = -1;
        }
        Set(r.Duration, entry.integer("duration", -2, kMaxSeconds));
        Set(r.SizeMode, entry.code("sizing", -1, 6, kSizingNames));
        Set(r.MaskIndex, ReadReference(entry, "mask", masks, "masks"));
        Set(r.EnterSound, ReadReference(entry, "enter_sound", sounds, "enter_sounds"));
        if (entry.flag("mirror").value_or(false)) r.PictureFlags |= kPictureMirror;
        if (entry.flag("flip").value_or(false)) r.PictureFlags |= kPictureFlip;
        if (entry.flag("grey").value_or(false)) r.PictureFlags |= kPictureGrey;
        // Own effects or an own speed make the item use its own selection.
        auto effects = ReadEffects(entry, "effects");
        auto speed = entry.integer("effect_speed", 1, 10);
        // Either key alone gives the item its own selection. With [settings] effect_speed = 7 and
        // only effects = [1] on the item, the item gets effect 1 at speed 7. Giving only
        // effect_speed leaves the item with an empty selection.
        if (entry.has("effects") || entry.has("effect_speed")) {
            r.Effects = EncodeSelection(effects.value_or(std::set<int>{}));
            r.EffectSpeed = speed.value_or(plan.header.EffectSpeed);
        }
        ReadCaption(entry.table("caption"), r);
        // Items are added in manifest order, each with its key path for later messages.
        plan.items.push_back({r, MemberFile{path.value_or(""), entry.keyPath("file")}, {}});
        entry.finish();
    }
}

}  // namespace

ShowPlan ParseManifest(std::string_view text, const std::filesystem::path& baseFolder, std::string_view sourceName) {
    toml::table document;
    try {
        document = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        // A syntax error stops the parse at once, reported as name:line:column: description.
        const auto& where = error.source().begin;
        throw InputError(std::string(sourceName) + ":" + std::to_string(where.line) + ":" +
                         std::to_string(where.column) + ": " + std::string(error.description()));
    }

    ShowPlan plan;
    // The show starts with every effect, so a manifest without settings.effects keeps them all;
    // the writer leaves effects out when all are selected.
    plan.strings.Effect = EncodeSelection(AllEffects());
    Issues issues;
    // The root reader has an empty key path and resolves files from baseFolder, and the tables
    // read through it report into `issues`.
    TableReader root(&document, "", baseFolder, issues);
    ReadShow(root.table("show"), plan);
    ReadSettings(root.table("settings"), plan);  // before the items: their default speed
    ReadConfigBox(root.table("config_box"), plan.header);
    ReadBackground(root.table("background"), plan);
    ReadLogo(root.table("logo"), plan);
    ReadPictures(root.table("pictures"), plan);
    // Read before the items, whose mask and enter_sound keys are resolved against these name
    // lists.
    auto masks = ReadNamedMembers(root, "masks", plan.masks);
    auto sounds = ReadNamedMembers(root, "enter_sounds", plan.enterSounds);
    ReadMelodies(root, plan);
    ReadItems(root, plan, masks, sounds);
    root.finish();
    // Problems from every table are gathered first and then thrown together.
    if (!issues.empty()) throw InputError(issues.messages());
    return plan;
}

ShowPlan ReadManifest(const std::filesystem::path& manifestPath) {
    // Read in binary so the text reaches the parser byte for byte.
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) throw InputError("cannot open the manifest " + manifestPath.string());
    std::stringstream content;
    content << in.rdbuf();
    // Relative files in the manifest start at the manifest's own folder, made absolute so they do
    // not depend on the working folder.
    std::filesystem::path base = std::filesystem::absolute(manifestPath).parent_path();
    return ParseManifest(content.str(), base, manifestPath.filename().string());
}

}  // namespace kestrel::authoring
