// kestrel-pack: builds, inspects and unpacks Kestrel screen savers.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "commands.h"
#include "exe_path.h"

#ifndef _WIN32
#include "native_picture_inspector.h"
#endif

namespace {

// The settings a folder show takes from the command line.
void AddFolderSettings(CLI::App& command, kestrel::authoring::FolderSettings& settings) {
    const char* group = "Folder show settings (with --folder)";
    // Each text setting is stored through a callback, so a setting not given stays unset instead
    // of holding an empty string. The captured reference points into the caller's settings, which
    // must outlive parsing.
    auto text = [&](const char* name, std::optional<std::string>& value, const char* help, const char* type) {
        command
            .add_option_function<std::string>(
                name, [&value](const std::string& v) { value = v; }, help)
            ->type_name(type)
            ->group(group);
    };
    text("--seconds", settings.seconds, "Seconds each picture stays (1 to 86400; default 5)", "N");
    text("--order", settings.order, "Order of the items: sequential (default), random or shuffle", "ORDER");
    text("--fit", settings.fit,
         "Picture sizing: fit (default), stretch, original, original_random, shrink or shrink_random", "MODE");
    text("--effects", settings.effects,
         "Transition effects: all (default), none, or numbers and names separated by commas "
         "(e.g. \"Crossfade,23\")",
         "LIST");
    text("--speed", settings.speed, "Transition speed, 1 (smooth) to 10 (fast); default 5", "N");
    // presentation is a plain bool flag, not an optional like the others.
    command.add_flag("--presentation", settings.presentation, "Let a copy renamed .exe run as a presentation")
        ->group(group);
    text("--name", settings.name, "The show's name (default: the folder's name)", "NAME");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrel::pack;
    CLI::App app{"kestrel-pack: builds Kestrel screen savers (.scr) and looks inside them"};
    // Exactly one subcommand is required, so when neither build nor inspect was given, extract
    // was.
    app.require_subcommand(1);

    BuildOptions build;
    std::string manifest, folder, runtime, output;
    auto* buildCommand = app.add_subcommand("build", "Build a screen saver from a manifest or a folder of media");
    // A positional argument that may be left out; it stays an empty string when not given.
    buildCommand->add_option("manifest", manifest, "The show's manifest (TOML); see docs/manifest.md");
    buildCommand
        ->add_option("--folder", folder,
                     "Make a show of every picture, video, Flash movie and sound in DIR (WebP, HEIC and AVIF "
                     "pictures are converted); every file left out is listed")
        ->type_name("DIR");
    buildCommand->add_option("-o,--output", output, "The screen saver to write")->required()->type_name("NAME.scr");
    buildCommand
        ->add_option("--runtime", runtime,
                     "The runtime to append the payload to (default: kestrel.scr beside kestrel-pack)")
        ->type_name("PATH");
    buildCommand->add_flag("-q,--quiet", build.quiet, "No progress lines");
    buildCommand->add_flag("--keep-going", build.keepGoing,
                           "Leave out pictures the show could not read, with a warning, and pack the rest");
    AddFolderSettings(*buildCommand, build.folderSettings);

    std::string inspectFile;
    bool json = false;
    auto* inspectCommand = app.add_subcommand("inspect", "Show every setting, string and record of a screen saver");
    inspectCommand->add_option("file", inspectFile, "The screen saver")->required()->type_name("FILE.scr");
    inspectCommand->add_flag("--json", json, "Print JSON instead of text");

    std::string extractFile, extractFolder;
    auto* extractCommand = app.add_subcommand("extract", "Write every member of a screen saver into a folder");
    extractCommand->add_option("file", extractFile, "The screen saver")->required()->type_name("FILE.scr");
    extractCommand->add_option("dir", extractFolder, "The folder to write to (created when missing)")
        ->required()
        ->type_name("DIR");

    // Returns from main with CLI11's exit code on bad arguments or on --help.
    CLI11_PARSE(app, argc, argv);

    if (*buildCommand) {
        // Only non-empty strings set the optionals, so an empty argument counts as not given. With
        // no manifest and no folder, RunBuild rejects the command.
        if (!manifest.empty()) build.manifest = manifest;
        if (!folder.empty()) build.folder = folder;
        if (!runtime.empty()) build.runtime = runtime;
        build.output = output;
        // RunBuild uses this to find the runtime beside the program when --runtime is not given.
        build.executable = CurrentExecutablePath();
#ifndef _WIN32
        // Declared in this block so it outlives the RunBuild call that uses it. On Windows,
        // pictures stays null and RunBuild checks picture headers only.
        NativePictureInspector pictures;
        build.pictures = &pictures;
#endif
        return RunBuild(build, std::cout, std::cerr);
    }
    if (*inspectCommand) return RunInspect(inspectFile, json, std::cout, std::cerr);
    // Only extract reaches this line, because exactly one subcommand is required.
    return RunExtract(extractFile, extractFolder, std::cout, std::cerr);
}
