/*
 * Turns a preview request into a composed first frame and shows it in a static bitmap control.
 * PreviewComposer::compose fills an EarlyPictureFile from the request and refuses any frame
 * FirstFrameComposable rejects. It reads the picture and logo through two one-entry caches, then
 * passes them, a GDI text renderer and the current system colours to ComposeFirstFrame.
 * PreviewPane::show turns the resulting Bitmap32 into an opaque DIB section and swaps it into the
 * control with STM_SETIMAGE. The pane owns that bitmap until the next swap or its own destruction.
 */
#include "studio/preview_pane.h"

#include "show/first_frame.h"
#include "studio/picture_bitmap.h"
#include "win32/imaging/wic_picture_loader.h"
#include "win32/platform/gdi_text_renderer.h"

namespace kestrel::studio {
namespace fs = std::filesystem;

namespace {

// The system colours as Windows has them now, high-contrast schemes
// included.
SystemColorTable CurrentSystemColors() {
    SystemColorTable table;
    // Each index below SystemColorSource::kCount is read with GetSysColor on every compose, so a
    // change of colour scheme shows on the next preview.
    for (int i = 0; i < SystemColorSource::kCount; ++i) table.set(i, GetSysColor(i));
    return table;
}

}  // namespace

PreviewFrame PreviewComposer::compose(const PreviewRequest& request, PixelSize size) {
    // A pane with no area yields no frame and an empty note, and nothing is read or composed.
    if (size.width <= 0 || size.height <= 0) return {};
    // The picture member carries only the file name, with empty data.
    EarlyPictureFile file{{request.picture.filename(), {}}, request.header, request.item, std::nullopt};
    // The plan's sizes are filled in by the build; the preview only needs to
    // know what the show has.
    file.header.LogoPackedSize = request.logo ? 1 : 0;
    file.header.BackPicturePackedSize = request.hasBackPicture ? 1 : 0;
    // The logo member is named only when the request has a logo, which keeps it in step with
    // LogoPackedSize above.
    if (request.logo) file.logo = EarlyMember{request.logo->filename(), {}};
    // This check runs before any file is read, so an item the preview cannot show costs no
    // decoding.
    if (!FirstFrameComposable(file))
        return {std::nullopt,
                L"This item's frame depends on a random draw, a mask, the desktop, a background "
                L"picture or an animation; play the show to see it."};
    // The picture is cached by path and size, so editing the item's options at the same pane size
    // reuses the decoded picture.
    const Picture* decoded = picture(request.picture, size);
    if (!decoded) return {std::nullopt, L"The picture cannot be read."};
    const Picture* logoPicture = request.logo ? logo(*request.logo) : nullptr;
    // A logo the request names but that cannot be decoded stops the preview; the frame is not
    // composed without it.
    if (request.logo && !logoPicture) return {std::nullopt, L"The logo cannot be read."};
    win32::GdiTextRenderer text(request.dpi);
    const SystemColorTable colors = CurrentSystemColors();
    auto frame = ComposeFirstFrame(file, *decoded, logoPicture ? &logoPicture->bitmap : nullptr, size.width,
                                   size.height, text, colors);
    if (!frame) return {std::nullopt, L"There is nothing to show."};
    // An empty note marks a frame that was composed.
    return {std::move(frame), L""};
}

const Picture* PreviewComposer::picture(const fs::path& path, PixelSize size) {
    // A miss replaces the entry before reading, so a failed read stays cached as no picture and is
    // not retried until the path or size changes.
    if (!picture_ || picture_->path != path || picture_->size != size) {
        picture_ = Read{path, size, std::nullopt};
        // The scaling callback ignores the picture's own size and always asks for exactly the
        // pane's size.
        try {
            // Read no larger than the pane needs.
            picture_->picture = win32::WicPictureLoader().loadScaled(path, [size](PixelSize) { return size; });
        } catch (const std::exception&) {
        }
    }
    // The pointer points into picture_ and holds until a later call replaces the entry.
    return picture_->picture ? &*picture_->picture : nullptr;
}

const Picture* PreviewComposer::logo(const fs::path& path) {
    // The logo is cached by path only and loaded at its own size; as with the picture, a failed
    // load stays cached.
    if (!logo_ || logo_->path != path) {
        logo_ = Read{path, {}, std::nullopt};
        try {
            logo_->picture = win32::WicPictureLoader().load(path);
        } catch (const std::exception&) {
        }
    }
    return logo_->picture ? &*logo_->picture : nullptr;
}

PreviewPane& PreviewPane::create(const ControlParent& parent) {
    // SS_BITMAP makes the static control draw the bitmap set with STM_SETIMAGE, and
    // SS_REALSIZECONTROL fits that bitmap to the control's size.
    ControlWindow::create(parent, {WC_STATICW, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_REALSIZECONTROL}, L"");
    return *this;
}

PreviewPane::~PreviewPane() {
    // Deletes the last bitmap handed to the control.
    if (bitmap_) DeleteObject(bitmap_);
}

void PreviewPane::show(const std::optional<Bitmap32>& frame) {
    // With no frame, or a bitmap GDI could not make, a null image is set and the pane goes empty.
    HBITMAP next = frame ? PictureBitmap(*frame, BitmapAlpha::Opaque) : nullptr;
    const auto previous =
        reinterpret_cast<HBITMAP>(SendMessageW(hwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(next)));
    // What the control hands back is ours, or a copy it made of ours.
    if (previous && previous != bitmap_) DeleteObject(previous);
    // The old bitmap is deleted only after the control has let go of it.
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = next;
    InvalidateRect(hwnd(), nullptr, TRUE);
}

PixelSize PreviewPane::size() const {
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    return {client.right, client.bottom};
}

}  // namespace kestrel::studio
