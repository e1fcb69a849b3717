/*
 * Plays the edited project in a separate process and reports back to a window through posted
 * messages. play starts run on worker_. run builds the project into a per-process copy, posting
 * progress as it goes, launches the copy with /s and posts playing. It then waits either for the
 * process to end, removing the copy, or for the stop event the destructor sets. run ends by
 * posting the ended message with a heap vector of errors; finished takes ownership of that vector,
 * joins the worker and clears busy_. busy_ and stopping_ are atomics shared by the window thread
 * and the worker. The constructor sweeps copies left by studio processes that no longer run.
 */
#include "studio/show_player.h"

#include <stdexcept>

#include "progress_pacer.h"
#include "win32/platform/error_text.h"

namespace kestrel::studio {
using win32::SystemMessage;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kCopyPrefix[] = L"kestrel-play-";

// Thrown through the build when the player goes.
struct Stopped {};

fs::path TemporaryFolder() {
    wchar_t path[MAX_PATH + 1]{};
    // GetTempPathW returns the length without the terminator, or the size it needs when that is
    // larger than the buffer.
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("the temporary folder is not known");
    return fs::path(path);
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool ProcessRuns(DWORD processId) {
    // Only SYNCHRONIZE is asked for. An id that cannot be opened counts as not running, and any
    // live process holding the id keeps the file.
    OwnedHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended.
    return process.get() && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// A show's file can stay locked for a moment after its process has ended.
void RemoveCopy(const fs::path& copy) {
    // 40 attempts 50 ms apart wait about two seconds; after that the copy is left and no error is
    // given.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // A copy that is already gone counts as removed.
        if (DeleteFileW(copy.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return;
        Sleep(50);
    }
}

// Copies whose studio has ended: its show ran when it ended, or it crashed.
void RemoveLeftCopies() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(TemporaryFolder(), error)) {
        const std::wstring name = entry.path().filename().native();
        if (!name.starts_with(kCopyPrefix) || entry.path().extension() != L".scr") continue;
        // For kestrel-play-1234.scr the prefix is 13 characters (the array size less its
        // terminator) and the name is 21, so substr(13, 21 - 4 - 13) takes 1234.
        const std::wstring id = name.substr(std::size(kCopyPrefix) - 1, name.size() - 4 - (std::size(kCopyPrefix) - 1));
        if (id.empty() || id.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        const DWORD processId = static_cast<DWORD>(std::stoul(id));
        // The copy named for this process is left alone.
        if (processId == GetCurrentProcessId() || ProcessRuns(processId)) continue;
        fs::remove(entry.path(), error);  // a show still running keeps its file
    }
}

}  // namespace

fs::path ShowPlayer::CopyPath(DWORD processId) {
    // Each studio process has its own name, so two studios never write the same copy.
    return TemporaryFolder() / (kCopyPrefix + std::to_wstring(processId) + L".scr");
}

ShowPlayer::ShowPlayer(HWND window, ShowPlayerMessages messages) : window_(window), messages_(messages) {
    // A manual-reset event that starts unset, so once set it stays signalled for the wait in run.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!stop_) throw std::runtime_error("cannot make the player's stop event");
    // A failed sweep does not stop the player being made.
    try {
        RemoveLeftCopies();
    } catch (const std::exception&) {
        // No temporary folder: play() says so.
    }
}

ShowPlayer::~ShowPlayer() {
    // stopping_ is set first so the build's callback throws Stopped and run posts no ended
    // message; the event then wakes a run waiting on a show.
    stopping_ = true;
    SetEvent(stop_);
    if (worker_.joinable()) worker_.join();
    CloseHandle(stop_);
}

bool ShowPlayer::play(authoring::StudioProject project, size_t first, fs::path runtime,
                      authoring::PictureInspector& pictures) {
    // busy_ stays true from here until finished is called.
    if (busy_) return false;
    if (worker_.joinable()) worker_.join();  // ended, its message not yet taken
    busy_ = true;
    // project and runtime are moved into the worker; pictures is held by reference, so it must
    // outlive the player.
    worker_ = std::thread([this, project = std::move(project), first, runtime = std::move(runtime), &pictures] {
        run(project, first, runtime, pictures);
    });
    return true;
}

std::vector<std::string> ShowPlayer::finished(LPARAM ended) {
    // Takes ownership of the vector run posted; a null lParam gives an empty list.
    std::unique_ptr<std::vector<std::string>> errors(reinterpret_cast<std::vector<std::string>*>(ended));
    // Posting ended is the worker's last step, so this join does not wait long.
    if (worker_.joinable()) worker_.join();
    busy_ = false;
    return errors ? std::move(*errors) : std::vector<std::string>{};
}

void ShowPlayer::run(authoring::StudioProject project, size_t first, fs::path runtime,
                     authoring::PictureInspector& pictures) {
    // The errors live on the heap because their pointer travels in the posted message.
    auto errors = std::make_unique<std::vector<std::string>>();
    try {
        const fs::path copy = CopyPath(GetCurrentProcessId());
        authoring::ProgressPacer pacer;
        project.buildToPlay(first, {runtime, copy, &pictures, [&](size_t done, size_t total) {
                                        // Throwing Stopped from the progress callback aborts the
                                        // build; it is caught below with no error.
                                        if (stopping_) throw Stopped{};
                                        // The pacer decides which progress calls are posted, so
                                        // the window is not flooded.
                                        if (pacer.due(done, total))
                                            PostMessageW(window_, messages_.progress, done, static_cast<LPARAM>(total));
                                    }});
        std::wstring commandLine = L"\"" + copy.native() + L"\" /s";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            copy.parent_path().c_str(), &startup, &started)) {
            // The error code is saved before RemoveCopy, whose calls change the last error.
            const DWORD failure = GetLastError();
            RemoveCopy(copy);
            throw std::runtime_error("cannot start the show: " + SystemMessage(failure));
        }
        CloseHandle(started.hThread);
        // The thread handle is not needed; the process handle is kept to wait on.
        OwnedHandle process(started.hProcess);
        PostMessageW(window_, messages_.playing, 0, 0);
        const HANDLE waits[] = {process.get(), stop_};
        // The studio going leaves its show playing; the next studio removes the copy.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) RemoveCopy(copy);
    } catch (const authoring::InputError& error) {
        *errors = error.messages();
    } catch (const Stopped&) {
    } catch (const std::exception& error) {
        errors->push_back(error.what());
    }
    // A player that goes takes no message; one the window no longer takes is dropped.
    if (!stopping_ && PostMessageW(window_, messages_.ended, 0, reinterpret_cast<LPARAM>(errors.get())))
        errors.release();
}

}  // namespace kestrel::studio
