#pragma once
// The Flash player control as the show uses it: one movie at a time, played
// inside the media panel of the main window. On Windows it is the Shockwave
// Flash ActiveX control; tests use a scripted stand-in.
//
// The control is also a Control: its bounds are in the panel's client
// coordinates, and hiding it hides the movie.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/control.h"

namespace kestrel {

// The control's class is not registered on this machine. Creating a control
// throws it, so that whoever creates the main window can install the control
// carried by the payload and try once more.
class FlashClassNotRegistered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The control refused a movie or a command.
class FlashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Giving the control this movie releases the one it had (and its file).
inline constexpr std::string_view kNoMovie = "none";

class FlashControl : public Control {
public:
    // The movie to load: a file path, or kNoMovie.
    virtual std::filesystem::path movie() const = 0;
    virtual void setMovie(const std::filesystem::path& movie) = 0;

    virtual bool playing() const = 0;
    virtual void setPlaying(bool playing) = 0;

    // Whether a right click shows the control's own menu.
    virtual bool menu() const = 0;
    virtual void setMenu(bool menu) = 0;

    virtual void play() = 0;
    virtual void stop() = 0;
    // False once the movie has stopped by itself (or was stopped).
    virtual bool isPlaying() = 0;
};

class FlashControlFactory {
public:
    virtual ~FlashControlFactory() = default;
    // A new control inside the media panel, filling its client area, shown.
    // Throws FlashClassNotRegistered when the class is missing, FlashError
    // for any other failure.
    virtual std::unique_ptr<FlashControl> createFlashControl() = 0;
};

// What installing the control file needs from the system besides files and
// processes.
class ControlLibrary {
public:
    virtual ~ControlLibrary() = default;
    // Whether `file` loads as a library and exports "DllRegisterServer". The
    // library is unloaded again before this returns. False when it does not
    // load; never throws for that.
    virtual bool exportsRegisterServer(const std::filesystem::path& file) = 0;
    // The short (8.3) form of an existing file's path, or the path itself on
    // volumes that keep no short names.
    virtual std::string shortPath(const std::filesystem::path& file) = 0;
};

}  // namespace kestrel
