#pragma once
// One picture item of a screen saver composed the way the show composes it:
// the painted background, the picture with its flags, sizing and mask, then logo and
// caption.

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/bitmap32.h"
#include "payload/reader.h"
#include "platform/desktop_capture.h"
#include "platform/picture_loader.h"
#include "platform/random_source.h"
#include "platform/system_colors.h"
#include "platform/text_renderer.h"

namespace kestrel::tools {

struct FrameServices {
    PictureLoader& loader;
    TextRenderer& text;
    RandomSource& random;
    DesktopCapture& desktop;
    const SystemColorSource& systemColors;
};

struct ItemFrame {
    Bitmap32 frame;
    Rect pictureRect;                   // where the picture went
    std::vector<std::string> warnings;  // what the show would silently skip
};

// Composes item `index` of the payload read from `programPath` on a
// width × height frame. Members are extracted into `tempFolder`, which must
// exist; the item's file is removed again. Throws std::runtime_error with
// a readable reason for an item that is not a picture or cannot be read.
ItemFrame ComposeItemFrame(const std::filesystem::path& programPath, const Payload& payload, int index, int width,
                           int height, const std::filesystem::path& tempFolder, FrameServices& services);

}  // namespace kestrel::tools
