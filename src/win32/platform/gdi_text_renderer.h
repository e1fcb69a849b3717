#pragma once
// Caption text with GDI. Plain text is GDI's ordinary DrawText output, not
// smoothed; smooth lines are drawn at twice the size and averaged down (one
// level of supersampling), so they look the same whatever font smoothing
// the user chose. Drawing goes through a white-on-black coverage mask, since
// GDI does not keep the alpha byte of what it draws into a 32-bit DIB.

#include "platform/text_renderer.h"

namespace kestrel::win32 {

class GdiTextRenderer final : public TextRenderer {
public:
    // Point sizes become pixels at `dpi`; by default the primary display's
    // effective DPI (the process is per-monitor aware).
    GdiTextRenderer();
    explicit GdiTextRenderer(int dpi) : dpi_(dpi) {}

    Rect measureText(const CaptionFont& font, std::string_view text) override;
    void drawSmoothLine(Bitmap32& target, const CaptionFont& font, std::string_view line, int x, int y,
                        Pixel32 color) override;
    void drawPlainText(Bitmap32& target, const CaptionFont& font, std::string_view text, const Rect& rect,
                       Pixel32 color) override;

    int dpi() const { return dpi_; }

private:
    int dpi_;
};

// The effective DPI of the primary display.
int PrimaryDisplayDpi();

}  // namespace kestrel::win32
