/*
 * Paints a window's background in layers: first a captured desktop or a gradient in the header's
 * style and two colours, then, when the payload has one, a picture that is tiled, fitted or
 * centred. Random colour and style choices are written into the header itself, so every later
 * paint uses the drawn values. PaintBackground keeps the loaded picture in
 * images.BackgroundPicture, and the per-item and per-monitor repaints draw from that copy instead
 * of loading it again. LoadBackgroundPicture extracts the packed picture into the temp folder and
 * loads it.
 */
#include "display/background.h"

#include <string>

#include "display/gradient.h"
#include "display/placement.h"
#include "gfx/bilinear.h"
#include "gfx/blend.h"
#include "payload/extract.h"
#include "payload/temp_files.h"
#include "platform/desktop_capture.h"
#include "platform/picture_loader.h"
#include "platform/random_source.h"

namespace kestrel {

namespace {

Color RandomColor(RandomSource& random) {
    // The draws are taken blue, green, red, so reordering these lines changes which colours a
    // given random sequence yields.
    const int blue = random.next(256);
    const int green = random.next(256);
    const int red = random.next(256);
    return MakeColor(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
}

void DrawRandomChoices(PayloadHeader& header, RandomSource& random) {
    // Colours are drawn before the style, and only the choices the header asks for consume random
    // values.
    if (header.RandomColors) {
        header.BackColor1 = RandomColor(random);
        header.BackColor2 = RandomColor(random);
    }
    if (header.RandomStyle) header.BackStyle = random.next(8) + 1;
}

void DrawFitted(Bitmap32& canvas, int width, int height, const Bitmap32& picture) {
    const Rect r = FitRect(width, height, picture.width(), picture.height());
    // A zero-sized window or an empty fit rectangle draws nothing.
    if (width <= 0 || height <= 0 || r.isEmpty()) return;
    try {
        // The picture is blended onto a bitmap of its own size and forced opaque, so the scaled
        // draw replaces every pixel of r.
        Bitmap32 opaque(picture.width(), picture.height());
        DrawBlended(opaque, 0, 0, picture, picture.bounds());
        opaque.setAllAlpha(255);
        // An opaque picture blended into r replaces exactly the pixels of r,
        // and r lies inside width × height, so drawing straight onto the
        // canvas equals composing on a copy of its width × height pixels and
        // copying that back.
        DrawBilinear(canvas, r, opaque, DrawMode::kBlend);
    } catch (const std::exception&) {
        // A picture too large to copy leaves the background as it was.
    }
}

}  // namespace

void PaintFill(Bitmap32& canvas, const PayloadHeader& header, const SystemColorSource& systemColors) {
    PaintGradient(canvas, FillStyleFor(header.BackStyle), header.BackColor1,
                  Rect::FromSize(canvas.width(), canvas.height()), header.BackColor2, systemColors);
}

Color SetUpBackgroundColors(PayloadHeader& header, RandomSource& random) {
    DrawRandomChoices(header, random);
    return header.BackColor1;
}

void PaintBackground(const PayloadHeader& header, int width, int height, BackgroundServices& services,
                     const BackgroundPictureSource& loadPicture, BackgroundImages& images) {
    images.BackgroundBitmap.setSize(width, height);
    if (header.BackDesktop) {
        // The capture may not reach every pixel (a window larger than the
        // screen); those stay black rather than undefined.
        images.BackgroundBitmap.clear(MakePixel(0, 0, 0));
        services.desktop.captureDesktop(images.BackgroundBitmap);
    } else {
        PaintFill(images.BackgroundBitmap, header, services.systemColors);
    }
    // Cleared before loading, so a picture that fails to load leaves no stale one behind for later
    // repaints.
    images.BackgroundPicture.reset();
    if (header.BackPicturePackedSize > 0) {
        Bitmap32 picture = loadPicture();
        PaintBackgroundPicture(images.BackgroundBitmap, width, height, header.BackPictureMode, picture);
        // Kept after painting so the repaints for each item or monitor can reuse it.
        images.BackgroundPicture = std::move(picture);
    }
}

bool RepaintBackgroundForItem(PayloadHeader& header, RandomSource& random, const SystemColorSource& systemColors,
                              BackgroundImages& images) {
    // A desktop background is a capture and is not redrawn per item, and false tells the caller
    // nothing was repainted.
    if (!header.BackPerItem || header.BackDesktop) return false;
    DrawRandomChoices(header, random);
    RepaintMonitorBackground(images.BackgroundBitmap, header, systemColors, images.BackgroundPicture);
    return true;
}

void PaintMonitorBackground(Bitmap32& canvas, const Bitmap32* desktop, const PayloadHeader& header,
                            const SystemColorSource& systemColors, const std::optional<Bitmap32>& picture) {
    if (header.BackDesktop) {
        // With no desktop capture given, the canvas stays black.
        canvas.clear(MakePixel(0, 0, 0));
        if (desktop) canvas.copyFrom(*desktop, desktop->bounds(), 0, 0);
    } else {
        PaintFill(canvas, header, systemColors);
    }
    if (picture) PaintBackgroundPicture(canvas, canvas.width(), canvas.height(), header.BackPictureMode, *picture);
}

void RepaintMonitorBackground(Bitmap32& canvas, const PayloadHeader& header, const SystemColorSource& systemColors,
                              const std::optional<Bitmap32>& picture) {
    PaintFill(canvas, header, systemColors);
    if (picture) PaintBackgroundPicture(canvas, canvas.width(), canvas.height(), header.BackPictureMode, *picture);
}

void PaintBackgroundPicture(Bitmap32& canvas, int width, int height, int mode, const Bitmap32& picture) {
    const int pw = picture.width(), ph = picture.height();
    if (mode == kBackPictureTile) {
        // A zero-sized picture would make both loops step by 0 and never end.
        if (pw <= 0 || ph <= 0) return;
        for (int y = 0; y < height; y += ph)
            for (int x = 0; x < width; x += pw) DrawBlended(canvas, x, y, picture, picture.bounds());
        return;
    }
    if (mode == kBackPictureFit) return DrawFitted(canvas, width, height, picture);
    // Division truncates toward zero, so a picture one pixel wider (or
    // taller) than the window still counts as fitting and is drawn at 0.
    const int x = (width - pw) / 2, y = (height - ph) / 2;
    // In an 800-wide window a 500-wide picture goes at x = 150, while a 1000-wide one gives x =
    // -100 and is fitted instead.
    if (x >= 0 && y >= 0)
        DrawBlended(canvas, x, y, picture, picture.bounds());
    else
        DrawFitted(canvas, width, height, picture);
}

Bitmap32 LoadBackgroundPicture(const std::filesystem::path& programPath, int64_t fileSize, const PayloadHeader& header,
                               const std::filesystem::path& tempFolder, PictureLoader& loader) {
    const auto name = BackPictureFileName(header.BackPictureExt);
    if (!name)
        throw PictureLoadError("the background picture's extension \"" + header.BackPictureExt + "\" is not usable");
    const auto path = tempFolder / *name;
    ExtractMember(programPath, path, true, SectionStart(header, fileSize, kBackPictureSection),
                  header.BackPicturePackedSize, header.BackPictureSize);
    // Only the pixels are kept, and the loaded picture's full size and GIF frames are dropped.
    return std::move(loader.load(path).bitmap);
}

}  // namespace kestrel
