// The exit banner: when it is shown (once per process, only with a banner,
// never in the preview), where, which file the picture is extracted to, what
// a click opens, and that a damaged picture ends it quietly.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_picture_loader.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_temp_folder.h"
#include "payload/reader.h"
#include "payload/writer.h"
#include "show/exit_banner.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeFiles;
using testing::FakePictureLoader;
using testing::FakeScreen;
using testing::FakeShell;
using testing::FakeTempFolder;
using testing::TempDir;

// A window that records what it was asked to show and closes as told.
class RecordingBannerWindow : public ExitBannerWindow {
public:
    // One entry per showModal call: the picture's size, the window bounds and whether the hand
    // cursor was asked for.
    struct Shown {
        int width;
        int height;
        Rect bounds;
        bool handCursor;
    };
    // The call is recorded before the optional throw, so a failing window still counts as shown;
    // otherwise it closes the way the test chose.
    ExitBannerClose showModal(const Bitmap32& picture, const Rect& bounds, bool handCursor) override {
        shown.push_back({picture.width(), picture.height(), bounds, handCursor});
        if (fail) throw std::runtime_error("no window");
        return closeBy;
    }
    std::vector<Shown> shown;
    ExitBannerClose closeBy = ExitBannerClose::Closed;
    bool fail = false;
};

// The banner's own bytes, compared with what the loader receives and with the extracted file.
const std::vector<uint8_t> kBannerBytes = testing::PatternBytes(2000, 5);

class ExitBannerTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(temp); }

    // Writes the program file: runtime bytes, then a payload whose sections
    // before the exit banner are not empty, so that its position counts them.
    void WriteProgram(bool withBanner, const std::string& ext = ".BMP") {
        // The payload follows 1000 bytes of runtime and is read back from the file, so header and
        // strings hold what the reader produces and the banner sits behind the earlier sections.
        PayloadContent content;
        content.flashControl = testing::PatternBytes(100, 1);
        content.previewPicture = testing::PatternBytes(300, 2);
        content.bannerPicture = testing::PatternBytes(50, 3);
        content.header.ExitBannerExt = ext;
        if (withBanner) content.exitBanner = CompressMember(kBannerBytes);
        content.strings.ExitBannerLink = link;
        std::vector<uint8_t> file = testing::PatternBytes(1000, 9);
        const std::vector<uint8_t> payload = BuildPayload(content);
        file.insert(file.end(), payload.begin(), payload.end());
        testing::WriteFile(files.own, file);
        const Payload read = ReadPayload(files.own);
        header = read.header;
        strings = read.strings;
    }

    // Builds a fresh ExitBanner from the fixture's current state; its once-per-process flag starts
    // clear.
    ExitBanner Banner() { return ExitBanner({header, strings, files, host, pictures, screen, shell}, window); }

    TempDir dir;
    // The empty last part leaves a trailing separator on the temporary folder path.
    fs::path temp = dir.path() / "temp" / "";
    FakeTempFolder host{temp};
    FakeFiles files{dir.path()};
    FakePictureLoader pictures{Bitmap32(800, 600)};
    FakeScreen screen;
    FakeShell shell;
    RecordingBannerWindow window;
    std::string link = "http://example.com/thanks";
    PayloadHeader header;
    PayloadStrings strings;
};

TEST_F(ExitBannerTest, ExtractsThePictureCentresItAndLeavesTheFile) {
    // An 800x600 picture on a 1024x768 monitor: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84,
    // so it spans 112,84 to 912,684.
    screen.monitorList = {Rect::FromSize(1024, 768)};
    WriteProgram(true);
    ExitBanner banner = Banner();
    banner.displayExitBanner(false);

    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].width, 800);
    EXPECT_EQ(window.shown[0].bounds, (Rect{112, 84, 912, 684}));
    EXPECT_TRUE(window.shown[0].handCursor);
    ASSERT_EQ(pictures.loads.size(), 1u);
    // The file name is SSEB followed by the extension stored in the header.
    EXPECT_EQ(pictures.loads[0].path, temp / "SSEB.BMP");
    EXPECT_EQ(pictures.loads[0].bytes, kBannerBytes);
    // The picture stays in the temporary folder.
    EXPECT_EQ(testing::ReadFile(temp / "SSEB.BMP"), kBannerBytes);
    EXPECT_TRUE(files.removed.empty());
}

TEST_F(ExitBannerTest, ShownOncePerProcessAndNeverInThePreview) {
    WriteProgram(true);
    ExitBanner banner = Banner();
    // The preview neither shows the banner nor marks it created, so a later call outside the
    // preview still shows it.
    banner.displayExitBanner(true);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(banner.created());

    // The show's close and the end of its last transition both ask.
    banner.displayExitBanner(false);
    // The second call finds it created and shows nothing more.
    banner.displayExitBanner(false);
    EXPECT_EQ(window.shown.size(), 1u);
}

TEST_F(ExitBannerTest, NoBannerInThePayloadShowsNoWindowAndWritesNoFile) {
    WriteProgram(false);
    ExitBanner banner = Banner();
    banner.displayExitBanner(false);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(banner.created());
    // Without a banner not even the temporary file is written.
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(ExitBannerTest, AClickOnThePictureOpensOnlyAnAddressTheShellMayOpen) {
    struct Case {
        const char* link;
        ExitBannerClose closeBy;
        bool handCursor;
        const char* opens;  // what the shell is given; nullptr: nothing
    };
    const Case cases[] = {
        {"http://example.com/thanks", ExitBannerClose::PictureClicked, true, "http://example.com/thanks"},
        {"HTTPS://example.com", ExitBannerClose::PictureClicked, true, "HTTPS://example.com"},
        {"mailto:author@example.com", ExitBannerClose::PictureClicked, true, "mailto:author@example.com"},
        {"www.example.com", ExitBannerClose::PictureClicked, true, "http://www.example.com"},
        {"http://example.com/thanks", ExitBannerClose::Closed, true, nullptr},
        {"", ExitBannerClose::PictureClicked, false, nullptr},
        // Texts the shell would run or open locally are no links.
        {"C:\\Windows\\System32\\calc.exe", ExitBannerClose::PictureClicked, false, nullptr},
        {"file:///C:/setup.exe", ExitBannerClose::PictureClicked, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        link = c.link;
        WriteProgram(true);
        // Each case rewrites the program with its link and clears the window and shell records.
        window = {};
        window.closeBy = c.closeBy;
        shell.opened.clear();
        ExitBanner banner = Banner();
        banner.displayExitBanner(false);
        ASSERT_EQ(window.shown.size(), 1u);
        // The hand cursor appears only for an address that may be opened. The shell is called only
        // on PictureClicked, with the opened form of the address and a normal window.
        EXPECT_EQ(window.shown[0].handCursor, c.handCursor);
        if (c.opens) {
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0].target, c.opens);
            EXPECT_EQ(shell.opened[0].show, ShowState::Normal);
        } else {
            EXPECT_TRUE(shell.opened.empty());
        }
    }
}

TEST_F(ExitBannerTest, ADamagedPictureOrAFailingWindowEndsQuietlyAndCountsAsShown) {
    WriteProgram(true);
    // A failed load still marks the banner created, so a retry with a good loader shows nothing.
    pictures.reject = true;
    ExitBanner damaged = Banner();
    EXPECT_NO_THROW(damaged.displayExitBanner(false));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(damaged.created());
    pictures.reject = false;
    damaged.displayExitBanner(false);
    EXPECT_TRUE(window.shown.empty());

    // The window throws after recording its showing; the error is swallowed and nothing is opened.
    window.fail = true;
    ExitBanner failing = Banner();
    EXPECT_NO_THROW(failing.displayExitBanner(false));
    EXPECT_EQ(window.shown.size(), 1u);
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(ExitBannerTest, AnExtensionThatCannotBeAFileNameIsADamagedMember) {
    // An extension pointing out of the temporary folder: nothing is loaded or written, neither
    // inside that folder nor in its parent.
    WriteProgram(true, "..\\x");
    ExitBanner banner = Banner();
    EXPECT_NO_THROW(banner.displayExitBanner(false));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(pictures.loads.empty());
    EXPECT_TRUE(fs::is_empty(dir.path() / "temp"));
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

TEST_F(ExitBannerTest, AMissingProgramFileShowsNothing) {
    WriteProgram(true);
    // The program file that holds the payload is gone before the banner reads it.
    fs::remove(files.own);
    ExitBanner banner = Banner();
    EXPECT_NO_THROW(banner.displayExitBanner(false));
    EXPECT_TRUE(window.shown.empty());
}

TEST(ExitBannerBoundsTest, CentresWithOffsetsHalvedTowardZero) {
    struct Case {
        int width, height;
        Rect expected;
    };
    // Offsets use C++ division, which truncates toward zero: (1024 - 801) / 2 = 111, and (1024 -
    // 1025) / 2 = 0. For 1100x800, -76 / 2 = -38 and -32 / 2 = -16, so the picture overhangs the
    // edges on both sides.
    const Case cases[] = {
        {800, 600, {112, 84, 912, 684}},
        {801, 601, {111, 83, 912, 684}},     // odd leftovers lose their half pixel
        {1025, 769, {0, 0, 1025, 769}},      // -1 / 2 is 0, not -1
        {1100, 800, {-38, -16, 1062, 784}},  // larger than the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitBannerBounds(c.width, c.height, Rect::FromSize(1024, 768)), c.expected)
            << c.width << "x" << c.height;
}

}  // namespace
}  // namespace kestrel
