#pragma once
// The items list's thumbnails are read on a thread of their own: WIC decodes
// each picture at a reduced scale (the decoder's own where it has one) and
// the thread shrinks it into a thumbnail cell. Finished thumbnails wait in an
// outbox; the window is told with one posted message while any wait, and
// takes them on its own thread. A new project drops the requests still
// waiting; destroying the worker stops the thread and waits for it.

#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

#include "studio_thumbnails.h"

namespace kestrel::studio {

struct Thumbnail {
    authoring::ThumbnailKey key;
    Bitmap32 picture;  // empty when the file could not be read as a picture
};

class ThumbnailWorker {
public:
    // `window` is sent `message` (no parameters) when thumbnails are ready.
    ThumbnailWorker(HWND window, UINT message, PixelSize cell);
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    void request(authoring::ThumbnailKey key);
    // Forgets every request and every thumbnail not yet taken.
    void clear();
    // The thumbnails ready now, of requests made since the last clear().
    std::vector<Thumbnail> take();

private:
    void run();
    Thumbnail read(const authoring::ThumbnailKey& key) const;

    const HWND window_;
    const UINT message_;
    const PixelSize cell_;
    authoring::ThumbnailQueue queue_;
    std::mutex outboxMutex_;
    std::vector<Thumbnail> outbox_;
    bool told_ = false;  // a message is on its way for what the outbox holds
    std::thread thread_;
};

}  // namespace kestrel::studio
