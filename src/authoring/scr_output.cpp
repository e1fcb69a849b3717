/*
 * Finds the runtime to pack and writes a screen saver from it. ResolveRuntime picks the runtime
 * file. WriteScreenSaver then runs every check on the author's runtime and target, and only after
 * that creates a FileReplacement. Into it goes the runtime's bytes followed by the payload, and it
 * is committed only once both are written.
 */
#include "scr_output.h"

#include <fstream>
#include <stdexcept>

#include "file_replacement.h"
#include "payload/reader.h"
#include "show_plan.h"

namespace kestrel::authoring {
namespace fs = std::filesystem;

namespace {

// Both paths must exist before fs::equivalent is asked, and any error reads as false, so an output
// that does not exist yet never counts as the runtime.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

}  // namespace

fs::path ResolveRuntime(const std::optional<fs::path>& given, const std::optional<fs::path>& executable) {
    std::error_code error;
    if (given) {
        if (!fs::is_regular_file(*given, error)) throw InputError("--runtime: no such file: " + given->string());
        return *given;
    }
    if (executable) {
        fs::path beside = executable->parent_path() / kRuntimeFileName;
        if (fs::is_regular_file(beside, error)) return beside;
    }
    throw InputError(std::string("no runtime found: put ") + kRuntimeFileName +
                     " beside kestrel-pack, or give its path with --runtime PATH");
}

void WriteScreenSaver(const fs::path& runtime, const PayloadContent& content, const fs::path& output) {
    if (SameFile(runtime, output))
        throw InputError("-o: " + output.string() + " is the runtime itself; choose another output file");
    // A built screen saver given as the runtime would end up with a second payload after its own,
    // so only a runtime with no trailer is accepted.
    if (ReadPayloadTrailer(runtime))
        throw InputError("--runtime: " + runtime.string() +
                         " already carries a payload; give the plain runtime, not a built screen saver");
    std::error_code error;
    if (fs::is_directory(output, error)) throw InputError("-o: " + output.string() + " is a folder");

    if (fs::file_size(runtime, error) == 0 || error)
        throw InputError("--runtime: " + runtime.string() + " is empty or cannot be read");
    std::ifstream in(runtime, std::ios::binary);
    if (!in) throw InputError("--runtime: cannot open " + runtime.string());

    // A bare file name such as "show.scr" has an empty parent path; "." stands for the working
    // folder so the folder check below has something to test.
    fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    if (!fs::is_directory(folder, error)) throw InputError("-o: the folder " + folder.string() + " does not exist");

    FileReplacement replacement(output);
    replacement.stream() << in.rdbuf();
    // Reaching the end of the runtime sets eof, which is the normal finish of the copy; a failure
    // without eof means the read stopped before the end.
    if (!in.eof() && in.fail()) throw std::runtime_error("cannot read the runtime " + runtime.string());
    WritePayload(content, replacement.stream());
    replacement.commit();
}

}  // namespace kestrel::authoring
