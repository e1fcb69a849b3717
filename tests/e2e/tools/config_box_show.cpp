// config_box_show: shows the configuration box of a screen saver file, as
// the runtime does for /c, and saves its settings when it closes.
//
//   config_box_show FILE
//
// Reads FILE's payload header and strings, merges the current user's stored
// settings, loads the interface texts and shows the box until it is closed.
// Prints "saved" or "not saved" on exit. Exit codes: 0 saved, 1 the payload
// cannot be read or the settings were not written, 2 usage.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "payload/reader.h"
#include "show/settings.h"
#include "show/text_table.h"
#include "win32/config_box.h"
#include "win32/registry_store.h"

int wmain(int argc, wchar_t** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::wstring first = argc > 1 ? argv[1] : L"";
    if (argc != 2 || first == L"--help" || first == L"-h") {
        std::fputs(
            "usage: config_box_show FILE\n"
            "Shows the configuration box of the screen saver FILE and saves its\n"
            "settings for the current user when the box is closed.\n",
            stdout);
        return argc == 2 ? 0 : 2;
    }
    try {
        const std::filesystem::path path(first);
        kestrel::PayloadFile file(path);
        kestrel::PayloadHeader header = file.header();
        kestrel::PayloadStrings strings = file.readStrings();
        kestrel::win32::RegistryStore store;
        kestrel::SettingsExtras extras = kestrel::ReadSettings(store, header, strings);
        kestrel::TextTable texts;
        texts.LoadTextTable(strings.TextTable, kestrel::kTextTableSection);
        const bool saved = kestrel::win32::ShowConfigurationBox({path, header, strings, extras, texts, store, {}, {}});
        std::puts(saved ? "saved" : "not saved");
        return saved ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "config_box_show: %s\n", error.what());
        return 1;
    }
}
