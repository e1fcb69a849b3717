#pragma once
// Checked reading of one manifest table. Every accessor names the key it
// reads, so that a bad value is reported under its full key (for example
// "items[3].caption.size") and every key nobody asked for is reported as
// unknown, with a hint when it looks like a typo of a known one.

#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::authoring {

// The errors found so far; reading goes on after an error so that the author
// sees all of them at once.
class Issues {
public:
    void add(std::string_view key, std::string_view message) {
        messages_.push_back(std::string(key) + ": " + std::string(message));
    }
    bool empty() const { return messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// A name that an integer code may also be given by.
struct CodeName {
    std::string_view name;
    int32_t code;
};

class TableReader {
public:
    // `table` may be null: an absent table reads as empty.
    TableReader(const toml::table* table, std::string path, std::filesystem::path baseFolder, Issues& issues);

    std::string keyPath(std::string_view key) const;
    Issues& issues() const { return issues_; }
    bool has(std::string_view key) const;

    std::optional<int32_t> integer(std::string_view key, int64_t min, int64_t max);
    std::optional<bool> flag(std::string_view key);
    // Text in Windows-1252 of at most `maxBytes` bytes; line feeds become
    // CR LF when `windowsLines`.
    std::optional<std::string> text(std::string_view key, size_t maxBytes, bool windowsLines = false);
    // "#RRGGBB" gives 0x00BBGGRR; an integer is taken as the colour value
    // itself (negative: a system colour).
    std::optional<int32_t> colour(std::string_view key);
    // An integer in [min, max] or one of `names`.
    std::optional<int32_t> code(std::string_view key, int64_t min, int64_t max, const std::vector<CodeName>& names);
    // A file relative to the manifest's folder, which must exist.
    std::optional<std::filesystem::path> file(std::string_view key);
    // The raw node, for values of several shapes; marks the key as known.
    const toml::node* node(std::string_view key);

    // A sub-table (absent reads as empty), and an array of tables.
    TableReader table(std::string_view key);
    std::vector<TableReader> tables(std::string_view key);

    // Reports every key of the table that no accessor asked for.
    void finish();

    const std::filesystem::path& baseFolder() const { return baseFolder_; }

private:
    const toml::node* lookup(std::string_view key);
    void fail(std::string_view key, std::string_view message) const { issues_.add(keyPath(key), message); }

    const toml::table* table_;
    std::string path_;
    std::filesystem::path baseFolder_;
    Issues& issues_;
    std::vector<std::string> known_;
};

// Describes a TOML value's type for messages ("a string", "an integer").
std::string DescribeType(const toml::node& node);

}  // namespace kestrel::authoring
