#pragma once
// The studio's preview: the selected item's frame as the show composes it
// (background, the picture placed by its sizing mode with its flags, the
// logo, the caption), at the pane's own size. Frames the show composes with
// a random draw, a mask, the desktop or a background picture are not
// previewed; the pane says so instead.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/picture_loader.h"
#include "studio/studio_controls.h"

namespace kestrel::studio {

// What the preview composes: the show's settings, one item and the files
// its frame draws from.
struct PreviewRequest {
    PayloadHeader header;
    ItemRecord item;
    std::filesystem::path picture;
    std::optional<std::filesystem::path> logo;
    bool hasBackPicture = false;
    int dpi = 96;
};

// The frame of `request` at `size`, or the reason there is none.
struct PreviewFrame {
    std::optional<Bitmap32> frame;
    std::wstring note;
};

// Composes previews; keeps the last picture and logo read, so that editing
// an item's options does not read its picture again.
class PreviewComposer {
public:
    PreviewFrame compose(const PreviewRequest& request, PixelSize size);

private:
    const Picture* picture(const std::filesystem::path& path, PixelSize size);
    const Picture* logo(const std::filesystem::path& path);

    struct Read {
        std::filesystem::path path;
        PixelSize size;
        std::optional<Picture> picture;  // nothing: it could not be read
    };
    std::optional<Read> picture_, logo_;
};

// The pane: a picture control that shows the frame, with a note under it.
class PreviewPane final : public win32::ControlWindow {
public:
    PreviewPane() = default;
    ~PreviewPane() override;
    PreviewPane& create(const ControlParent& parent);
    // Shows `frame` (drawn opaque), or an empty pane.
    void show(const std::optional<Bitmap32>& frame);
    PixelSize size() const;

private:
    HBITMAP bitmap_ = nullptr;  // ours, shown by the control
};

}  // namespace kestrel::studio
