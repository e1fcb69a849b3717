#pragma once
// The process-wide mode flags of the main thread: which mode the program
// runs in and whether the show is paused or suspended.

namespace kestrel {

struct ShowModeFlags {
    bool PreviewActive = false;       // drawing the small preview into a host window
    bool PresentationMode = false;    // running as a presentation (the file is named .EXE)
    bool PresentationPlaying = true;  // a presentation is playing, not paused
    bool MainSaverActive = false;     // a show (full screen or presentation) runs
    bool ShowSuspended = false;       // the password box is open: input is ignored

    bool presentationPaused() const { return PresentationMode && !PresentationPlaying; }
};

}  // namespace kestrel
