/*
 * Reads the program's own payload into ShowData and handles every failure in a single catch block.
 * ReadData opens the file and takes the header and size, then the strings, the text table and the
 * settings. After each stage it calls the window so that the controls follow. Only in the show
 * modes does ReadShowSections go on to the tables, background, logo, melodies and the own
 * playlist. In presentation mode, the exits are forced to Escape on both the success path and the
 * failure path.
 */
#include "show/read_data.h"

#include <exception>

#include "show/own_playlist.h"

namespace kestrel {

// Runs after ReadSettings has merged the stored values, so those values cannot turn the mouse or
// keyboard exits back on.
void FixPresentationExits(PayloadHeader& header) {
    header.ExitMouseMove = false;
    header.ExitMouseButton = false;
    header.ExitKeyboard = false;
    header.ExitESC = true;
}

namespace {

// The show-mode part: tables, background, logo, melodies, in reading order.
void ReadShowSections(PayloadFile& file, ShowData& data, ReadDataServices& services, ReadDataWindow& window) {
    Payload& payload = data.payload;
    data.windowColor = SetUpBackgroundColors(payload.header, services.random);
    data.tempFolder = GetTempFolder(services.tempFolderHost);
    payload.items = file.readItems();
    payload.masks = file.readMasks();
    payload.enterSounds = file.readEnterSounds();

    Rect client = services.screen.primaryBounds();
    BackgroundServices background{services.random, services.desktop, services.systemColors};
    // A background picture that cannot be read fails the whole read.
    PaintBackground(
        payload.header, client.width(), client.height(), background,
        [&] {
            // The picture is loaded only if PaintBackground calls this lambda. An exception it
            // throws reaches ReadData's catch.
            return LoadBackgroundPicture(data.programFile, payload.fileSize, payload.header, data.tempFolder,
                                         services.pictures);
        },
        data.background);
    MemberFiles members{data.programFile, payload.fileSize, data.tempFolder};
    data.logo = LoadLogo(members, payload.header, services.pictures, services.systemColors);

    payload.melodies = file.readMelodies();
    // Cleared first so that a read with UseCustomPlaylist off leaves no list from an earlier read.
    // An empty stored list gives an empty vector, not nothing.
    data.ownPlaylist.reset();
    if (data.extras.UseCustomPlaylist) {
        std::vector<std::filesystem::path> own;
        // The NoWindow loader keeps empty entries, so each one becomes an empty path here.
        for (const std::string& entry : LoadCustomPlayListNoWindow(services.store, payload.strings.SaverName))
            own.emplace_back(entry);
        data.ownPlaylist = std::move(own);
    }
    window.prepareMelodies(data);
}

}  // namespace

bool ReadData(bool fromConfigBox, ShowData& data, ReadDataServices& services, ReadDataWindow& window) {
    // Chooses the caption on failure: before the strings are read, the saver's name is not known,
    // and kDefaultTitle is used.
    bool stringsRead = false;
    try {
        data.programFile = services.files.ownPath();
        // The file stays open until the end of this block, success or not.
        PayloadFile file(data.programFile);
        data.payload.header = file.header();
        data.payload.fileSize = file.fileSize();
        // The banner is loaded before the strings. The window swallows its errors, so it cannot
        // fail the read.
        if (fromConfigBox) window.loadBanner(data);

        data.payload.strings = file.readStrings();
        stringsRead = true;
        data.title = data.payload.strings.SaverName;
        services.textTable.load(data.payload.strings.TextTable, kTextTableSection);
        window.renameControls();

        data.extras = ReadSettings(services.store, data.payload.header, data.payload.strings);
        window.applySettingsToControls(data);
        window.setTitle(data.title);

        if (!fromConfigBox) ReadShowSections(file, data, services, window);
    } catch (const std::exception&) {
        // The header may be only partly read at this point, but the exits are still fixed, so a
        // presentation failing here can still be left by Escape.
        if (services.mode.presentationMode) FixPresentationExits(data.payload.header);
        services.cursor.setCursorShown(true);
        std::string_view caption = stringsRead ? std::string_view(data.payload.strings.SaverName) : kDefaultTitle;
        services.shell.messageBox(kPayloadFailureMessage, caption, MessageIcon::Error);
        window.requestQuit();
        return false;
    }
    if (services.mode.presentationMode) FixPresentationExits(data.payload.header);
    return true;
}

}  // namespace kestrel
