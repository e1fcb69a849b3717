// Installing the Flash control a payload carries, and creating the main
// window again when the control's class was missing.

#include "show/flash_install.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_flash_control.h"
#include "fakes/fake_shell.h"
#include "payload/writer.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeControlLibrary;
using testing::FakeFiles;
using testing::FakeShell;
using testing::TempDir;

class FlashInstallTest : public ::testing::Test {
protected:
    // The install writes FLASH.OCX into the fake system folder, so the folder must exist first.
    FlashInstallTest() { fs::create_directories(files.system); }

    // The program file: runtime bytes, then a payload carrying `controlBytes`.
    void WriteProgram(const std::vector<uint8_t>& controlBytes) {
        PayloadContent content;
        content.flashControl = controlBytes;
        // A preview picture rides along, so the control is not the only thing in the payload.
        content.previewPicture = testing::PatternBytes(200, 5);
        std::vector<uint8_t> file = testing::PatternBytes(700, 2);
        std::vector<uint8_t> payload = BuildPayload(content);
        file.insert(file.end(), payload.begin(), payload.end());
        testing::WriteFile(files.own, file);
    }

    // Where a successful install leaves the control.
    fs::path installed() const { return files.system / "FLASH.OCX"; }
    // The install reads the program file through `context`, whose last field, "My Show", is the
    // caption of every message it shows.
    bool Install(bool showErrors = true) { return InstallFlashControl({}, showErrors, context); }

    TempDir dir;
    FakeFiles files{dir.path()};
    FakeShell shell;
    FakeControlLibrary library;
    FlashInstallContext context{files, shell, library, "My Show"};
    // 150000 bytes for the control.
    std::vector<uint8_t> control = testing::PatternBytes(150000, 7);
};

TEST_F(FlashInstallTest, WritesTheControlAndRegistersIt) {
    WriteProgram(control);
    EXPECT_TRUE(Install());
    EXPECT_EQ(testing::ReadFile(installed()), control);
    // The written file is probed once for self-registration before the tool is run.
    ASSERT_EQ(library.probed, std::vector<fs::path>{installed()});
    std::string tool = files.system.string() + "\\regsvr32.exe";
    // regsvr32 from the system folder runs silently with /s, with both the tool and the control
    // quoted.
    EXPECT_EQ(shell.ran, std::vector<std::string>{"\"" + tool + "\" /s \"" + installed().string() + "\""});
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(FlashInstallTest, TheShortPathIsQuotedSoASpaceStaysInside) {
    WriteProgram(control);
    // The library returns a short name that still contains a space; the command must use that name
    // and keep it inside quotes.
    library.shortNames[installed().string()] = "C:\\My Dir\\FLASH.OCX";
    Install();
    ASSERT_EQ(shell.ran.size(), 1u);
    EXPECT_TRUE(shell.ran[0].ends_with("regsvr32.exe\" /s \"C:\\My Dir\\FLASH.OCX\"")) << shell.ran[0];
    // RegisterCommandLine joins the folder and tool with a backslash and quotes both parts, even
    // when the folder itself has a space.
    EXPECT_EQ(RegisterCommandLine("C:\\WIN DOWS\\system32", "C:\\My Dir\\FLASH.OCX"),
              "\"C:\\WIN DOWS\\system32\\regsvr32.exe\" /s \"C:\\My Dir\\FLASH.OCX\"");
}

TEST_F(FlashInstallTest, RegistrationOutcomes) {
    struct Case {
        const char* name;
        bool registers;
        bool probeThrows;
        std::optional<unsigned long> exitCode;
        bool showErrors;
        bool result;
        size_t runs;
        std::vector<std::string> messages;
    };
    const std::string cannotStart =
        "Cannot start \"" + files.system.string() + "\\regsvr32.exe\" /s \"" + installed().string() + "\"";
    // A failing exit code gives false with no message. A tool that cannot start is reported with
    // its whole command line. A library that is not self-registering is never run. A probe that
    // throws gives kRegisterFailedMessage only when showErrors is set.
    const Case cases[] = {
        {"registered", true, false, 0, true, true, 1, {}},
        {"the tool fails", true, false, 5, true, false, 1, {}},
        {"the tool cannot start", true, false, std::nullopt, true, false, 1, {cannotStart}},
        {"not a self-registering library", false, false, 0, true, false, 0, {}},
        {"examining it fails", true, true, 0, true, false, 0, {std::string(kRegisterFailedMessage)}},
        {"examining it fails, quietly", true, true, 0, false, false, 0, {}},
    };
    WriteProgram(control);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh shell; the program file and the library fake are kept and
        // reconfigured.
        shell = FakeShell();
        library.registers = c.registers;
        library.throwOnProbe = c.probeThrows;
        shell.runExitCode = c.exitCode;
        EXPECT_EQ(Install(c.showErrors), c.result);
        EXPECT_EQ(shell.ran.size(), c.runs);
        std::vector<std::string> texts;
        for (const auto& m : shell.messages) {
            texts.push_back(m.text);
            // Every message is captioned with the show's name from the context.
            EXPECT_EQ(m.caption, "My Show");
        }
        EXPECT_EQ(texts, c.messages);
    }
    shell.runExitCode = std::nullopt;
    // RunAndWait gives -1 when the command cannot be started.
    EXPECT_EQ(RunAndWait(shell, "x", "t"), -1);
}

TEST_F(FlashInstallTest, RegisterFailureUsesAWarning) {
    WriteProgram(control);
    library.throwOnProbe = true;
    Install();
    ASSERT_EQ(shell.messages.size(), 1u);
    // The failed registration is shown as a warning.
    EXPECT_EQ(shell.messages[0].icon, MessageIcon::Warning);
}

TEST_F(FlashInstallTest, WithoutACarriedControlNothingIsWritten) {
    for (bool withPayload : {true, false}) {
        SCOPED_TRACE(withPayload);
        if (withPayload) {
            WriteProgram({});
        } else {
            // A program with 5000 bytes and no payload at all.
            testing::WriteFile(files.own, testing::PatternBytes(5000, 1));
        }
        library.registers = false;  // no such library to load
        EXPECT_FALSE(Install());
        EXPECT_FALSE(fs::exists(installed()));
        EXPECT_TRUE(shell.ran.empty());
    }
}

TEST_F(FlashInstallTest, AnUnreadableProgramOrALyingHeaderReachTheCaller) {
    // With no program file the read error reaches the caller.
    EXPECT_THROW(Install(), std::runtime_error);  // no program file at all

    // A control said to be larger than all the payload before the trailer.
    WriteProgram(control);
    std::vector<uint8_t> bytes = testing::ReadFile(files.own);
    // The field sits 60 bytes into the trailer at the file's end. Its four bytes are written
    // lowest first, giving 0x7FFFFFF0, far more than the payload holds.
    size_t field = bytes.size() - kTrailerSize + 60;  // FlashControlSize
    int32_t lie = 0x7FFFFFF0;
    for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<uint8_t>(lie >> (8 * i));
    testing::WriteFile(files.own, bytes);
    // The oversize claim throws before anything is written or run.
    EXPECT_THROW(Install(), std::runtime_error);
    EXPECT_FALSE(fs::exists(installed()));
    EXPECT_TRUE(shell.ran.empty());
}

// An install that fails (the system folder cannot be written without
// administrator rights) is reported, and the creation is tried once more
// all the same: it decides whether the show runs or the program ends.
TEST(FlashRecovery, InstallsThenTriesOnce) {
    enum Outcome { Ok, Missing, Other };
    const std::string refused = "Cannot create \"C:\\Windows\\system32\\FLASH.OCX\"";
    const std::string missing = "Unable to find Macromedia Shockwave Flash.";
    struct Case {
        const char* name;
        std::vector<Outcome> creations;
        bool installFails;
        bool created;
        int installs;
        std::vector<std::string> messages;
    };
    // The first creation either succeeds or fails with FlashClassNotRegistered, after which the
    // install runs and the creation is tried once more. A refused install shows its own text as an
    // error. A retry that fails, for whatever reason, shows the missing-control warning and gives
    // false.
    const Case cases[] = {
        {"created at once", {Ok}, false, true, 0, {}},
        {"installed, then created", {Missing, Ok}, false, true, 1, {}},
        {"still missing", {Missing, Missing}, false, false, 1, {missing}},
        {"another error on the retry", {Missing, Other}, false, false, 1, {missing}},
        {"install refused", {Missing, Missing}, true, false, 1, {refused, missing}},
        {"install refused, created all the same", {Missing, Ok}, true, true, 1, {refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        size_t attempt = 0;
        int installs = 0;
        auto create = [&] {
            // `at` throws if the code tries more creations than the case lists, and the count is
            // checked afterwards, so exactly the listed attempts are made.
            Outcome outcome = c.creations.at(attempt++);
            if (outcome == Missing) throw FlashClassNotRegistered("Class not registered");
            if (outcome == Other) throw std::runtime_error("out of resources");
        };
        auto install = [&] {
            ++installs;
            if (c.installFails) throw std::runtime_error(refused);
        };
        EXPECT_EQ(CreateWithFlashRecovery(create, install, shell), c.created);
        EXPECT_EQ(attempt, c.creations.size());
        EXPECT_EQ(installs, c.installs);
        std::vector<std::string> texts;
        for (const FakeShell::Message& message : shell.messages) {
            texts.push_back(message.text);
            // Recovery messages use the fixed caption "Screen Saver"; only the missing-control
            // message is a warning.
            EXPECT_EQ(message.caption, "Screen Saver");
            EXPECT_EQ(message.icon, message.text == missing ? MessageIcon::Warning : MessageIcon::Error);
        }
        EXPECT_EQ(texts, c.messages);
    }
}

TEST(FlashRecovery, OtherErrorsOfTheFirstCreationAreNotHandled) {
    FakeShell shell;
    int installs = 0;
    // Only a missing class starts the recovery; any other error of the first creation passes
    // through with no install and no message.
    EXPECT_THROW(CreateWithFlashRecovery([] { throw std::runtime_error("no window"); }, [&] { ++installs; }, shell),
                 std::runtime_error);
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(shell.messages.empty());
}

}  // namespace
}  // namespace kestrel
