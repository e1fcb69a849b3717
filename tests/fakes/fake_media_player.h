#pragma once
// A media player that records every command and plays nothing. A test ends
// the current play with end(), or delivers a report that was already on its
// way with deliver(). Like a real device, open() fails when the file is not
// there or is empty, and each play keeps the bytes the file had when it was opened, so
// that a test can tell which member played even after the file is gone.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/media_player.h"

namespace kestrel::testing {

class FakeMediaPlayer : public MediaPlayer {
public:
    struct Play {
        std::filesystem::path file;
        std::string contents;  // the file's bytes when it was opened
        bool notify = false;
    };

    std::filesystem::path fileName() const override { return fileName_; }
    void setFileName(const std::filesystem::path& file) override {
        commands.push_back("file " + file.filename().string());
        fileName_ = file;
    }

    void open() override {
        commands.push_back("open");
        close_();
        if (refuse.contains(fileName_.filename().string())) throw MediaError("the device refused the file");
        std::ifstream in(fileName_, std::ios::binary);
        if (fileName_.empty() || !std::filesystem::is_regular_file(fileName_) || !in) {
            throw MediaError("cannot open " + fileName_.string());
        }
        openContents_ = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (openContents_.empty()) throw MediaError("no sound in " + fileName_.string());
        open_ = true;
    }

    void close() override {
        commands.push_back("close");
        close_();
    }

    void play(bool notify) override {
        commands.push_back(notify ? "play notify" : "play");
        if (!open_) throw MediaError("no device open");
        plays.push_back({fileName_, openContents_, notify});
        notifyPending_ = notify;
    }

    void rewind() override {
        commands.push_back("rewind");
        if (!open_) throw MediaError("no device open");
    }

    void setOnNotify(std::function<void(NotifyResult)> onNotify) override { onNotify_ = std::move(onNotify); }

    // The current play reaches its end (or ends as `result` says) and reports it.
    void end(NotifyResult result = NotifyResult::Successful) {
        if (!notifyPending_) throw std::logic_error("no play waits for its end report");
        notifyPending_ = false;
        deliver(result);
    }
    // A report arrives, whatever the device does now.
    void deliver(NotifyResult result) {
        if (onNotify_) onNotify_(result);
    }

    bool isOpen() const { return open_; }
    bool waitsForEnd() const { return notifyPending_; }
    bool hasHandler() const { return static_cast<bool>(onNotify_); }

    // The contents of every file played, in order.
    std::vector<std::string> playedContents() const {
        std::vector<std::string> result;
        for (const Play& p : plays) result.push_back(p.contents);
        return result;
    }

    std::vector<std::string> commands;
    std::vector<Play> plays;
    // File names (without folder) whose open fails although the file is there.
    std::set<std::string> refuse;

private:
    // Closing the device ends a play early; a real device would report
    // Aborted, which nobody here needs to see.
    void close_() {
        open_ = false;
        notifyPending_ = false;
    }

    std::filesystem::path fileName_;
    std::function<void(NotifyResult)> onNotify_;
    std::string openContents_;
    bool open_ = false;
    bool notifyPending_ = false;
};

}  // namespace kestrel::testing
