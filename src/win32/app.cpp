#include "win32/app.h"

#include <exception>

#include "win32/module_path.h"
#include "win32/payload_failure.h"

namespace kestrel::win32 {

std::optional<Payload> ReadOwnPayload(const std::filesystem::path& path, std::string& title) {
    title = std::string(kDefaultTitle);
    // Every error on the way ends in the one failure path, whatever raised it
    // (a short read, a bad magic, a count that cannot be allocated).
    try {
        PayloadFile file(path);
        Payload payload;
        payload.header = file.header();
        payload.fileSize = file.fileSize();
        payload.strings = file.readStrings();
        title = payload.strings.SaverName;
        payload.items = file.readItems();
        payload.masks = file.readMasks();
        payload.enterSounds = file.readEnterSounds();
        payload.melodies = file.readMelodies();
        return payload;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int RunApplication() {
    std::string title(kDefaultTitle);
    const std::optional<std::filesystem::path> self = ModulePath();
    const std::optional<Payload> payload = self ? ReadOwnPayload(*self, title) : std::nullopt;
    if (!payload) {
        ShowPayloadFailure(title);
        return kExitPayloadFailure;
    }
    // The show itself starts here once the run modes exist.
    return kExitOk;
}

}  // namespace kestrel::win32
