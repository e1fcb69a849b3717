#include "show/lifecycle.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "show/about_texts.h"

namespace kestrel {

std::string QuoteLinkArgument(std::string_view link) {
    std::string quoted = "\"";
    for (char ch : link) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || byte < 0x20 || byte == 0x7F) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            quoted += escaped;
        } else {
            quoted += ch;
        }
    }
    // Backslashes right before the closing quote would escape it.
    size_t trailing = 0;
    for (auto it = link.rbegin(); it != link.rend() && *it == '\\'; ++it) ++trailing;
    quoted.append(trailing, '\\');
    quoted += '"';
    return quoted;
}

std::string ExitLinkCommandLine(std::string_view browser, std::string_view link) {
    return "\"" + std::string(browser) + "\" " + QuoteLinkArgument(link);
}

namespace {

std::string Browser(ExitLinkServices& services) {
    std::string folder;
    try {
        if (std::unique_ptr<StoreKey> key = services.localMachine.openKey(kCurrentVersionKey)) {
            if (key->valueExists(kProgramFilesValue)) folder = key->readText(kProgramFilesValue);
        }
    } catch (const std::exception&) {
        folder.clear();
    }
    if (!folder.empty()) {
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
        std::string iexplore = folder + std::string(kInternetExplorerPath);
        if (services.files.exists(iexplore)) return iexplore;
    }
    // By full path: a bare "explorer" would be looked for in the program's
    // own folder first.
    return (services.files.windowsFolder() / "explorer.exe").string();
}

}  // namespace

void OpenExitLink(std::string_view link, ExitLinkServices& services) {
    // Only a web or mail address: the shell's default action, or a browser
    // given a file name, could otherwise start a program from the payload.
    const std::optional<std::string> address = OpenableAddress(link);
    if (!address) return;
    if (services.windowsGeneration < 5) {
        services.shell.openDefault(*address, ShowState::Normal);
        return;
    }
    services.shell.runAndWait(ExitLinkCommandLine(Browser(services), *address));
}

ConfigBoxAdjustments ConfigurationStartAdjustments(const PayloadHeader& header) {
    ConfigBoxAdjustments adjust;
    if (!header.AllowOwnPlaylist) {
        adjust.hideOwnPlaylistChoice = true;
        adjust.playlistGroupHeight = 95;
    }
    if (header.MelodyCount == 0) adjust.forceOwnPlaylist = true;
    if (header.MelodyCount == 1 && !header.AllowOwnPlaylist) {
        adjust.hideShuffleAndOneRandom = true;
        adjust.playlistGroupHeight = 111;
    }
    return adjust;
}

}  // namespace kestrel
