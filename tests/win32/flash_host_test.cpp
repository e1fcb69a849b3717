/*
 * Tests FlashHost, which embeds an ActiveX control in a panel window, using a test control library
 * loaded into this process and registered under the player's class id for each test. Before each
 * test the fixture initialises OLE, loads the library, resolves its registration and counter
 * exports, resets its counters and registers its class; teardown undoes this in reverse. The tests
 * cover the control's layout, playback through its automation members, right-button filtering,
 * failure when the class or its file is missing, and installing a control carried in a screen
 * saver's payload through CreateWithFlashRecovery. WinControlLibrary's export check and short
 * paths are tested as well.
 */
#include "win32/media/flash_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "payload/writer.h"
#include "pump_messages.h"
#include "show/flash_install.h"
#include "support/test_files.h"
#include "win32/platform/win_control_library.h"
#include "win32/platform/win_files.h"
#include "win32/platform/win_shell.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::TempDir;

// The class key under HKEY_CLASSES_ROOT, used to point the class at a file that does not exist.
constexpr wchar_t kClassKey[] = L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";

// The stand-in control's library, built next to this program.
fs::path StubPath() {
    // With a null module, GetModuleFileNameW gives this test program's own path; the library is
    // looked for in the same folder.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path() / "kestrel_flash_stub.dll";
}

// An export of `module` as the function type it has.
template <class Function>
Function Export(HMODULE module, const char* name) {
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The bytes are written unchanged; the test control reads a movie's length from this text.
void WriteText(const fs::path& file, const std::string& text) {
    kestrel::testing::WriteFile(file, std::vector<uint8_t>(text.begin(), text.end()));
}

// The stand-in control loaded into this process, with its class registered
// for the test (as the registration tool would) and removed afterwards.
class FlashHostTest : public ::testing::Test {
protected:
    using ServerFunction = HRESULT(STDAPICALLTYPE*)();

    // OLE comes first because creating the control needs it. The counters are reset so
    // right-button counts start from zero, and registration happens only once all four exports are
    // known to exist.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        stub = LoadLibraryW(StubPath().c_str());
        ASSERT_NE(stub, nullptr) << "cannot load " << StubPath().string();
        registerServer = Export<ServerFunction>(stub, "DllRegisterServer");
        unregisterServer = Export<ServerFunction>(stub, "DllUnregisterServer");
        rightButtonMessages = Export<long (*)()>(stub, "StubRightButtonMessages");
        auto reset = Export<void (*)()>(stub, "StubResetCounters");
        ASSERT_TRUE(registerServer && unregisterServer && rightButtonMessages && reset);
        reset();
        // Registration writes the library's own path under the class key, which is where
        // FlashHost's creation finds the control.
        ASSERT_EQ(registerServer(), S_OK);
    }
    // Each handle is checked because an ASSERT in SetUp can stop it part way. Unregistering must
    // precede FreeLibrary, since the function lives in the library being freed.
    void TearDown() override {
        if (unregisterServer) unregisterServer();
        if (stub) FreeLibrary(stub);
        OleUninitialize();
    }

    HMODULE stub = nullptr;
    ServerFunction registerServer = nullptr;
    ServerFunction unregisterServer = nullptr;
    long (*rightButtonMessages)() = nullptr;
    // Constructed with the fixture, before SetUp, so every test gets a fresh 320 × 240 panel and a
    // fresh temporary folder.
    PanelWindow window{320, 240};
    TempDir dir;
};

Rect ClientRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}

TEST_F(FlashHostTest, TheControlFillsThePanelAndItsMovieStopsByItself) {
    FlashHostFactory factory(window.panel());
    // The factory returns the FlashControl interface; the cast reaches FlashHost's window
    // accessors and would throw std::bad_cast if another type came back.
    std::unique_ptr<FlashControl> created = factory.createFlashControl();
    auto& host = dynamic_cast<FlashHost&>(*created);

    EXPECT_EQ(GetParent(host.siteWindow()), window.panel());
    EXPECT_EQ(host.bounds(), Rect::FromSize(320, 240));
    EXPECT_TRUE(host.visible());
    ASSERT_NE(host.controlWindow(), nullptr) << "the control has no window of its own";
    EXPECT_EQ(GetParent(host.controlWindow()), host.siteWindow());
    EXPECT_EQ(ClientRect(host.controlWindow()), Rect::FromSize(320, 240));

    const fs::path movie = dir / "movie.swf";
    // The test control reads "300" as 300 ms, so the movie ends well inside the 20-second wait.
    WriteText(movie, "300");
    host.setMovie(movie);
    EXPECT_EQ(host.movie(), movie);
    host.play();
    EXPECT_TRUE(host.isPlaying());
    EXPECT_TRUE(host.playing());
    // PumpUntil keeps messages flowing while it polls, so the windows stay responsive during the
    // wait.
    EXPECT_TRUE(PumpUntil([&] { return !host.isPlaying(); }, std::chrono::seconds(20)))
        << "the movie did not stop by itself";
    EXPECT_FALSE(host.playing());

    // Stop and the Playing property, as the end of an item uses them.
    host.play();
    ASSERT_TRUE(host.isPlaying());
    host.stop();
    EXPECT_FALSE(host.isPlaying());
    // Setting Playing to true starts the movie again only because it has a positive length.
    host.setPlaying(true);
    EXPECT_TRUE(host.isPlaying());
    host.setPlaying(false);
    EXPECT_FALSE(host.isPlaying());

    // "none" releases the movie.
    host.setMovie(fs::path(std::string(kNoMovie)));
    EXPECT_EQ(host.movie(), fs::path("none"));

    // The next item's control replaces this one: nothing of it stays in the panel.
    created.reset();
    EXPECT_EQ(GetWindow(window.panel(), GW_CHILD), nullptr);
    std::unique_ptr<FlashControl> next = factory.createFlashControl();
    EXPECT_EQ(next->bounds(), Rect::FromSize(320, 240));
}

TEST_F(FlashHostTest, MovedHiddenAndDisabledTheControlFollowsItsWindow) {
    FlashHost host(window.panel());
    // A 100 × 50 rectangle at (10, 20); the control learns its new size through SetObjectRects,
    // which moves its window.
    host.setBounds(Rect{10, 20, 110, 70});
    EXPECT_EQ(host.bounds(), (Rect{10, 20, 110, 70}));
    ASSERT_NE(host.controlWindow(), nullptr);
    EXPECT_EQ(ClientRect(host.controlWindow()), Rect::FromSize(100, 50)) << "the control was not told its new size";

    host.setVisible(false);
    EXPECT_FALSE(host.visible());
    // The control's window counts as hidden once the window that contains it is hidden.
    EXPECT_FALSE(IsWindowVisible(host.controlWindow()));
    host.setVisible(true);
    EXPECT_TRUE(host.visible());

    host.setEnabled(false);
    EXPECT_FALSE(host.enabled());
    host.setEnabled(true);
    EXPECT_TRUE(host.enabled());
}

TEST_F(FlashHostTest, TheRightButtonReachesTheControlOnlyWhenItsMenuIsOn) {
    struct Case {
        bool menu;
        long expected;
    };
    // Three messages are sent per case: button down, button up and context menu. With the menu on,
    // the control counts all 3; with it off, it counts none.
    for (const Case& c : {Case{false, 0}, Case{true, 3}}) {
        SCOPED_TRACE(c.menu ? "menu on" : "menu off");
        FlashHost host(window.panel());
        host.setMenu(c.menu);
        EXPECT_EQ(host.menu(), c.menu);
        ASSERT_NE(host.controlWindow(), nullptr);
        // Only the change during this case is compared, so counts from the earlier case do not
        // matter.
        const long before = rightButtonMessages();
        const LPARAM at = MAKELPARAM(10, 10);
        // The messages are sent straight to the control's window, so a count of 0 means the host
        // handled them before the control's window procedure ran.
        SendMessageW(host.controlWindow(), WM_RBUTTONDOWN, MK_RBUTTON, at);
        SendMessageW(host.controlWindow(), WM_RBUTTONUP, 0, at);
        SendMessageW(host.controlWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.controlWindow()), at);
        EXPECT_EQ(rightButtonMessages() - before, c.expected);
    }
}

TEST_F(FlashHostTest, AMissingClassOrControlFileIsClassNotRegistered) {
    struct Case {
        const char* name;
        bool registerMissingFile;
    };
    for (const Case& c : {Case{"class not registered", false}, Case{"control file missing", true}}) {
        SCOPED_TRACE(c.name);
        // The class registered in SetUp is removed first. The second case then writes only an
        // InprocServer32 entry naming missing.ocx, so the class is known but its file cannot be
        // loaded.
        ASSERT_EQ(unregisterServer(), S_OK);
        if (c.registerMissingFile) {
            const std::wstring server = std::wstring(kClassKey) + L"\\InprocServer32";
            const std::wstring missing = (dir / "missing.ocx").wstring();
            ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, server.c_str(), nullptr, REG_SZ, missing.c_str(),
                                      static_cast<DWORD>((missing.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        }
        // The host is built inside the expectation, so its constructor must throw before the
        // object exists.
        EXPECT_THROW(FlashHost host(window.panel()), FlashClassNotRegistered);
        // The failed attempt leaves no window behind in the panel.
        EXPECT_EQ(GetWindow(window.panel(), GW_CHILD), nullptr);
    }
}

// Runs programs for real; message boxes are recorded, not shown.
class RecordingShell final : public Shell {
public:
    // Reports that nothing was opened; the test never needs a document opened.
    bool openDefault(std::string_view, ShowState) override { return false; }
    // Each command line is recorded, then run through the real WinShell, so regsvr32 really
    // registers the installed copy.
    std::optional<unsigned long> runAndWait(std::string_view commandLine) override {
        ran.emplace_back(commandLine);
        return system.runAndWait(commandLine);
    }
    // Recording the text keeps a failure from blocking the test on a dialog and lets the test
    // print it.
    void messageBox(std::string_view text, std::string_view, MessageIcon) override { messages.emplace_back(text); }

    WinShell system;
    std::vector<std::string> ran;
    std::vector<std::string> messages;
};

TEST_F(FlashHostTest, ACarriedControlIsInstalledAndTheSecondCreationHasIt) {
    // A screen saver whose payload carries the control, on a machine
    // without it.
    ASSERT_EQ(unregisterServer(), S_OK);
    PayloadContent content;
    content.flashControl = kestrel::testing::ReadFile(StubPath());
    // The saver file is "MZ" followed by the payload that carries the library's bytes. The spaces
    // in its name test that the paths handed on are quoted.
    std::vector<uint8_t> saver = {'M', 'Z'};
    const std::vector<uint8_t> payload = BuildPayload(content);
    saver.insert(saver.end(), payload.begin(), payload.end());
    const fs::path saverFile = dir / "saver with spaces.scr";
    kestrel::testing::WriteFile(saverFile, saver);

    WinFiles files;
    WinControlLibrary library;
    RecordingShell shell;
    const FlashInstallContext context{files, shell, library, "Screen Saver"};
    // The installed copy in the system folder is compared byte for byte below and removed at the
    // end of the test.
    const fs::path installed = files.systemFolder() / "FLASH.OCX";

    std::unique_ptr<FlashHost> host;
    int attempts = 0;
    bool installedOk = false;
    // The first creation throws because the class was unregistered; installing then registers the
    // copy, and the second creation succeeds, so attempts must be 2.
    const bool created = CreateWithFlashRecovery(
        [&] {
            ++attempts;
            host = std::make_unique<FlashHost>(window.panel());
        },
        [&] { installedOk = InstallFlashControl(saverFile, true, context); }, shell);

    EXPECT_TRUE(created);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(installedOk);
    // The streamed message is evaluated only when the expectation fails, that is, when there is a
    // message to print.
    EXPECT_TRUE(shell.messages.empty()) << shell.messages.front();
    ASSERT_EQ(shell.ran.size(), 1u);
    // The command must name regsvr32.exe in quotes, then /s, then a quoted path.
    EXPECT_NE(shell.ran[0].find("regsvr32.exe\" /s \""), std::string::npos) << shell.ran[0];
    EXPECT_EQ(kestrel::testing::ReadFile(installed), content.flashControl);
    ASSERT_TRUE(host);
    const fs::path movie = dir / "movie.swf";
    // The text after "ms=" gives a length of 5000 ms, so the movie is still playing right after
    // Play.
    WriteText(movie, "FWS header, then ms=5000");
    host->setMovie(movie);
    host->play();
    EXPECT_TRUE(host->isPlaying());

    // Leave the machine as it was.
    host.reset();
    CoFreeUnusedLibraries();
    if (HMODULE copy = LoadLibraryW(installed.c_str())) {
        if (auto unregister = Export<ServerFunction>(copy, "DllUnregisterServer")) unregister();
        FreeLibrary(copy);
    }
    std::error_code ignored;
    fs::remove(installed, ignored);
}

TEST(ControlLibraryTest, OnlyALibraryThatRegistersItselfQualifies) {
    WinControlLibrary library;
    TempDir dir;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const fs::path notALibrary = dir / "notes.ocx";
    WriteText(notALibrary, "not a library");

    // Only the test library exports DllRegisterServer: kernel32.dll is a real library without it,
    // the text file is no library, and the missing file cannot be loaded.
    EXPECT_TRUE(library.exportsRegisterServer(StubPath()));
    EXPECT_FALSE(library.exportsRegisterServer(fs::path(system) / "kernel32.dll"));
    EXPECT_FALSE(library.exportsRegisterServer(notALibrary));
    EXPECT_FALSE(library.exportsRegisterServer(dir / "missing.ocx"));
}

TEST(ControlLibraryTest, TheShortPathNamesTheSameFileWithoutSpaces) {
    WinControlLibrary library;
    TempDir dir;
    fs::create_directory(dir / "a folder with a long name");
    const fs::path file = dir / "a folder with a long name" / "flash control.ocx";
    WriteText(file, "x");

    // The file must exist for it to have a short name; the folder and file names with spaces are
    // what the short form avoids.
    const std::string shortPath = library.shortPath(file);
    EXPECT_EQ(shortPath.find(' '), std::string::npos) << shortPath;
    EXPECT_TRUE(fs::equivalent(fs::path(shortPath), file)) << shortPath;

    // A file that is not there keeps its path.
    const fs::path missing = dir / "missing.ocx";
    // For a file that does not exist, the path comes back unchanged.
    EXPECT_EQ(library.shortPath(missing), missing.string());
}

}  // namespace
}  // namespace kestrel::win32
