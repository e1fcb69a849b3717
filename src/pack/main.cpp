// kestrel-pack: builds, inspects and unpacks Kestrel screen savers.

#include <CLI/CLI.hpp>

#include <iostream>

#include "commands.h"
#include "exe_path.h"

int main(int argc, char** argv) {
    using namespace kestrel::pack;
    CLI::App app{"kestrel-pack: builds Kestrel screen savers (.scr) and looks inside them"};
    app.require_subcommand(1);

    BuildOptions build;
    std::string manifest, folder, runtime, output;
    auto* buildCommand = app.add_subcommand("build", "Build a screen saver from a manifest or a folder of media");
    buildCommand->add_option("manifest", manifest, "The show's manifest (TOML); see docs/manifest.md");
    buildCommand->add_option("--folder", folder, "Make a show of every picture, video, Flash movie and sound in DIR")
        ->type_name("DIR");
    buildCommand->add_option("-o,--output", output, "The screen saver to write")->required()->type_name("NAME.scr");
    buildCommand
        ->add_option("--runtime", runtime,
                     "The runtime to append the payload to (default: kestrel.scr beside kestrel-pack)")
        ->type_name("PATH");
    buildCommand->add_flag("-q,--quiet", build.quiet, "No progress lines");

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

    CLI11_PARSE(app, argc, argv);

    if (*buildCommand) {
        if (!manifest.empty()) build.manifest = manifest;
        if (!folder.empty()) build.folder = folder;
        if (!runtime.empty()) build.runtime = runtime;
        build.output = output;
        build.executable = CurrentExecutablePath();
        return RunBuild(build, std::cout, std::cerr);
    }
    if (*inspectCommand) return RunInspect(inspectFile, json, std::cout, std::cerr);
    return RunExtract(extractFile, extractFolder, std::cout, std::cerr);
}
