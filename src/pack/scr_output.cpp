/*
 * Builds a screen saver by copying a runtime executable and appending payload content to it, and
 * finds which runtime to use. WriteScreenSaver checks its inputs first, then writes the runtime's
 * bytes and the payload into a randomly named temporary file beside the output. That file is
 * renamed over the output only after all writing succeeded. TemporaryFile removes it on every
 * earlier exit, whether a return or an exception.
 */
#include "scr_output.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "payload/reader.h"
#include "show_plan.h"

namespace kestrel::pack {
namespace fs = std::filesystem;

namespace {

// Uses the error_code overloads, so a failing check yields false instead of throwing; two paths
// count as the same only when both exist.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

// Tries up to 100 names such as "saver.scr.tmp48392", formed from the target's full name plus a
// number below 1000000, so the file lies in the output's folder and the later rename stays inside
// it.
fs::path TemporaryNameBeside(const fs::path& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(random() % 1000000);
        std::error_code error;
        if (!fs::exists(candidate, error)) return candidate;
    }
    throw std::runtime_error("cannot find a free temporary name beside " + target.string());
}

// Removes the temporary file unless the build got as far as renaming it.
class TemporaryFile {
public:
    // Owns the path alone; copying is deleted so that no two objects could both remove the same
    // file.
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    // Removal errors are ignored, because a destructor may run during unwinding and must not
    // throw.
    ~TemporaryFile() {
        if (!committed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    // Called only after the rename, so from then on the destructor leaves the file, now the
    // output, alone.
    void commit() { committed_ = true; }

private:
    fs::path path_;
    bool committed_ = false;
};

}  // namespace

// A path given with --runtime takes precedence and must be a regular file. Otherwise only the
// folder of the running executable is searched, for kRuntimeFileName.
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
    // Renaming the finished file onto the output would replace the runtime itself with the built
    // screen saver.
    if (SameFile(runtime, output))
        throw InputError("-o: " + output.string() + " is the runtime itself; choose another output file");
    // A runtime that already carries a trailer would end up holding two payloads.
    if (ReadPayloadTrailer(runtime))
        throw InputError("--runtime: " + runtime.string() +
                         " already carries a payload; give the plain runtime, not a built screen saver");
    std::error_code error;
    if (fs::is_directory(output, error)) throw InputError("-o: " + output.string() + " is a folder");

    // Both a zero size and a failed size query refuse the runtime.
    if (fs::file_size(runtime, error) == 0 || error)
        throw InputError("--runtime: " + runtime.string() + " is empty or cannot be read");
    std::ifstream in(runtime, std::ios::binary);
    if (!in) throw InputError("--runtime: cannot open " + runtime.string());

    // A bare name such as "saver.scr" has an empty parent, so the current folder is checked and
    // used.
    fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    if (!fs::is_directory(folder, error)) throw InputError("-o: the folder " + folder.string() + " does not exist");

    // Created before any writing, so every throw below removes the partial file.
    TemporaryFile temporary(TemporaryNameBeside(output));
    {
        std::ofstream out(temporary.path(), std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot create " + temporary.path().string());
        // Copies the whole runtime stream; a read that stops short of the runtime's end is caught
        // by the test on the next line.
        out << in.rdbuf();
        if (!in.eof() && in.fail()) throw std::runtime_error("cannot read the runtime " + runtime.string());
        WritePayload(content, out);
        // Closing flushes the buffer, so write failures that only show at flush are caught by the
        // check after it.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary.path().string() + " (disk full?)");
    }
    // Replaces an existing output file.
    fs::rename(temporary.path(), output, error);
    if (error) throw std::runtime_error("cannot replace " + output.string() + ": " + error.message());
    temporary.commit();
}

}  // namespace kestrel::pack
