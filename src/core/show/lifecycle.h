#pragma once
// Pieces of the show's life that need no window: the browser command line
// that opens the exit link, and what the configuration start changes on the
// box's playlist controls.

#include <string>
#include <string_view>

#include "payload/format.h"
#include "platform/files.h"
#include "platform/key_value_store.h"
#include "platform/shell.h"

namespace kestrel {

// Where the Program Files folder is found, under the local-machine root.
inline constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline constexpr std::string_view kProgramFilesValue = "ProgramFilesDir";
inline constexpr std::string_view kInternetExplorerPath = "Internet Explorer\\iexplore.exe";

// `link` as exactly one argument of a Windows command line: in double
// quotes, with the characters that could end the argument early or start a
// new command line (double quotes, control characters such as CR and LF)
// percent-encoded as a web address has them, and backslashes before the
// closing quote doubled so that they cannot escape it.
std::string QuoteLinkArgument(std::string_view link);

// The command line: the browser in double quotes, a blank, the link.
std::string ExitLinkCommandLine(std::string_view browser, std::string_view link);

struct ExitLinkServices {
    Shell& shell;
    KeyValueStore& localMachine;
    Files& files;
    int windowsGeneration;  // WindowsGeneration() of the running system
};

// Opens the author's exit link after the show. Before Windows 2000 the
// shell's default action takes it; from Windows 2000 on, Internet Explorer
// from the Program Files folder (or the Windows folder's explorer.exe when
// it is missing) is started with the link and waited for until it ends.
// Nothing for an empty link, or one that is not a web or mail address
// (http, https, mailto). Never throws.
void OpenExitLink(std::string_view link, ExitLinkServices& services);

// The configuration start's changes to the box's playlist controls.
struct ConfigBoxAdjustments {
    // Hide rbPlayMyOwn, rbPlayBuiltIn and btnPlaylistEditor.
    bool hideOwnPlaylistChoice = false;
    // Hide cbShuffle and cbPlayOneRandom.
    bool hideShuffleAndOneRandom = false;
    // Check rbPlayMyOwn and disable rbPlayBuiltIn: there is no built-in music.
    bool forceOwnPlaylist = false;
    // gbPlaylist's new height; 0 leaves it as designed.
    int playlistGroupHeight = 0;
};
ConfigBoxAdjustments ConfigurationStartAdjustments(const PayloadHeader& header);

}  // namespace kestrel
