#pragma once
// The items list's thumbnails are read on a thread of their own: WIC decodes
// each picture at a reduced scale (the decoder's own where it has one) and
// the thread shrinks it into a thumbnail cell. Finished thumbnails wait in an
// outbox; the window is told with one posted message while any wait, and
// takes them on its own thread. A new project drops the requests still
// waiting but keeps the thumbnails made, by file version; destroying the
// worker stops the thread and waits for it.

#include <windows.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "studio_thumbnails.h"

namespace kestrel::studio {

// A file's thumbnail: one made before (`image`), a new picture, or neither
// when the file could not be read as a picture.
struct Thumbnail {
    std::filesystem::path path;
    std::optional<authoring::ThumbnailKey> key;
    std::optional<int> image;  // the image list's, as remember() was told
    Bitmap32 picture;
};

class ThumbnailWorker {
public:
    // `window` is sent `message` (no parameters) when thumbnails are ready.
    ThumbnailWorker(HWND window, UINT message, PixelSize cell);
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    // Asks for the file's thumbnail as the file stands now; its size and
    // write time are read on the worker's thread.
    void request(std::filesystem::path path);
    // The image the window made of a new thumbnail, for the next request of
    // the same file version; kept across projects.
    void remember(const authoring::ThumbnailKey& key, int image);
    // Forgets every request and every thumbnail not yet taken.
    void clear();
    // The thumbnails ready now, of requests made since the last clear().
    std::vector<Thumbnail> take();
    // While paused the worker reads nothing; the thumbnail being read is
    // finished.
    void setPaused(bool paused) { queue_.setPaused(paused); }

private:
    void run();
    Bitmap32 read(const std::filesystem::path& path) const;

    const HWND window_;
    const UINT message_;
    const PixelSize cell_;
    authoring::ThumbnailQueue queue_;
    std::mutex outboxMutex_;
    std::vector<Thumbnail> outbox_;
    authoring::ThumbnailCache made_;
    bool told_ = false;  // a message is on its way for what the outbox holds
    std::thread thread_;
};

}  // namespace kestrel::studio
