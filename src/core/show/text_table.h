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
    void load(std::string_view text, std::string_view section);

    // The text to show for `english`: the value of the first key equal to it
    // (with its line breaks written "#13"), "#13" in the value turned into
    // CR LF; `english` itself when no key matches or nothing is loaded.
    std::string translate(std::string_view english) const;

    // Drops the table; translate then returns its input.
    void clear();

    bool loaded() const { return loaded_; }
    size_t size() const { return keys_.size(); }

private:
    bool loaded_ = false;
    std::vector<std::string> keys_;
    std::vector<std::string> values_;
};

// A caption that goes through the table: its English text and a suffix
// appended after translation (not itself translated).
struct TranslatedCaption {
    std::string_view english;
    std::string_view suffix = {};
};

// Every caption of the configuration box that goes through the table, by
// the control it names (the box's RenameFormControls list). The dual-monitor
// group's title is not among them: it is never translated.
struct ConfigBoxCaptions {
    // The box's buttons.
    TranslatedCaption aboutButton, closeButton, websiteButton;
    // General: the display time, the item order, the start on the desktop.
    TranslatedCaption generalPage;
    TranslatedCaption durationGroup, displayTimeLabel, secondsLabel;
    TranslatedCaption orderGroup, sequentialOrder, randomOrder, shuffleOrder;
    TranslatedCaption startupGroup, startOnDesktop;
    // Position: the item's size and its position.
    TranslatedCaption positionPage;
    TranslatedCaption sizeGroup, resizeToFit, resizeIfTooBig, stretchToFit, keepSize, aspectRatioNote;
    TranslatedCaption positionGroup, centrePosition, randomPosition;
    // Effects: the selection and the speed.
    TranslatedCaption effectsPage;
    TranslatedCaption effectSelectionGroup, selectAllButton, selectNoneButton;
    TranslatedCaption speedGroup, smoothLabel, fastLabel;
    // Sound: muting and the music playlist.
    TranslatedCaption soundPage;
    TranslatedCaption soundGroup, mute;
    TranslatedCaption playlistGroup, builtInPlaylist, ownPlaylist, playlistEditorButton, repeatPlaylist,
        shufflePlaylist, playOneRandom;
    // Behavior: the exit conditions and the second monitor.
    TranslatedCaption behaviorPage;
    TranslatedCaption exitGroup, exitOnMouseMove, exitOnMouseButton, exitOnKeyboard, exitOnEscape;
    TranslatedCaption disableDualMonitor;
};

inline constexpr ConfigBoxCaptions kConfigBoxCaptions{
    .aboutButton = {"About", "..."},
    .closeButton = {"Close"},
    .websiteButton = {"Website", "..."},
    .generalPage = {"General"},
    .durationGroup = {"Image Duration"},
    .displayTimeLabel = {"&Display each image for"},
    .secondsLabel = {"seconds"},
    .orderGroup = {"Item Order"},
    .sequentialOrder = {"&Sequential"},
    .randomOrder = {"&Random"},
    .shuffleOrder = {"&Shuffle"},
    .startupGroup = {"Startup"},
    .startOnDesktop = {"S&tart image painting on Desktop"},
    .positionPage = {"Position"},
    .sizeGroup = {"Item Size"},
    .resizeToFit = {"&Resize to fit screen", " *"},
    .resizeIfTooBig = {"Resize &only if too big to fit screen", " *"},
    .stretchToFit = {"&Stretch to fit screen"},
    .keepSize = {"&Do not change size"},
    .aspectRatioNote = {"* Maintains aspect ratio"},
    .positionGroup = {"Item Position"},
    .centrePosition = {"&Center"},
    .randomPosition = {"R&andom position"},
    .effectsPage = {"Effects"},
    .effectSelectionGroup = {"Selection"},
    .selectAllButton = {"Select All"},
    .selectNoneButton = {"Select None"},
    .speedGroup = {"Speed"},
    .smoothLabel = {"Smooth"},
    .fastLabel = {"Fast"},
    .soundPage = {"Sound"},
    .soundGroup = {"General"},
    .mute = {"&Mute sounds"},
    .playlistGroup = {"Music Playlist"},
    .builtInPlaylist = {"&Use built-in playlist"},
    .ownPlaylist = {"Us&e my own playlist"},
    .playlistEditorButton = {"Edit My Playlist..."},
    .repeatPlaylist = {"&Repeat playlist"},
    .shufflePlaylist = {"&Shuffle playlist item order"},
    .playOneRandom = {"S&elect and play just one random playlist item"},
    .behaviorPage = {"Behavior"},
    .exitGroup = {"Exit Conditions"},
    .exitOnMouseMove = {"&Mouse Move"},
    .exitOnMouseButton = {"Mouse &Button Click"},
    .exitOnKeyboard = {"&Keyboard Button"},
    .exitOnEscape = {"&ESC Button"},
    .disableDualMonitor = {"&Disable Dual Monitor Support"},
};

// The dual-monitor group's title, shown as it is.
inline constexpr std::string_view kDualMonitorGroupTitle = "Dual Monitor Support";

// The caption a control shows: the translation plus the suffix.
std::string CaptionText(const TextTable& table, const TranslatedCaption& caption);

}  // namespace kestrel
