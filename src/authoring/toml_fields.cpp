/*
 * Reads values out of one TOML table through TableReader, checking each value's type and range and
 * adding every mismatch to a shared Issues list instead of stopping at the first one. Every
 * accessor goes through lookup, which records the key in known_. Because of that, finish can later
 * report each key of the table that no accessor asked for, with a DidYouMean hint. Sub-tables and
 * arrays of tables get their own readers, which share the Issues and base folder and extend the
 * dotted key path, so messages name keys such as "a.b[2].c". Call finish on a reader only after
 * all its accessors have run.
 */
#include "toml_fields.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "ansi_text.h"
#include "suggest.h"

namespace kestrel::authoring {
namespace {

// Puts a CR before each LF that does not already follow a CR, so existing CR LF pairs are not
// doubled: "a\nb\r\nc" becomes "a\r\nb\r\nc".
std::string LfToCrLf(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Takes exactly "#" and six hex digits in either case, then swaps the byte order: for "#102030",
// r=0x10, g=0x20 and b=0x30, and the result is 0x302010 (0x00BBGGRR).
std::optional<int32_t> ParseHexColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint32_t rgb = 0;
    for (char c : text.substr(1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        rgb = rgb * 16 +
              static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<int32_t>(r | (g << 8) | (b << 16));
}

// Quotes each name and joins them with ", ", so names a and b give "a", "b" with their quotes; an
// empty vector gives an empty string.
std::string NameList(const std::vector<CodeName>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "\"" : ", \"") + std::string(names[i].name) + "\"";
    return list;
}

}  // namespace

// Any node type not listed below falls through to the date-or-time wording.
std::string DescribeType(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number with a fraction";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        default:
            return "a date or time";
    }
}

TableReader::TableReader(const toml::table* table, std::string path, std::filesystem::path baseFolder, Issues& issues)
    : table_(table), path_(std::move(path)), baseFolder_(std::move(baseFolder)), issues_(issues) {}

std::string TableReader::keyPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

bool TableReader::has(std::string_view key) const { return table_ && table_->contains(key); }

// Every accessor calls this, so asking for a key marks it as known even when the key is absent or
// has the wrong type; with a null table, every key reads as absent.
const toml::node* TableReader::lookup(std::string_view key) {
    known_.emplace_back(key);
    return table_ ? table_->get(key) : nullptr;
}

const toml::node* TableReader::node(std::string_view key) { return lookup(key); }

// An absent key gives nullopt and no issue. A value that is not exactly an integer is reported and
// gives nullopt, because value_exact does not convert floats. The range check runs on the 64-bit
// value before the narrowing cast.
std::optional<int32_t> TableReader::integer(std::string_view key, int64_t min, int64_t max) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    auto value = node->value_exact<int64_t>();
    if (!value) {
        fail(key, "expected an integer, found " + DescribeType(*node));
        return std::nullopt;
    }
    if (*value < min || *value > max) {
        fail(key,
             std::to_string(*value) + " is out of range; use " + std::to_string(min) + " to " + std::to_string(max));
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

// After reporting a wrong type, this returns the empty optional that value_exact gave.
std::optional<bool> TableReader::flag(std::string_view key) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    auto value = node->value_exact<bool>();
    if (!value) fail(key, "expected true or false, found " + DescribeType(*node));
    return value;
}

// The line endings are converted before Utf8ToAnsi, so the byte limit counts the added CRs: with
// windowsLines, "a\nb" measures 4 bytes, not 3.
std::optional<std::string> TableReader::text(std::string_view key, size_t maxBytes, bool windowsLines) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    auto value = node->value_exact<std::string>();
    if (!value) {
        fail(key, "expected a string, found " + DescribeType(*node));
        return std::nullopt;
    }
    auto ansi = Utf8ToAnsi(windowsLines ? LfToCrLf(*value) : *value);
    if (!ansi) {
        fail(key, "holds a character that the Windows-1252 code page cannot show");
        return std::nullopt;
    }
    if (ansi->size() > maxBytes) {
        fail(key, std::to_string(ansi->size()) + " bytes, the limit is " + std::to_string(maxBytes));
        return std::nullopt;
    }
    return ansi;
}

// A string must be a valid #RRGGBB. An integer from INT32_MIN through 0xFFFFFF is taken as it
// stands, so 255 (0x0000FF) is red in 0x00BBGGRR.
std::optional<int32_t> TableReader::colour(std::string_view key) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    if (auto text = node->value_exact<std::string>()) {
        if (auto colour = ParseHexColour(*text)) return colour;
        fail(key, "\"" + *text + "\" is not a colour; write \"#RRGGBB\" or an integer");
        return std::nullopt;
    }
    if (auto value = node->value_exact<int64_t>()) {
        // 0x00BBGGRR, or a negative system-colour code.
        if (*value >= std::numeric_limits<int32_t>::min() && *value <= 0xFFFFFF) return static_cast<int32_t>(*value);
        fail(key, std::to_string(*value) +
                      " is not a colour value; use 0 to 0xFFFFFF (0x00BBGGRR) or a negative system-colour code");
        return std::nullopt;
    }
    fail(key, "expected \"#RRGGBB\" or an integer, found " + DescribeType(*node));
    return std::nullopt;
}

// A string must match one of the names exactly, with case counted; otherwise the message lists
// near matches and every allowed name. Any value that is not a string is passed on to integer.
std::optional<int32_t> TableReader::code(std::string_view key, int64_t min, int64_t max,
                                         const std::vector<CodeName>& names) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    if (auto text = node->value_exact<std::string>()) {
        for (const auto& name : names)
            if (name.name == *text) return name.code;
        std::vector<std::string> candidates;
        for (const auto& name : names) candidates.emplace_back(name.name);
        fail(key, "unknown value \"" + *text + "\"" + DidYouMean(*text, candidates) + "; use one of " +
                      NameList(names) + " or " + std::to_string(min) + " to " + std::to_string(max));
        return std::nullopt;
    }
    known_.pop_back();  // integer() records the key again
    return integer(key, min, max);
}

// A value that is not a string and an empty string both get the same message. An absolute file
// name replaces baseFolder_ under std::filesystem's operator/.
std::optional<std::filesystem::path> TableReader::file(std::string_view key) {
    const toml::node* node = lookup(key);
    if (!node) return std::nullopt;
    auto value = node->value_exact<std::string>();
    if (!value || value->empty()) {
        fail(key, "expected a file name");
        return std::nullopt;
    }
    std::filesystem::path path = baseFolder_ / std::filesystem::u8path(*value);
    std::error_code error;
    // The error_code overload does not throw; a filesystem error reads as false and is reported as
    // a missing file.
    if (!std::filesystem::is_regular_file(path, error)) {
        fail(key, "no such file: " + path.string());
        return std::nullopt;
    }
    return path;
}

// A value that is not a table is reported and then treated as absent, so the returned reader reads
// as empty and its finish reports nothing. The child path is extended with the key.
TableReader TableReader::table(std::string_view key) {
    const toml::node* node = lookup(key);
    if (node && !node->is_table()) {
        fail(key, "expected a table, found " + DescribeType(*node));
        node = nullptr;
    }
    return TableReader(node ? node->as_table() : nullptr, keyPath(key), baseFolder_, issues_);
}

// An absent key gives no readers and no issue.
std::vector<TableReader> TableReader::tables(std::string_view key) {
    std::vector<TableReader> readers;
    const toml::node* node = lookup(key);
    if (!node) return readers;
    const toml::array* array = node->as_array();
    if (!array) {
        fail(key, "expected an array of tables ([[" + keyPath(key) + "]]), found " + DescribeType(*node));
        return readers;
    }
    for (size_t i = 0; i < array->size(); ++i) {
        std::string path = keyPath(key) + "[" + std::to_string(i) + "]";
        const toml::table* entry = (*array)[i].as_table();
        if (!entry) issues_.add(path, "expected a table, found " + DescribeType((*array)[i]));
        // Every element gets a reader, even one that is not a table, so the [i] in messages
        // matches the element's position in the file. Such a reader has a null table and reads as
        // empty.
        readers.emplace_back(entry, path, baseFolder_, issues_);
    }
    return readers;
}

// A null table reports nothing. Keys that were looked up but are absent have no effect here,
// because only keys present in table_ are checked.
void TableReader::finish() {
    if (!table_) return;
    for (const auto& [key, value] : *table_) {
        std::string_view name = key.str();
        if (std::find(known_.begin(), known_.end(), name) != known_.end()) continue;
        issues_.add(keyPath(name), "unknown key" + DidYouMean(name, known_));
    }
}

}  // namespace kestrel::authoring
