#pragma once
// An invisible media player: one device of the system's media control
// interface at a time, chosen by the file's extension. Music, enter sounds
// and videos each have one.
//
// A play command can ask for an end report. The report does not come from
// inside the call: it arrives later on the main thread, between other
// messages, through the handler given to setOnNotify. Its result says how the
// play ended:
// - Successful: it played to its end;
// - Superseded: another command asked for a report before it ended;
// - Aborted: a command (a stop, a close) ended it early;
// - Failure: the device failed while playing.
// A report already on its way is still delivered after the device has been
// closed, so a handler must not assume the device it started is still open.

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace kestrel {

enum class NotifyResult { Successful, Superseded, Aborted, Failure };

// A command the device refused (no such file, no device for the extension, ...).
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The file the next open() opens; empty when none was set. It stays set
    // after close(), so that whoever stops the player can delete the file.
    virtual std::filesystem::path fileName() const = 0;
    virtual void setFileName(const std::filesystem::path& file) = 0;

    // Opens the device for fileName(), closing any open one first. Throws
    // MediaError.
    virtual void open() = 0;
    // Closes the device; never reports. Closing a closed player does nothing.
    virtual void close() = 0;
    // Plays from the current position; with `notify` the end is reported.
    // Throws MediaError (for one, when no device is open).
    virtual void play(bool notify) = 0;
    // Moves to the start. Throws MediaError.
    virtual void rewind() = 0;

    // Where end reports go; an empty handler drops them.
    virtual void setOnNotify(std::function<void(NotifyResult)> onNotify) = 0;
};

}  // namespace kestrel
