#pragma once
// The process-wide mode flags of the main thread: which mode the program
// runs in and whether the show is paused or suspended.

namespace kestrel {

struct ShowModeFlags {
    bool previewActive = false;       // drawing the small preview into a host window
    bool presentationMode = false;    // running as a presentation (the file is named .EXE)
    bool presentationPlaying = true;  // a presentation is playing, not paused
    bool mainSaverActive = false;     // a show (full screen or presentation) runs
    bool showSuspended = false;       // the password box is open: input is ignored

    bool presentationPaused() const { return presentationMode && !presentationPlaying; }
};

}  // namespace kestrel
