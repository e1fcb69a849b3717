// ScreenSaverComponent and the main window's modes, in-process under Wine: the
// screen-saver command swallowed only while hooked, the password check's
// registry rules against a checker that refuses, and the /p embedding with
// the preview picture's pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/memory_registry.h"
#include "gfx/bitmap32.h"
#include "gfx/bmp_writer.h"
#include "payload/writer.h"
#include "support/test_files.h"
#include "win32/host/main_window.h"
#include "win32/host/screen_saver_component.h"
#include "win32/platform/win_temp_folder_host.h"

namespace kestrel::win32 {
namespace {

using kestrel::testing::FakeFiles;
using kestrel::testing::MemoryRegistry;
using kestrel::testing::TempDir;

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A plain window that counts the system commands that reach it.
class CountingWindow {
public:
    CountingWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        windowClass.lpszClassName = L"KestrelCountingWindow";
        RegisterClassExW(&windowClass);
        window = CreateWindowExW(0, L"KestrelCountingWindow", L"counting", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        sysCommands = 0;
    }
    ~CountingWindow() { DestroyWindow(window); }

    HWND window;
    static inline int sysCommands = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SYSCOMMAND) {
            ++sysCommands;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

struct ScreenSaverFixture : ::testing::Test {
    TempDir dir;
    FakeFiles files{dir.path()};
    MemoryRegistry registry;
    FormWindowState state = FormWindowState::Normal;
    CountingWindow form;

    std::unique_ptr<ScreenSaverComponent> make(const std::vector<std::string>& args, HWND configPanel = nullptr) {
        arguments = args;
        return std::make_unique<ScreenSaverComponent>(
            ScreenSaverContext{form.window, nullptr, state, configPanel, arguments, registry, files});
    }
    std::vector<std::string> arguments;
};

TEST_F(ScreenSaverFixture, MainSaverSwallowsOnlyTheExactScreenSaveCommandWhileItLives) {
    auto saver = make({"/s"});
    std::vector<std::string> events;
    saver->onMainSaverActive = [&] { events.push_back("main saver"); };
    saver->onConfigBoxActive = [&] { events.push_back("configuration"); };
    saver->dispatchCommandLine();
    EXPECT_EQ(events, (std::vector<std::string>{"main saver"}));
    EXPECT_EQ(state, FormWindowState::Maximized);
    EXPECT_TRUE(GetWindowLongPtrW(form.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrW(form.window, GWL_STYLE) & WS_CAPTION);

    EXPECT_EQ(SendMessageW(form.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(CountingWindow::sysCommands, 0);
    SendMessageW(form.window, WM_SYSCOMMAND, SC_SCREENSAVE | 1, 0);
    SendMessageW(form.window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    EXPECT_EQ(CountingWindow::sysCommands, 2);

    saver.reset();
    SendMessageW(form.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_EQ(CountingWindow::sysCommands, 3) << "the hook stays after the component is gone";
}

// The configuration mode shows the form's panel, hidden until then, in a
// form with a dialog's caption, and tells the owner once; no other window
// (no message box) stands in its way.
TEST_F(ScreenSaverFixture, ConfigurationShowsThePanelInADialogForm) {
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, form.window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(panel, nullptr);
    state = FormWindowState::Maximized;
    for (const char* argument : {"/c", "/c:1234", ""}) {
        SCOPED_TRACE(argument);
        auto saver = make(*argument ? std::vector<std::string>{argument} : std::vector<std::string>{}, panel);
        EXPECT_FALSE(GetWindowLongPtrW(panel, GWL_STYLE) & WS_VISIBLE) << "hidden until the mode shows it";
        int told = 0;
        saver->onConfigBoxActive = [&] { ++told; };
        saver->dispatchCommandLine();
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(GetWindowLongPtrW(panel, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(state, FormWindowState::Normal);
        EXPECT_TRUE(GetWindowLongPtrW(form.window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        EXPECT_FALSE(GetWindowLongPtrW(form.window, GWL_STYLE) & WS_THICKFRAME) << "a fixed size";
    }
}

// Another procedure placed over the hook (as a library may subclass the
// form) keeps calling the hook's after it is undone: the form's own
// procedure must still get every message.
TEST_F(ScreenSaverFixture, UnhookedUnderAnotherProcedureTheFormStillGetsItsMessages) {
    static WNDPROC below = nullptr;
    static int seenAbove = 0;
    seenAbove = 0;
    auto saver = make({"/s"});
    saver->dispatchCommandLine();
    below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        form.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_SYSCOMMAND) ++seenAbove;
            return CallWindowProcW(below, w, m, wp, lp);
        })));

    SendMessageW(form.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_EQ(CountingWindow::sysCommands, 0) << "refused while hooked";
    saver.reset();
    SendMessageW(form.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    SendMessageW(form.window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    EXPECT_EQ(seenAbove, 3);
    EXPECT_EQ(CountingWindow::sysCommands, 2) << "the form's procedure was cut off";
}

// The stand-in password checker, built next to this program: it refuses
// every password and counts its questions.
std::filesystem::path PasswordStubPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path() / "kestrel_password_stub.dll";
}

TEST_F(ScreenSaverFixture, VerifyPasswordLetsTheShowEndUnlessAPasswordIsSetAndRefused) {
    const std::string key = "\\Control Panel\\Desktop";
    // The system folder's checker refuses: only where a password is set and
    // the show is a screen saver is it asked, and then the show goes on.
    std::filesystem::create_directories(files.system);
    const std::filesystem::path checker = files.system / "PASSWORD.CPL";
    ASSERT_TRUE(std::filesystem::copy_file(PasswordStubPath(), checker));
    // Kept loaded here, so that its count of questions lasts between cases.
    const HMODULE pinned = LoadLibraryW(checker.wstring().c_str());
    ASSERT_NE(pinned, nullptr);
    using CallsProc = LONG (*)();
    const auto calls =
        reinterpret_cast<CallsProc>(reinterpret_cast<void (*)()>(GetProcAddress(pinned, "StubVerifyCalls")));
    ASSERT_NE(calls, nullptr);

    const struct {
        const char* what;
        std::vector<std::string> args;
        std::optional<MemoryRegistry::Value> value;
        bool checkerPresent;
        bool ends;
    } cases[] = {
        {"no value", {"/s"}, std::nullopt, true, true},
        {"zero", {"/s"}, int32_t{0}, true, true},
        {"a text", {"/s"}, std::string("1"), true, true},
        {"set, refused", {"/s"}, int32_t{1}, true, false},
        {"presentation", {}, int32_t{1}, true, true},
        {"configuration", {"/c"}, int32_t{1}, true, true},
        // A set password that cannot be checked is no reason to keep the
        // show running.
        {"set, no checker", {"/s"}, int32_t{1}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry = MemoryRegistry();
        if (c.value) registry.set(key, "ScreenSaveUsePassword", *c.value);
        const std::filesystem::path system = files.system;
        if (!c.checkerPresent) files.system = dir.path() / "no checker here";
        auto saver = make(c.args);
        const LONG before = calls();
        EXPECT_EQ(saver->verifyPassword(), c.ends);
        EXPECT_EQ(calls() - before, !c.ends ? 1 : 0) << "the checker is asked only when a password is set";
        files.system = system;
    }
    FreeLibrary(pinned);
}

// A runtime-like file: some bytes, then a payload carrying `preview`.
std::filesystem::path WriteShow(const TempDir& dir, const std::vector<uint8_t>& preview, bool withFlash) {
    PayloadContent content;
    content.strings.SaverName = "Preview Test";
    content.previewPicture = preview;
    // A Flash section in front moves the picture; it must still be found.
    if (withFlash) content.flashControl = std::vector<uint8_t>(333, 0x5A);
    std::vector<uint8_t> file(1000, 0x90);
    const std::vector<uint8_t> payload = BuildPayload(content);
    file.insert(file.end(), payload.begin(), payload.end());
    const std::filesystem::path path = dir / "show.scr";
    kestrel::testing::WriteFile(path, file);
    return path;
}

// The host window the preview is embedded into, in this process so its
// pixels can be read.
struct PreviewFixture : ::testing::Test {
    TempDir dir;
    FakeFiles files{dir.path()};
    MemoryRegistry registry;
    WinTempFolderHost tempHost;
    MessageLoop loop;
    CountingWindow host;
    std::vector<std::string> arguments;

    std::unique_ptr<MainWindow> start(std::vector<std::string> args) {
        arguments = std::move(args);
        auto main = std::make_unique<MainWindow>(MainWindowContext{
            nullptr, arguments, DecideRunMode(files.ownPath(), arguments), files, registry, tempHost, loop});
        main->start();
        return main;
    }
    std::string handleText() const {
        return std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(host.window)));
    }
};

TEST_F(PreviewFixture, EmbedsIntoTheGivenWindowAndStretchesThePicture) {
    for (const bool withFlash : {false, true}) {
        Bitmap32 picture(2, 1);
        picture.at(0, 0) = MakePixel(255, 0, 0);
        picture.at(1, 0) = MakePixel(0, 0, 255);
        files.own = WriteShow(dir, EncodeBmp(picture), withFlash);
        ShowWindow(host.window, SW_SHOW);
        auto main = start({"/p", handleText()});
        HWND preview = main->window();
        EXPECT_TRUE(main->flags().previewActive);
        EXPECT_TRUE(main->flags().mainSaverActive);
        EXPECT_EQ(GetParent(preview), host.window);
        const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | WS_DISABLED), WS_CHILD | WS_DISABLED);
        RECT rect{};
        GetWindowRect(preview, &rect);
        MapWindowPoints(HWND_DESKTOP, host.window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right - rect.left, 152);
        EXPECT_EQ(rect.bottom - rect.top, 112);
        // The extracted picture is gone once read.
        EXPECT_FALSE(std::filesystem::exists(GetTempFolder(tempHost) / kPreviewFileName));

        main->showWindow();
        Pump();
        HDC dc = GetDC(preview);
        const COLORREF left = GetPixel(dc, 10, 56);
        const COLORREF right = GetPixel(dc, 141, 56);
        ReleaseDC(preview, dc);
        EXPECT_GT(GetRValue(left), 200) << withFlash;
        EXPECT_LT(GetBValue(left), 60) << withFlash;
        EXPECT_GT(GetBValue(right), 200) << withFlash;
        EXPECT_LT(GetRValue(right), 60) << withFlash;
    }
}

TEST_F(PreviewFixture, WithoutAPictureThePreviewIsBlack) {
    files.own = WriteShow(dir, {}, false);
    ShowWindow(host.window, SW_SHOW);
    auto main = start({"/p", handleText()});
    main->showWindow();
    Pump();
    HDC dc = GetDC(main->window());
    EXPECT_EQ(GetPixel(dc, 76, 56) & 0xFFFFFF, 0u);
    ReleaseDC(main->window(), dc);
}

TEST_F(PreviewFixture, WithoutAWindowHandleThePreviewIsNotEmbedded) {
    files.own = WriteShow(dir, {}, false);
    for (const auto& args : {std::vector<std::string>{"/p"}, std::vector<std::string>{"/p", "window"},
                             std::vector<std::string>{"/p", "0"}, std::vector<std::string>{"/p", "12345"}}) {
        auto main = start(args);
        EXPECT_TRUE(main->flags().previewActive);
        EXPECT_TRUE(main->flags().mainSaverActive);
        EXPECT_EQ(GetParent(main->window()), nullptr);
        EXPECT_FALSE(GetWindowLongPtrW(main->window(), GWL_STYLE) & WS_CHILD);
        RECT rect{};
        GetWindowRect(main->window(), &rect);
        EXPECT_NE(rect.right - rect.left, 152);
    }
}

}  // namespace
}  // namespace kestrel::win32
