#pragma once
// A Flash control that plays nothing. A movie "stops playing" when the test
// says so (finish()) or, given a clock, once a set virtual time has passed
// since Play. The factory keeps each control's state after the control is
// gone, so a test can see what happened to a replaced one, and can refuse
// creation as an unregistered class would.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/flash_control.h"

namespace kestrel::testing {

struct FakeFlashState {
    std::filesystem::path movie;
    bool playing = false;  // the Playing property
    bool menu = true;      // the real control shows its menu unless told otherwise
    Rect bounds;
    bool visible = true;
    bool enabled = true;
    bool running = false;  // Play called and the movie not stopped since
    uint32_t startedAt = 0;
    bool destroyed = false;
    std::vector<std::string> calls;  // "Play", "Stop", "movie NAME", ...
    bool isPlayingFails = false;     // IsPlaying throws FlashError
};

class FakeFlashControl : public FlashControl {
public:
    // `clock` and `runsFor`: the movie stops by itself that long after Play.
    FakeFlashControl(std::shared_ptr<FakeFlashState> state, Clock* clock, std::optional<uint32_t> runsFor)
        : s_(std::move(state)), clock_(clock), runsFor_(runsFor) {}
    ~FakeFlashControl() override { s_->destroyed = true; }

    Rect bounds() const override { return s_->bounds; }
    void setBounds(const Rect& bounds) override { s_->bounds = bounds; }
    bool visible() const override { return s_->visible; }
    void setVisible(bool visible) override { s_->visible = visible; }
    bool enabled() const override { return s_->enabled; }
    void setEnabled(bool enabled) override { s_->enabled = enabled; }

    std::filesystem::path movie() const override { return s_->movie; }
    void setMovie(const std::filesystem::path& movie) override {
        s_->calls.push_back("movie " + movie.filename().string());
        s_->movie = movie;
    }
    bool playing() const override { return s_->playing; }
    void setPlaying(bool playing) override { s_->playing = playing; }
    bool menu() const override { return s_->menu; }
    void setMenu(bool menu) override { s_->menu = menu; }

    void play() override {
        s_->calls.push_back("Play");
        s_->running = true;
        s_->playing = true;
        s_->startedAt = clock_ ? clock_->tickCount() : 0;
    }
    void stop() override {
        s_->calls.push_back("Stop");
        s_->running = false;
    }
    bool isPlaying() override {
        if (s_->isPlayingFails) throw FlashError("the control gave no answer");
        if (s_->running && clock_ && runsFor_ && clock_->tickCount() - s_->startedAt >= *runsFor_) s_->running = false;
        return s_->running;
    }

private:
    std::shared_ptr<FakeFlashState> s_;
    Clock* clock_;
    std::optional<uint32_t> runsFor_;
};

class FakeFlashFactory : public FlashControlFactory {
public:
    std::unique_ptr<FlashControl> createFlashControl() override {
        if (refusals > 0) {
            --refusals;
            throw FlashClassNotRegistered("Class not registered");
        }
        controls.push_back(std::make_shared<FakeFlashState>());
        return std::make_unique<FakeFlashControl>(controls.back(), clock, runsFor);
    }

    // The newest control's state.
    FakeFlashState& last() { return *controls.back(); }
    // The movie of the newest control ends now.
    void finish() { controls.back()->running = false; }
    int alive() const {
        int count = 0;
        for (const auto& c : controls) count += c->destroyed ? 0 : 1;
        return count;
    }

    std::vector<std::shared_ptr<FakeFlashState>> controls;
    int refusals = 0;  // creations still to refuse as unregistered
    Clock* clock = nullptr;
    std::optional<uint32_t> runsFor;  // with clock: every movie stops this long after Play
};

// Libraries that register themselves are the files the test names; short
// paths are the long ones unless mapped.
class FakeControlLibrary : public ControlLibrary {
public:
    bool exportsRegisterServer(const std::filesystem::path& file) override {
        probed.push_back(file);
        if (throwOnProbe) throw std::runtime_error("the library cannot be examined");
        return registers;
    }
    std::string shortPath(const std::filesystem::path& file) override {
        auto found = shortNames.find(file.string());
        return found != shortNames.end() ? found->second : file.string();
    }

    bool registers = true;
    bool throwOnProbe = false;
    std::map<std::string, std::string> shortNames;
    std::vector<std::filesystem::path> probed;
};

}  // namespace kestrel::testing
