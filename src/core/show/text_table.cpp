/*
 * Parses the payload's text table into two parallel vectors, keys and values, where index i of one
 * belongs to index i of the other, and looks English texts up in them by a linear scan. Until load
 * runs, and again after clear, translate hands back its input unchanged. CaptionText runs a
 * caption through that lookup and appends the untranslated suffix.
 */
#include "show/text_table.h"

namespace kestrel {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kLineBreakMark = "#13";

// Replaces non-overlapping matches from left to right and resumes the search after each one, for
// example "Schlie#13ssen" with "#13" to CR LF gives "Schlie\r\nssen".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start));
        result.append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// Calls `line` for each line of `text`. A line ends at CR, LF or a CR LF
// pair; a break at the very end starts no further line.
template <class Line>
void ForEachLine(std::string_view text, Line&& line) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(kLineBreak, start);
        if (end == std::string_view::npos) {
            line(text.substr(start));
            return;
        }
        line(text.substr(start, end - start));
        start = end + 1;
        // A CR directly followed by LF is one break, so "a\r\nb" gives "a" and "b", while "a\n\rb"
        // holds two breaks and gives "a", an empty line and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

}  // namespace

void TextTable::load(std::string_view text, std::string_view section) {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    std::string_view current;
    ForEachLine(text, [&](std::string_view line) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            // An empty line also becomes the current section, so with a named section it stops the
            // collecting.
            current = line;
        } else if (section.empty() || current == section) {
            keys.emplace_back(line.substr(0, equals));
            values.emplace_back(line.substr(equals + 1));
        }
    });
    // Both vectors are replaced in every case, so a text with no matching key lines still leaves
    // loaded_ true with an empty table.
    keys_ = std::move(keys);
    values_ = std::move(values);
    loaded_ = true;
}

std::string TextTable::translate(std::string_view english) const {
    if (!loaded_) return std::string(english);
    // Only CR LF pairs are turned into "#13", because stored keys keep the mark as written.
    const std::string key = ReplaceAll(english, kLineBreak, kLineBreakMark);
    for (size_t i = 0; i < keys_.size(); ++i) {
        // With duplicate keys, the first key line wins.
        if (keys_[i] == key) return ReplaceAll(values_[i], kLineBreakMark, kLineBreak);
    }
    return std::string(english);
}

void TextTable::clear() {
    keys_.clear();
    keys_.shrink_to_fit();
    values_.clear();
    values_.shrink_to_fit();
    loaded_ = false;
}

std::string CaptionText(const TextTable& table, const TranslatedCaption& caption) {
    // With the line About=Info, the about button {"About", "..."} shows "Info...".
    return table.translate(caption.english) + std::string(caption.suffix);
}

}  // namespace kestrel
