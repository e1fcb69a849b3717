/*
 * Runs the three commands and turns their outcomes into exit codes and "error:" lines on the error
 * stream. RunBuild checks the options and reads a manifest or scans a folder into a ShowPlan. It
 * then checks the plan's pictures, builds the payload content, writes it with the runtime, and
 * reports the output size and member counts. RunInspect and RunExtract share WithPayloadErrors: a
 * PayloadError there means bad input, and any other exception means failure.
 */
#include "commands.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "extract_command.h"
#include "folder_scan.h"
#include "inspect.h"
#include "manifest.h"
#include "payload/reader.h"
#include "picture_check.h"
#include "scr_output.h"
#include "show_builder.h"
#include "video_warning.h"

namespace kestrel::pack {
using namespace authoring;

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
    try {
        // Exactly one source is allowed; giving both or neither is rejected.
        if (options.manifest.has_value() == options.folder.has_value())
            throw InputError("give either a manifest or --folder DIR");
        if (options.manifest && options.folderSettings.any())
            throw InputError(
                "--seconds, --order, --fit, --effects, --speed, --presentation and --name are for --folder; a "
                "manifest sets them in [settings] and [show]");
        // Declared for the whole try block, because pictures may refer to it.
        HeaderPictureInspector headersOnly;
        PictureInspector& pictures = options.pictures ? *options.pictures : headersOnly;
        FolderSettings folderSettings = options.folderSettings;
        // Tells the folder scan which picture kinds the chosen inspector can convert.
        folderSettings.convertible = pictures.convertible();
        ShowPlan plan =
            options.manifest ? ReadManifest(*options.manifest) : ScanFolder(*options.folder, folderSettings);
        for (const auto& notice : plan.notices) err << notice << '\n';
        std::vector<NamedItem> items;
        // Each item is labelled by its member file's key, for the warning text.
        for (const auto& item : plan.items) items.push_back({item.record, item.file.key});
        if (auto warning = ModernVideoWarning(items)) err << "warning: " << *warning << '\n';
        std::filesystem::path runtime = ResolveRuntime(options.runtime, options.executable);
        if (!pictures.limitation().empty()) err << "note: " << pictures.limitation() << '\n';
        ScratchFolder scratch;
        // When quiet, progress lines go nowhere, but problems still reach err. keepGoing lets
        // unreadable pictures be dropped instead of failing the build.
        CheckShowPictures(plan, pictures, scratch, {options.keepGoing, options.quiet ? nullptr : &err, &err});
        PayloadContent content = BuildContent(plan, options.quiet ? nullptr : &err);
        WriteScreenSaver(runtime, content, options.output);
        std::error_code error;
        // A size that cannot be read is shown as 0, so a build already written still reports
        // success.
        auto size = std::filesystem::file_size(options.output, error);
        // Uses the singular only for exactly one: "1 item", "0 items", "2 items".
        auto count = [](size_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        out << "Wrote " << options.output.string() << " (" << FormatSize(error ? 0 : size)
            << "): " << count(plan.items.size(), "item", "items") << ", " << count(plan.masks.size(), "mask", "masks")
            << ", " << count(plan.enterSounds.size(), "enter sound", "enter sounds") << ", "
            << count(plan.melodies.size(), "melody", "melodies") << "\n";
        return kExitOk;
    } catch (const InputError& error) {
        // An InputError can carry several messages; each is printed on its own line.
        for (const auto& message : error.messages()) err << "error: " << message << '\n';
        return kExitBadInput;
    } catch (const std::length_error& error) {
        err << "error: " << error.what() << '\n';
        return kExitBadInput;
    } catch (const std::exception& error) {
        err << "error: " << error.what() << '\n';
        return kExitFailure;
    }
}

namespace {

// Runs a command that reads a runtime file, turning its errors into the
// exit codes and messages every reading command gives.
template <typename Command>
int WithPayloadErrors(const std::filesystem::path& scr, std::ostream& err, Command command) {
    try {
        // The command's own exit code passes through unchanged.
        return command();
    } catch (const PayloadError& error) {
        err << "error: " << scr.string() << " carries no readable payload: " << error.what() << '\n';
        return kExitBadInput;
    } catch (const std::exception& error) {
        err << "error: " << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace

int RunInspect(const std::filesystem::path& scr, bool json, std::ostream& out, std::ostream& err) {
    return WithPayloadErrors(scr, err, [&] {
        Payload payload = ReadPayload(scr);
        std::vector<NamedItem> items;
        for (size_t i = 0; i < payload.items.size(); ++i)
            items.push_back({payload.items[i], "item " + std::to_string(i) + " (" + payload.items[i].Ext + ")"});
        // On the error stream, so that the text and JSON forms stay the dump alone.
        if (auto warning = ModernVideoWarning(items)) err << "warning: " << *warning << '\n';
        if (json)
            PrintPayloadJson(payload, out);
        else
            PrintPayloadText(payload, out);
        return kExitOk;
    });
}

int RunExtract(const std::filesystem::path& scr, const std::filesystem::path& folder, std::ostream& out,
               std::ostream& err) {
    return WithPayloadErrors(scr, err, [&] {
        ExtractSummary summary = ExtractAll(scr, folder, out);
        out << summary.written << " files written to " << folder.string();
        if (summary.failed > 0) out << ", " << summary.failed << " members skipped";
        out << '\n';
        // Any skipped member makes the exit code bad input, even though the other files stay
        // written.
        if (summary.failed > 0) {
            err << "error: " << summary.failed << " members could not be extracted (see above)\n";
            return kExitBadInput;
        }
        return kExitOk;
    });
}

}  // namespace kestrel::pack
