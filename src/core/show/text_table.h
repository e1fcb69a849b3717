#pragma once
// The table that replaces the English interface texts of the configuration
// box, the About window and the playlist editor. The author supplies it as
// the payload string TextTable:
//
//   Screen Saver
//   About=Info
//   Close=Schlie#13ssen
//
// A line with "=" is a key line: key before the first "=", value after it,
// neither trimmed. Any other line, the empty line included, names the
// current section exactly as written (brackets and blanks included), so an
// empty line ends a section. Lines break at CR, LF or CR LF; "#13" stands for
// a line break inside a key or value. Texts are ANSI bytes.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The section the runtime reads its texts from.
inline constexpr std::string_view kTextTableSection = "Screen Saver";

class TextTable {
public:
    // Replaces the table with the key lines of `section` (compared exactly);
    // with an empty section name, with the key lines of every section and
    // those before the first one.
    void LoadTextTable(std::string_view text, std::string_view section);

    // The text to show for `english`: the value of the first key equal to it
    // (with its line breaks written "#13"), "#13" in the value turned into
    // CR LF; `english` itself when no key matches or nothing is loaded.
    std::string Translate(std::string_view english) const;

    // Drops the table; Translate then returns its input.
    void FreeTextTable();

    bool loaded() const { return loaded_; }
    size_t size() const { return keys_.size(); }

private:
    bool loaded_ = false;
    std::vector<std::string> keys_;
    std::vector<std::string> values_;
};

// A caption of the configuration box: the control, its English text and a
// suffix appended after translation (not itself translated).
struct TranslatedCaption {
    std::string_view control;
    std::string_view english;
    std::string_view suffix;
};

// Every caption of the configuration box that goes through the table.
extern const std::array<TranslatedCaption, 47> kConfigBoxCaptions;

// The caption a control shows: the translation plus the suffix.
std::string CaptionText(const TextTable& table, const TranslatedCaption& caption);

}  // namespace kestrel
