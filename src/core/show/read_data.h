#pragma once
// ReadData: everything the show reads from its own file before it starts,
// and the settings merged into the author's defaults. In the show modes it
// reads the header, the strings, the settings, the four record tables, the
// background and the logo; from the configuration box only the header, the
// banner, the strings and the settings.
//
// Every failure on the way (a wrong magic, a short read, a bad seek, a
// stored setting of the wrong type, a background picture that cannot be
// read) ends in one place: the cursor is shown, the one failure message
// appears under the application title, and the program is asked to quit.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/background.h"
#include "display/overlays.h"
#include "gfx/bitmap32.h"
#include "gfx/color.h"
#include "payload/reader.h"
#include "payload/temp_files.h"
#include "platform/desktop_capture.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "platform/picture_loader.h"
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/system_colors.h"
#include "show/mode_flags.h"
#include "show/settings.h"
#include "show/text_table.h"

namespace kestrel {

// What the show keeps of its payload for the whole run.
struct ShowData {
    // The header holds the effective settings once the stored ones are merged.
    Payload payload;
    SettingsExtras extras;
    // The user's own playlist, when "UseCustomPlaylist" is set (show modes).
    std::optional<std::vector<std::filesystem::path>> ownPlaylist;
    std::filesystem::path programFile;
    std::filesystem::path tempFolder;  // as determined by the read, ending with a separator
    Color windowColor;                 // the main window's colour: the final BackColor1
    BackgroundImages background;
    std::optional<Bitmap32> logo;
    std::string title{kDefaultTitle};  // the application title

    PayloadHeader& header() { return payload.header; }
    const PayloadHeader& header() const { return payload.header; }
};

// What the read asks of the show.
class ReadDataWindow {
public:
    virtual ~ReadDataWindow() = default;
    // The application title and the window caption.
    virtual void setTitle(std::string_view title) = 0;
    // From the configuration box only: the banner picture of section 3.
    // Swallows its own errors.
    virtual void loadBanner(const ShowData& data) = 0;
    // The interface texts are loaded: controls take their translated captions.
    virtual void renameControls() = 0;
    // The effective settings go to the configuration box's controls (the
    // "Website..." button, the hidden pages, each setting's control).
    virtual void applySettingsToControls(const ShowData& data) = 0;
    // Show modes: the melody table and the own playlist are read; the music
    // fixes its playlist (own playlist, one random melody, index 0).
    virtual void prepareMelodies(ShowData& data) = 0;
    virtual void requestQuit() = 0;
};

struct ReadDataServices {
    Files& files;
    KeyValueStore& store;  // the current user's
    TempFolderHost& tempFolderHost;
    PictureLoader& pictures;
    RandomSource& random;
    DesktopCapture& desktop;
    const SystemColorSource& systemColors;
    Screen& screen;
    Shell& shell;
    CursorVisibility& cursor;
    const ShowModeFlags& mode;
    TextTable& textTable;
};

// A presentation ends only by Escape (or its Close button), whatever the
// payload or the stored settings say.
void FixPresentationExits(PayloadHeader& header);

// Reads into `data`. True on success; on failure the user has been told,
// the quit requested, and false is returned.
bool ReadData(bool fromConfigBox, ShowData& data, ReadDataServices& services, ReadDataWindow& window);

}  // namespace kestrel
