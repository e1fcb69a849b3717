#pragma once
// The exit banner: the author's closing picture (section 4 of the payload),
// shown once when a full-screen show ends, centred on the primary screen in
// a borderless window, until the user closes it or clicks the picture. A
// click on the picture opens ExitBannerLink when there is one.
//
// The banner is shown at most once per process: the show's close and the
// end of a transition that was running when the show was asked to end may
// both ask for it. The picture is extracted to "SSEB" + ExitBannerExt in the
// temporary folder and left there.

#include <filesystem>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"
#include "payload/format.h"
#include "payload/temp_files.h"
#include "platform/files.h"
#include "platform/picture_loader.h"
#include "platform/screen.h"
#include "platform/shell.h"

namespace kestrel {

enum class ExitBannerClose {
    Closed,         // the close mark, Escape, Alt+F4, ...
    PictureClicked  // a click on the picture (imgBannerClick)
};

// What the banner asks of its window.
class ExitBannerWindow {
public:
    virtual ~ExitBannerWindow() = default;
    // Shows `picture` modally in a borderless window at `bounds` (screen
    // pixels, the picture's size) and returns how it was closed. `handCursor`:
    // the picture is a link and shows the hand-point cursor. May throw; the
    // banner then ends quietly.
    virtual ExitBannerClose showModal(const Bitmap32& picture, const Rect& bounds, bool handCursor) = 0;
};

struct ExitBannerContext {
    const PayloadHeader& header;
    const PayloadStrings& strings;
    Files& files;  // the program's own file
    TempFolderHost& tempFolder;
    PictureLoader& pictures;
    Screen& screen;
    Shell& shell;
};

// Where a picture of `width` × `height` goes on a screen of `screen`'s size:
// centred, each offset halved toward zero (a picture wider than the screen
// gets a negative left).
Rect ExitBannerBounds(int width, int height, const Rect& screen);

class ExitBanner {
public:
    ExitBanner(const ExitBannerContext& context, ExitBannerWindow& window) : c_(context), window_(window) {}

    // Shows the banner and returns when it is closed. Nothing in the preview,
    // without a banner in the payload, or once it has been shown before. A
    // damaged or missing picture ends it quietly: every error is swallowed,
    // the program is on its way out.
    void displayExitBanner(bool previewActive);

    // Whether the banner's window has been made in this process (set before
    // the picture is read, so a damaged picture also counts).
    bool created() const { return created_; }
    // The file the picture was extracted to, empty before.
    const std::filesystem::path& pictureFile() const { return pictureFile_; }

private:
    void show();

    ExitBannerContext c_;
    ExitBannerWindow& window_;
    bool created_ = false;
    std::filesystem::path pictureFile_;
};

}  // namespace kestrel
