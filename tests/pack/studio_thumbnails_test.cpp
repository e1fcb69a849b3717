// Kestrel Studio's thumbnails: the file versions they are cached by, the
// place of a picture in its cell and the worker's queue.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "studio_thumbnails.h"

namespace kestrel::authoring {
namespace {

namespace fs = std::filesystem;

// Checks how thumbnails are keyed, placed and queued. ThumbnailKey::Of must give a new key
// whenever a file's path, size or write time differs, and none for a missing file. ThumbnailPlace
// and MakeThumbnail must fit a picture into a cell with its proportions kept and the picture
// centred. ThumbnailQueue must tag requests with a generation, drop waiting ones on clear(), and
// release a blocked take() on stop() or on leaving a pause. The fixture gives each key test its
// own temporary folder, removed afterwards, whose files the tests rewrite and re-date by hand.
class ThumbnailKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so two tests, or two
        // runs with different seeds, do not write into the same folder.
        folder_ = fs::temp_directory_path() /
                  ("kestrel_thumbnails_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller asks for the file's key.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return folder_ / name;
    }
    fs::path folder_;
};

TEST_F(ThumbnailKeyTest, AChangedFileIsAnotherVersion) {
    const fs::path photo = write("photo.jpg", "first");
    const auto before = ThumbnailKey::Of(photo);
    ASSERT_TRUE(before);
    EXPECT_EQ(ThumbnailKey::Of(photo), before) << "an unchanged file keeps its key";

    // A cache holding the old key with the value 7; the rewritten file must miss it.
    ThumbnailCache cache{{*before, 7}};
    // The same size, a later write time: still a new version.
    write("photo.jpg", "other");
    // "first" and "other" are both 5 bytes, and a rewrite can leave the same time stamp on a
    // coarse clock, so the time is moved five seconds on to make it differ.
    fs::last_write_time(photo, fs::last_write_time(photo) + std::chrono::seconds(5));
    const auto rewritten = ThumbnailKey::Of(photo);
    ASSERT_TRUE(rewritten);
    EXPECT_FALSE(cache.contains(*rewritten));
    // The same time, another size.
    const auto time = fs::last_write_time(photo);
    write("photo.jpg", "longer text");
    // Writing changed the time, so the earlier one is put back and only the size differs: 11 bytes
    // against 5.
    fs::last_write_time(photo, time);
    EXPECT_NE(ThumbnailKey::Of(photo), rewritten);
    // Another file of the same bytes and time.
    const fs::path copy = write("copy.jpg", "longer text");
    fs::last_write_time(copy, time);
    // Same bytes and same time under another name still give another key, so the path is part of
    // it.
    EXPECT_NE(ThumbnailKey::Of(copy), ThumbnailKey::Of(photo));

    // A missing file gets no key at all.
    EXPECT_FALSE(ThumbnailKey::Of(folder_ / "missing.jpg"));
}

TEST(ThumbnailPlaceTest, KeepsProportionsCentredInTheCell) {
    const struct {
        PixelSize picture, cell;
        Rect place;
    } cases[] = {
        {{4000, 3000}, {64, 48}, {0, 0, 64, 48}},   // the cell's own shape
        {{1920, 1080}, {64, 48}, {0, 6, 64, 42}},   // wide: bands above and below
        {{1000, 2000}, {64, 48}, {20, 0, 44, 48}},  // tall: bands at the sides
        {{10, 5}, {64, 48}, {0, 8, 64, 40}},        // small pictures are enlarged
        {{10000, 1}, {64, 48}, {0, 23, 64, 24}},    // never thinner than a pixel
        {{0, 10}, {64, 48}, {}},                    // nothing to place
    };
    // Worked case: 1920x1080 in 64x48 scales by min(64/1920, 48/1080) = 1/30 to 64x36, leaving 12
    // rows split 6 above and 6 below, so the place runs from (0,6) to (64,42); 10000x1 would scale
    // below one pixel high and is kept one row tall at row 23.
    for (const auto& c : cases) {
        EXPECT_EQ(ThumbnailPlace(c.picture, c.cell), c.place) << c.picture.width << "x" << c.picture.height;
    }
}

TEST(ThumbnailPlaceTest, TheThumbnailIsThePictureInItsPlace) {
    Bitmap32 picture(200, 100);
    picture.clear(0xFFFF0000);  // opaque red
    // 200x100 in 40x40 scales to 40x20 and fills rows 10 to 30, so (20,20) is red and (20,5) lies
    // in the empty band above.
    const Bitmap32 thumbnail = MakeThumbnail(picture, {40, 40});
    ASSERT_EQ(thumbnail.width(), 40);
    ASSERT_EQ(thumbnail.height(), 40);
    EXPECT_EQ(thumbnail.at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(thumbnail.at(20, 5), 0u) << "the band above a wide picture stays transparent";
}

TEST(ThumbnailQueueTest, ANewGenerationDropsWhatWaits) {
    ThumbnailQueue queue;
    queue.push("a.jpg");
    queue.push("b.jpg");
    auto first = queue.take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, "a.jpg");
    // clear() hands back the new generation, which requests pushed after it carry.
    const uint64_t generation = queue.clear();
    EXPECT_NE(first->generation, generation) << "a picture taken before is of the old project";
    EXPECT_EQ(queue.waiting(), 0u);
    queue.push("c.jpg");
    auto next = queue.take();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->path, "c.jpg");
    EXPECT_EQ(next->generation, generation);
}

TEST(ThumbnailQueueTest, StopWakesAWaitingWorker) {
    ThumbnailQueue queue;
    // taken starts non-empty, so the check below shows that take() returned nothing rather than
    // the thread never assigning.
    std::optional<ThumbnailRequest> taken{ThumbnailRequest{}};
    std::thread worker([&] { taken = queue.take(); });
    queue.stop();
    worker.join();
    EXPECT_FALSE(taken);
    queue.push("late.jpg");
    EXPECT_FALSE(queue.take()) << "a stopped queue hands out nothing";
}

TEST(ThumbnailQueueTest, APausedQueueHandsOutNothingUntilItGoesOn) {
    ThumbnailQueue queue;
    queue.setPaused(true);
    queue.push("a.jpg");
    std::optional<ThumbnailRequest> taken;
    std::thread worker([&] { taken = queue.take(); });
    // Gives the worker time to block inside take(); a request still waiting afterwards shows the
    // pause held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queue.waiting(), 1u) << "a paused queue handed out a request";
    queue.setPaused(false);
    worker.join();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->path, "a.jpg");

    // Stopping ends a take() that waits on a paused queue.
    queue.setPaused(true);
    queue.push("b.jpg");
    std::thread stopped([&] { taken = queue.take(); });
    // b.jpg is still waiting, yet stop() makes the blocked take() return nothing.
    queue.stop();
    stopped.join();
    EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace kestrel::authoring
