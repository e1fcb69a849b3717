// The first picture decoded ahead of the show: which item is predicted, and
// that the loader hands over the early picture only for exactly that file.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_picture_loader.h"
#include "fakes/fake_show_platform.h"
#include "fakes/memory_registry.h"
#include "payload/writer.h"
#include "show/first_picture.h"
#include "show/settings.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::MemoryRegistry;
using testing::PatternBytes;
using testing::TempDir;

// The first item's 300 bytes. Every predicted file, decoder call and early-picture match below is
// compared against these. The truncation test relies on the length of 300.
const std::vector<uint8_t> kFirstBytes = PatternBytes(300, 21);

// Builds a two-item payload. Item 0 carries kFirstBytes under the chosen extension, stored or
// compressed, and item 1 is a 200-byte ".png". The saver name "Tulips" is also the name the
// stored-settings key is built from.
PayloadContent Show(int32_t displayOrder, bool firstItemOnce, std::string firstExt = ".jpg",
                    bool compressFirst = false) {
    PayloadContent content;
    content.header.DisplayOrder = displayOrder;
    content.header.FirstItemOnce = firstItemOnce;
    content.strings.SaverName = "Tulips";
    ItemRecord first;
    first.Ext = std::move(firstExt);
    content.items.push_back({first, compressFirst ? CompressMember(kFirstBytes) : StoreMember(kFirstBytes)});
    ItemRecord second;
    second.Ext = ".png";
    content.items.push_back({second, StoreMember(PatternBytes(200, 22))});
    return content;
}

// A prediction is expected for sequential order (0, or an order number past the table such as 7)
// and for shuffle with FirstItemOnce. It is also expected whenever a stored DisplayOrder of 0
// replaces the payload's. Random and shuffle give none, and so do a first item that is a video, a
// Flash movie or an extension holding a path separator.
TEST(ReadFirstPictureFile, PredictsItemZeroOnlyWhenTheShowSurelyStartsWithIt) {
    struct Case {
        const char* what;
        PayloadContent content;
        std::optional<int32_t> storedOrder;
        bool predicted;
    };
    const Case cases[] = {
        {"sequential", Show(0, false), std::nullopt, true},
        {"an order number past the table counts as sequential", Show(7, false), std::nullopt, true},
        {"random", Show(1, false), std::nullopt, false},
        {"shuffle", Show(2, false), std::nullopt, false},
        {"shuffle, item 0 once at the start", Show(2, true), std::nullopt, true},
        {"stored random over a sequential payload", Show(0, false), 1, false},
        {"stored sequential over a random payload", Show(1, false), 0, true},
        {"a video first", Show(0, false, ".avi"), std::nullopt, false},
        {"a Flash movie first", Show(0, false, ".swf"), std::nullopt, false},
        {"a compressed first picture, inflated", Show(0, false, ".jpg", true), std::nullopt, true},
        {"an extension that would make a path", Show(0, false, ".\\x"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path program = dir.path() / "show.scr";
        testing::WriteProgramFile(program, c.content);
        MemoryRegistry store;
        // Only the cases with a stored order write one, under the key built from the saver name,
        // so the rest read the payload's own DisplayOrder.
        if (c.storedOrder) store.set(*SettingsKeyPath("Tulips"), "DisplayOrder", *c.storedOrder);

        const std::optional<EarlyPictureFile> early = ReadFirstPictureFile(program, store);
        // ASSERT ends the test at the first wrong case, so `early->` below is only reached when a
        // value was expected and given.
        ASSERT_EQ(early.has_value(), c.predicted);
        if (early) {
            // The early file is named "SSIMG" plus the first item's extension. Its bytes are the
            // stored ones even when the item was compressed, so the compressed case checks the
            // inflation.
            EXPECT_EQ(early->member.name, fs::path("SSIMG.jpg"));
            EXPECT_EQ(early->member.bytes, kFirstBytes);
        }
    }
}

TEST(ReadFirstPictureFile, NothingFromAFileThatIsNoShow) {
    TempDir dir;
    MemoryRegistry store;
    // 4096 bytes with no payload at all, and then a path that does not exist: both give nothing
    // rather than an error.
    testing::WriteFile(dir.path() / "plain.exe", PatternBytes(4096, 3));
    EXPECT_FALSE(ReadFirstPictureFile(dir.path() / "plain.exe", store));
    EXPECT_FALSE(ReadFirstPictureFile(dir.path() / "missing.scr", store));

    // A table that claims its first item runs past the end of the file.
    PayloadContent content = Show(0, false);
    const fs::path program = dir.path() / "short.scr";
    testing::WriteProgramFile(program, content);
    MemoryRegistry noSettings;
    // The untouched file must predict first, so that the later empty result comes from the cut
    // alone.
    ASSERT_TRUE(ReadFirstPictureFile(program, noSettings));
    std::ifstream in(program, std::ios::binary);
    const std::vector<uint8_t> whole(std::istreambuf_iterator<char>(in), {});
    in.close();
    // The members lose 300 bytes; the tables at the end stay as they were.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 612);
    cut.insert(cut.end(), whole.begin() + 912, whole.end());
    testing::WriteFile(program, cut);
    // The damaged table gives no prediction rather than an exception.
    EXPECT_FALSE(ReadFirstPictureFile(program, noSettings));
}

// A prefetch of a known file through a decoder that counts its calls and
// gives a 3 x 2 picture.
class PrefetchTest : public ::testing::Test {
protected:
    // Counts each decode and keeps the name it was given. It throws PictureLoadError when
    // failDecode is set, checks that the bytes are exactly kFirstBytes, and returns a 3-wide Jpeg.
    // Width 3 tells an early picture apart from the inner loader's 5-wide ones.
    FirstPicturePrefetch::Decoder countingDecoder() {
        return [this](const fs::path& name, std::span<const uint8_t> bytes, const WantedPictureSize&) {
            ++decodes;
            decodedName = name;
            if (failDecode) throw PictureLoadError("damaged JPEG");
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), kFirstBytes.begin(), kFirstBytes.end()));
            Picture picture;
            picture.format = PictureFormat::Jpeg;
            picture.bitmap = Bitmap32(3, 2);
            return picture;
        };
    }
    // A decoder that gives its 3 x 2 picture only once `release` is set.
    FirstPicturePrefetch::Decoder heldDecoder() {
        // Blocks until `release` is set, at most 30 s, so a test that never sets it still
        // finishes. It then marks heldDecodeDone, which the test thread reads to see whether a
        // load waited for this decode.
        return [this](const fs::path&, std::span<const uint8_t>, const WantedPictureSize&) {
            released.wait_for(std::chrono::seconds(30));
            heldDecodeDone = true;
            Picture picture;
            picture.bitmap = Bitmap32(3, 2);
            return picture;
        };
    }
    // Predicts SSIMG.jpg with kFirstBytes and leaves the other three fields of EarlyPictureFile
    // empty, so there is no logo.
    static FirstPicturePrefetch::Predictor predictFirst() {
        return [] { return std::optional<EarlyPictureFile>(EarlyPictureFile{{"SSIMG.jpg", kFirstBytes}, {}, {}, {}}); };
    }
    // Writing a name again replaces the file's contents. The tests use this to change what sits
    // under the same path between loads.
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
        testing::WriteFile(dir.path() / name, bytes);
        return dir.path() / name;
    }

    TempDir dir;
    std::promise<void> release;
    // The decoder waits on this shared future from the prefetch's thread; a releaser thread
    // fulfils `release`.
    std::shared_future<void> released = release.get_future().share();
    // Both are atomic because the decoder writes them on the prefetch's thread while the test
    // thread reads them.
    std::atomic<bool> heldDecodeDone = false;
    std::atomic<int> decodes = 0;
    fs::path decodedName;
    bool failDecode = false;
    // Every ordinary load comes back 5 x 5. `inner.loads` records each load that reached this
    // loader, so its size shows whether the early picture was used.
    testing::FakePictureLoader inner{Bitmap32(5, 5)};
};

TEST_F(PrefetchTest, TheMatchingFileGetsTheEarlyPictureOnceAndEveryOtherFileLoadsAsUsual) {
    FirstPicturePrefetch prefetch(predictFirst(), countingDecoder());
    PrefetchingPictureLoader loader(inner, &prefetch);

    // The logo comes first: another name, read as usual.
    EXPECT_EQ(loader.load(write("SSLOGO.bmp", PatternBytes(50, 4))).bitmap.width(), 5);
    // The predicted name with other bytes (another show's leftover file).
    const fs::path member = write("SSIMG.jpg", PatternBytes(300, 99));
    EXPECT_EQ(loader.load(member).bitmap.width(), 5);
    // Same size, one byte different.
    std::vector<uint8_t> almost = kFirstBytes;
    // Same name and same 300-byte length, with only the last bit of the last byte flipped. It
    // still loads as usual, so the match compares the whole content, not just the name and size.
    almost.back() ^= 1;
    EXPECT_EQ(loader.load(write("SSIMG.jpg", almost)).bitmap.width(), 5);
    // The logo, the foreign SSIMG.jpg and the near match all went to the inner loader.
    ASSERT_EQ(inner.loads.size(), 3u);

    // Writes the exact predicted bytes under the same path, so the next load of `member` matches.
    write("SSIMG.jpg", kFirstBytes);
    const Picture early = loader.load(member);
    EXPECT_EQ(early.bitmap.width(), 3);
    EXPECT_EQ(early.format, PictureFormat::Jpeg);
    EXPECT_EQ(inner.loads.size(), 3u);
    // The prediction was decoded once, under the member's bare name, and the inner loader was not
    // asked.
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(decodedName, fs::path("SSIMG.jpg"));
    EXPECT_EQ(prefetch.prediction(), nullptr);  // nothing left to hand over

    // The same file again is an ordinary load: the early picture was handed over.
    EXPECT_EQ(loader.load(member).bitmap.width(), 5);
    EXPECT_EQ(inner.loads.size(), 4u);
}

// With the frame's size the first picture is read only as large as its
// place there (a fitted 3000 x 2000 picture on 300 x 100: 150 x 100), and it
// is handed over only to a load it serves: a reduced one to a reduced load
// that it covers, never to a load of the whole picture.
TEST_F(PrefetchTest, AReducedFirstPictureServesOnlyTheLoadsItCovers) {
    struct Case {
        const char* what;
        bool reducedLoad;
        PixelSize wanted;  // what the reduced load asks for
        bool handedOver;
        // Equal to the read 150 x 100 in the last two cases: the picture was read at its own size,
        // so it serves any load, even an enlarged or whole one.
        PixelSize full = {3000, 2000};  // the picture's own size; 150 x 100 were read
    };
    const Case cases[] = {
        {"a reduced load it covers", true, {150, 100}, true},
        {"a reduced load for a larger place", true, {151, 100}, false},
        {"a load of the whole picture", false, {}, false},
        {"a picture read whole, enlarged to its place", true, {300, 200}, true, {150, 100}},
        {"a picture read whole, for a load of the whole picture", false, {}, true, {150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelSize> asked;
        auto reducingDecoder = [&](const fs::path&, std::span<const uint8_t>, const WantedPictureSize& wanted) {
            // Records the size the decoder's wanted-size callback gives for a 3000 x 2000 picture.
            // That is the size the prefetch asks for from the frame size given below.
            asked.push_back(wanted ? wanted({3000, 2000}) : PixelSize{});
            Picture picture;
            picture.bitmap = Bitmap32(150, 100);
            picture.fullSize = c.full;
            return picture;
        };
        // The composer is null here; the fourth argument supplies the 300 x 100 frame size that
        // the decode is fitted to.
        FirstPicturePrefetch prefetch(predictFirst(), reducingDecoder, nullptr, [] {
            return std::optional<PixelSize>(PixelSize{300, 100});
        });
        PrefetchingPictureLoader loader(inner, &prefetch);
        const fs::path member = write("SSIMG.jpg", kFirstBytes);
        // The fixture's inner loader lives across all cases, so its count is taken before each
        // load.
        const size_t innerLoads = inner.loads.size();
        const Picture picture =
            c.reducedLoad ? loader.loadScaled(member, [&](PixelSize) { return c.wanted; }) : loader.load(member);
        // The decode happens once per prefetch, at the fitted size, whether or not the later load
        // is reduced.
        EXPECT_EQ(asked, (std::vector<PixelSize>{{150, 100}}));
        // A handed-over picture is the decoder's 150-wide bitmap and costs no inner load;
        // otherwise the inner loader's 5-wide one comes back.
        EXPECT_EQ(picture.bitmap.width(), c.handedOver ? 150 : 5);
        EXPECT_EQ(inner.loads.size(), innerLoads + (c.handedOver ? 0 : 1));
    }
}

TEST_F(PrefetchTest, AFailedDecodeOrNoPredictionLeavesTheLoadToTheLoader) {
    // The prefetch's decode fails on its own thread and yields no picture; the exception from the
    // load below is the inner loader's.
    failDecode = true;
    FirstPicturePrefetch failing(predictFirst(), countingDecoder());
    PrefetchingPictureLoader loader(inner, &failing);
    inner.reject = true;  // the loader's own decode reports the damage
    // The load falls through to the inner loader, whose `reject` makes it throw. inner.loads at 1
    // shows it got there.
    EXPECT_THROW(loader.load(write("SSIMG.jpg", kFirstBytes)), PictureLoadError);
    EXPECT_EQ(inner.loads.size(), 1u);

    // A predictor that returns no file: the prefetch never calls its decoder.
    FirstPicturePrefetch nothing([] { return std::optional<EarlyPictureFile>(); }, countingDecoder());
    PrefetchingPictureLoader plain(inner, &nothing);
    inner.reject = false;
    EXPECT_EQ(plain.load(dir.path() / "SSIMG.jpg").bitmap.width(), 5);
    EXPECT_EQ(nothing.prediction(), nullptr);
    // Only the failing prefetch's decode was counted; the empty prediction added none.
    EXPECT_EQ(decodes, 1);  // the failing one's only
}

TEST_F(PrefetchTest, OtherFilesDoNotWaitForTheDecodeAndTheMemberDoes) {
    FirstPicturePrefetch prefetch(predictFirst(), heldDecoder());
    PrefetchingPictureLoader loader(inner, &prefetch);

    // The logo's name does not match, so it loads from the inner loader while the held decode is
    // still blocked.
    EXPECT_EQ(loader.load(write("SSLOGO.bmp", PatternBytes(50, 4))).bitmap.width(), 5);
    EXPECT_FALSE(heldDecodeDone) << "the logo's load waited for the first picture's decode";

    // Releases the decode from another thread while this thread blocks in the member's load. That
    // load must wait for the decode and then gets the 3-wide early picture.
    std::thread releaser([&] { release.set_value(); });
    EXPECT_EQ(loader.load(write("SSIMG.jpg", kFirstBytes)).bitmap.width(), 3);
    EXPECT_TRUE(heldDecodeDone);
    releaser.join();
}

// The first window waits for the prediction, not for the decode, and takes
// the frame the thread composed; the show still takes the picture.
TEST_F(PrefetchTest, ThePredictionIsThereBeforeTheDecodeAndTheFrameAfterIt) {
    int composes = 0;
    // The frame is ten times the picture's width, so a width of 30 proves the composer got the
    // 3-wide decoded picture. The logo is null because the prediction carries none.
    auto composer = [&](const EarlyPictureFile& file, const Picture& picture, const Picture* logo) {
        ++composes;
        EXPECT_EQ(file.member.name, fs::path("SSIMG.jpg"));
        EXPECT_EQ(logo, nullptr);
        return std::optional<Bitmap32>(Bitmap32(picture.bitmap.width() * 10, 7));
    };
    FirstPicturePrefetch prefetch(predictFirst(), heldDecoder(), composer);
    // The prediction is readable at once, while the held decoder has not yet returned.
    const EarlyPictureFile* file = prefetch.prediction();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->member.name, fs::path("SSIMG.jpg"));
    EXPECT_FALSE(heldDecodeDone) << "the prediction waited for the decode";
    EXPECT_FALSE(prefetch.finished());

    std::thread releaser([&] { release.set_value(); });
    // Blocks until the decode and the composition are done, on the releaser's signal.
    const std::optional<Bitmap32> frame = prefetch.takeFrame();
    releaser.join();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width(), 30);
    EXPECT_TRUE(prefetch.finished());
    EXPECT_FALSE(prefetch.takeFrame()) << "handed over twice";
    // Taking the frame leaves the prediction in place, as the same object, for the show's later
    // load.
    EXPECT_EQ(prefetch.prediction(), file);

    PrefetchingPictureLoader loader(inner, &prefetch);
    // The load takes the decoded picture and clears the prediction; the composer still ran only
    // once.
    EXPECT_EQ(loader.load(write("SSIMG.jpg", kFirstBytes)).bitmap.width(), 3);
    EXPECT_EQ(prefetch.prediction(), nullptr);
    EXPECT_EQ(composes, 1);

    // A failed decode leaves the prediction readable and composes nothing.
    failDecode = true;
    // A failing decode gives no frame, the composer is never called and the prediction stays
    // readable.
    FirstPicturePrefetch failing(predictFirst(), countingDecoder(), composer);
    EXPECT_FALSE(failing.takeFrame());
    ASSERT_NE(failing.prediction(), nullptr);
    EXPECT_EQ(failing.prediction()->member.name, fs::path("SSIMG.jpg"));
    EXPECT_EQ(composes, 1);
}

TEST_F(PrefetchTest, TheLogoIsDecodedForTheFrameAfterThePicture) {
    const std::vector<uint8_t> logoBytes = PatternBytes(40, 8);
    // The fourth field of EarlyPictureFile carries the logo member, SSLG.png with its own 40
    // bytes.
    auto predictWithLogo = [&] {
        return std::optional<EarlyPictureFile>(
            EarlyPictureFile{{"SSIMG.jpg", kFirstBytes}, {}, {}, EarlyMember{"SSLG.png", logoBytes}});
    };
    std::vector<fs::path> names;
    bool failLogo = false;
    // Records each decoded name in order and checks the bytes belong to that name. It throws only
    // for the logo when failLogo is set. The logo decodes 2 wide and the picture 3 wide.
    auto decoder = [&](const fs::path& name, std::span<const uint8_t> bytes, const WantedPictureSize&) {
        names.push_back(name);
        const bool isLogo = name == fs::path("SSLG.png");
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), (isLogo ? logoBytes : kFirstBytes).begin(),
                               (isLogo ? logoBytes : kFirstBytes).end()));
        if (isLogo && failLogo) throw PictureLoadError("damaged PNG");
        Picture picture;
        picture.bitmap = isLogo ? Bitmap32(2, 2) : Bitmap32(3, 2);
        return picture;
    };
    // The frame's width tells what the composer was given: the picture's
    // width, and ten times the logo's.
    auto composer = [](const EarlyPictureFile&, const Picture& picture, const Picture* logo) {
        return std::optional<Bitmap32>(Bitmap32(picture.bitmap.width() + (logo ? logo->bitmap.width() * 10 : 0), 1));
    };
    struct Case {
        const char* what;
        bool composes;
        bool failLogo;
        std::vector<fs::path> decoded;
        // 23 is the picture's 3 plus ten times the logo's 2. 3 means the composer ran with no
        // logo.
        int frameWidth;  // 0: no frame
    };
    const Case cases[] = {
        {"decoded after the picture", true, false, {"SSIMG.jpg", "SSLG.png"}, 23},
        {"a logo that fails leaves the frame to the composer", true, true, {"SSIMG.jpg", "SSLG.png"}, 3},
        {"without a frame to compose, no logo is decoded", false, false, {"SSIMG.jpg"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        names.clear();
        failLogo = c.failLogo;
        // With no composer there is no frame to build, so only the picture is decoded.
        FirstPicturePrefetch prefetch(predictWithLogo, decoder,
                                      c.composes ? FirstPicturePrefetch::Composer(composer) : nullptr);
        const std::optional<Bitmap32> frame = prefetch.takeFrame();
        EXPECT_EQ(frame ? frame->width() : 0, c.frameWidth);
        EXPECT_EQ(names, c.decoded);
        PrefetchingPictureLoader loader(inner, &prefetch);
        // In every case, including the failed logo and the missing frame, the picture is still
        // handed over to the load.
        EXPECT_EQ(loader.load(write("SSIMG.jpg", kFirstBytes)).bitmap.width(), 3);
    }
}

TEST_F(PrefetchTest, AComposerThatThrowsLeavesNoFrameAndThePicture) {
    FirstPicturePrefetch prefetch(predictFirst(), countingDecoder(),
                                  [](const EarlyPictureFile&, const Picture&,
                                     const Picture*) -> std::optional<Bitmap32> { throw std::bad_alloc(); });
    // takeFrame returns empty instead of passing the exception on.
    EXPECT_FALSE(prefetch.takeFrame());
    PrefetchingPictureLoader loader(inner, &prefetch);
    EXPECT_EQ(loader.load(write("SSIMG.jpg", kFirstBytes)).bitmap.width(), 3);
    // The picture still came from the prefetch; this fixture's inner loader has not loaded
    // anything.
    EXPECT_EQ(inner.loads.size(), 0u);
}

TEST_F(PrefetchTest, APictureNobodyTakesIsDroppedWithThePrefetch) {
    // The prefetch waits for its thread: a detached one would still run
    // after the test (and the sanitizers would see its picture leak).
    std::atomic<bool> finished = false;
    {
        FirstPicturePrefetch prefetch(predictFirst(),
                                      [&](const fs::path&, std::span<const uint8_t>, const WantedPictureSize&) {
                                          // Sleeps so the prefetch is destroyed, at the end of the
                                          // block, well before the decode can return on its own.
                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                          finished = true;
                                          Picture picture;
                                          picture.bitmap = Bitmap32(3, 2);
                                          return picture;
                                      });
    }
    // `finished` is already true when the block ends, so destroying the prefetch waited for its
    // decode.
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace kestrel
