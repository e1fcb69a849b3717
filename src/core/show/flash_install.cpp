/*
 * Writes the control file a payload carries into the system folder, registers it with the system's
 * registration tool, and retries window creation when the control's class is missing.
 * InstallFlashControl copies bytes through CopyControl only when the trailer declares some, then
 * registers whatever file is at the target path. CreateWithFlashRecovery runs create, then
 * install, then create once more.
 */
#include "show/flash_install.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include "payload/binary_file.h"
#include "payload/reader.h"

namespace kestrel {
namespace {

constexpr size_t kCopyChunk = 65536;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Copies the payload's control bytes into `destination`. The whole range is
// checked against the file before anything is written, so a lying header
// leaves no partial control behind.
void CopyControl(const std::filesystem::path& source, const PayloadTrailer& trailer,
                 const std::filesystem::path& destination) {
    int64_t start = PayloadStart(trailer.header, trailer.fileSize);
    int64_t size = trailer.header.FlashControlSize;
    int64_t trailerStart = trailer.fileSize - static_cast<int64_t>(kTrailerSize);
    // Comparing size with the room left before the trailer, instead of adding start and size,
    // cannot overflow. With the trailer at 9900 and the control at 9000, any size over 900 throws
    // before a byte is written.
    if (start < 0 || size > trailerStart - start) {
        throw std::runtime_error("The Flash control in \"" + source.string() + "\" lies outside the file");
    }
    InputFile in(source);
    if (!in.isOpen() || !in.seek(start)) throw std::runtime_error("Cannot read \"" + source.string() + "\"");
    OutputFile out(destination);
    if (!out.isOpen()) throw std::runtime_error("Cannot create \"" + destination.string() + "\"");

    std::vector<uint8_t> buffer(kCopyChunk);
    for (int64_t left = size; left > 0;) {
        size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        if (!in.readExact(buffer.data(), count)) throw std::runtime_error("Cannot read \"" + source.string() + "\"");
        if (!out.write(buffer.data(), count)) throw std::runtime_error("Cannot write \"" + destination.string() + "\"");
        left -= static_cast<int64_t>(count);
    }
    // The close result is checked too, so a write that fails only when the file is closed still
    // throws.
    if (!out.close()) throw std::runtime_error("Cannot write \"" + destination.string() + "\"");
}

}  // namespace

std::string RegisterCommandLine(const std::filesystem::path& systemFolder, std::string_view controlFile) {
    std::string tool = systemFolder.string() + "\\regsvr32.exe";
    // With folder C:\Windows\System32 and control C:\X\FLASH.OCX this gives
    // "C:\Windows\System32\regsvr32.exe" /s "C:\X\FLASH.OCX".
    return Quoted(tool) + " /s " + Quoted(controlFile);
}

long RunAndWait(Shell& shell, std::string_view commandLine, std::string_view title) {
    std::optional<unsigned long> exitCode = shell.runAndWait(commandLine);
    if (!exitCode) {
        // A process that cannot start is reported here whatever showErrors says. The -1 then makes
        // the caller's comparison with 0 fail.
        shell.messageBox("Cannot start " + std::string(commandLine), title, MessageIcon::None);
        return -1;
    }
    return static_cast<long>(*exitCode);
}

bool InstallFlashControl(const std::filesystem::path& fileName, bool showErrors, const FlashInstallContext& context) {
    std::filesystem::path source = fileName.empty() ? context.files.ownPath() : fileName;
    {
        // The file is opened only to fail early with a clear message; the scope closes it before
        // the trailer is read.
        InputFile probe(source);
        if (!probe.isOpen()) throw std::runtime_error("Cannot open \"" + source.string() + "\"");
    }
    std::filesystem::path control = context.files.systemFolder() / std::string(kFlashControlFileName);
    std::optional<PayloadTrailer> trailer = ReadPayloadTrailer(source);
    // Without a trailer, or with a zero size, nothing is written, and the registration below still
    // works on any file already at that path.
    if (trailer && trailer->header.FlashControlSize > 0) CopyControl(source, *trailer, control);

    bool result = false;
    try {
        // Only a library that exports the registration entry point is registered; otherwise result
        // stays false and no message is shown.
        if (context.library.exportsRegisterServer(control)) {
            std::string command = RegisterCommandLine(context.files.systemFolder(), context.library.shortPath(control));
            result = RunAndWait(context.shell, command, context.title) == 0;
        }
    } catch (const std::exception&) {
        if (showErrors) context.shell.messageBox(kRegisterFailedMessage, context.title, MessageIcon::Warning);
    }
    return result;
}

bool CreateWithFlashRecovery(const std::function<void()>& create, const std::function<void()>& install, Shell& shell) {
    try {
        create();
        return true;
    } catch (const FlashClassNotRegistered&) {
    }
    // Reached only when the class was missing; any other exception from the first create leaves
    // this function.
    try {
        install();
    } catch (const std::exception& error) {
        // Most often the system folder, which only an administrator may
        // write. The reason is shown; the retry below then decides, and
        // ends the program cleanly when the control is still missing.
        shell.messageBox(error.what(), kDefaultTitle, MessageIcon::Error);
    }
    try {
        create();
        return true;
    } catch (...) {
        shell.messageBox(kFlashMissingMessage, kDefaultTitle, MessageIcon::Warning);
        return false;
    }
}

}  // namespace kestrel
