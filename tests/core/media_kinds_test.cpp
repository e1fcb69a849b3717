// The one extension table that kestrel-pack and the show share: what an
// extension makes, and what the show does with each kind of item.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "payload/media_kinds.h"
#include "show/item_loader.h"
#include "show/slide_timer.h"

namespace kestrel {
namespace {

struct KindCase {
    const char* ext;
    MediaKind kind;
    ItemKind item;  // how the show plays an item with this extension
};

TEST(MediaKinds, EveryExtensionHasOneKindThatPackerAndShowAgreeOn) {
    const KindCase cases[] = {
        {".jpg", MediaKind::Picture, ItemKind::Picture}, {".JPEG", MediaKind::Picture, ItemKind::Picture},
        {".Gif", MediaKind::Picture, ItemKind::Picture}, {".fax", MediaKind::Picture, ItemKind::Picture},
        {".wmf", MediaKind::Picture, ItemKind::Picture}, {".avi", MediaKind::Video, ItemKind::Video},
        {".MPG", MediaKind::Video, ItemKind::Video},     {".asf", MediaKind::Video, ItemKind::Video},
        {".mp4", MediaKind::Video, ItemKind::Video},     {".WEBM", MediaKind::Video, ItemKind::Video},
        {".swf", MediaKind::Flash, ItemKind::Flash},     {".FLA", MediaKind::Flash, ItemKind::Flash},
        {".mid", MediaKind::Sound, ItemKind::Picture},   {".webp", MediaKind::ConvertedPicture, ItemKind::Picture},
        {".txt", MediaKind::Other, ItemKind::Picture},   {"jpg", MediaKind::Other, ItemKind::Picture},
        {"", MediaKind::Other, ItemKind::Picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(MediaKindOfExtension(c.ext), c.kind);
        EXPECT_EQ(ItemKindOf(c.ext), c.item);
        EXPECT_EQ(IsFlashExtension(c.ext), c.kind == MediaKind::Flash);
    }
}

// The classic formats stay with the media control interface; the modern
// containers go to Media Foundation; nothing else is a video.
TEST(MediaKinds, EachVideoExtensionNamesItsEngine) {
    struct EngineCase {
        const char* ext;
        std::optional<VideoEngine> engine;
    };
    const EngineCase cases[] = {
        {".avi", VideoEngine::MediaControl},
        {".MPEG", VideoEngine::MediaControl},
        {".mpg", VideoEngine::MediaControl},
        {".Wmv", VideoEngine::MediaControl},
        {".asf", VideoEngine::MediaControl},
        {".mp4", VideoEngine::MediaFoundation},
        {".M4V", VideoEngine::MediaFoundation},
        {".mov", VideoEngine::MediaFoundation},
        {".WebM", VideoEngine::MediaFoundation},
        {".mkv", VideoEngine::MediaFoundation},
        {".3gp", VideoEngine::MediaFoundation},
        {".jpg", std::nullopt},
        {".swf", std::nullopt},
        {".mp3", std::nullopt},
        {"mp4", std::nullopt},
        {".mp4x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(VideoEngineOfExtension(c.ext), c.engine);
        // Every video the table names is a video item for the packer and the show.
        EXPECT_EQ(MediaKindOfExtension(c.ext) == MediaKind::Video, c.engine.has_value());
        EXPECT_EQ(ItemKindOf(c.ext) == ItemKind::Video, c.engine.has_value());
    }
}

// A file dialog offers each kind's extensions from the table: every one of
// them reads back as that kind, and no extension is offered twice.
TEST(MediaKinds, EachKindListsTheExtensionsThatAreOfIt) {
    std::set<std::string> seen;
    for (MediaKind kind :
         {MediaKind::Picture, MediaKind::ConvertedPicture, MediaKind::Video, MediaKind::Flash, MediaKind::Sound}) {
        const std::vector<std::string> list = ExtensionsOfKind(kind);
        EXPECT_FALSE(list.empty());
        for (const std::string& ext : list) {
            SCOPED_TRACE(ext);
            EXPECT_EQ(MediaKindOfExtension(ext), kind);
            EXPECT_TRUE(seen.insert(ext).second);
        }
    }
    EXPECT_TRUE(ExtensionsOfKind(MediaKind::Other).empty());
    EXPECT_TRUE(seen.contains(".mp4") && seen.contains(".jfif") && seen.contains(".wma"));
}

TEST(MediaKinds, PictureListNamesEveryReadableExtensionInMessageOrder) {
    EXPECT_EQ(PictureExtensionList(), ".bmp .dib .rle .jpg .jpeg .jpe .jfif .png .gif .tif .tiff .fax .ico .emf .wmf");
}

}  // namespace
}  // namespace kestrel
