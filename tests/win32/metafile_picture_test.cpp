// Metafiles through the picture loader. Each test records its metafile with
// GDI first: a red block over the left half of an otherwise empty picture.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_files.h"
#include "win32/imaging/wic_picture_loader.h"

namespace kestrel::win32 {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::ReadFile;
using kestrel::testing::TempDir;
using kestrel::testing::WriteFile;

constexpr Pixel32 kRed = MakePixel(255, 0, 0);

void FillRed(HDC dc, int left, int top, int right, int bottom) {
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Without a pen, Rectangle fills up to right − 1 and bottom − 1.
    Rectangle(dc, left, top, right + 1, bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// An EMF whose frame is 1 × 0.5 inches: 96 × 48 pixels. Drawing is in the
// reference device's pixels, whatever its resolution.
void WriteEmf(const fs::path& path) {
    const RECT frame{0, 0, 2540, 1270};
    HDC dc = CreateEnhMetaFileW(nullptr, path.c_str(), &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    const int pixelsX = MulDiv(1270, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE) * 100);
    const int pixelsY = MulDiv(1270, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE) * 100);
    FillRed(dc, 0, 0, pixelsX, pixelsY);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

// A placeable WMF: box 64 × 32 units at 96 units per inch, so 64 × 32
// pixels; the metafile's window is the same box.
std::vector<uint8_t> PlaceableWmf(int16_t boxRight, int16_t boxBottom, uint16_t unitsPerInch) {
    HDC dc = CreateMetaFileW(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 64, 32, nullptr);
    FillRed(dc, 0, 0, 32, 32);
    HMETAFILE wmf = CloseMetaFile(dc);
    std::vector<uint8_t> bits(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(wmf);

    const uint16_t words[10] = {
        0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(boxRight), static_cast<uint16_t>(boxBottom), unitsPerInch, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : words) checksum ^= w;
    std::vector<uint8_t> file;
    for (uint16_t w : words) file.push_back(uint8_t(w)), file.push_back(uint8_t(w >> 8));
    file.push_back(uint8_t(checksum)), file.push_back(uint8_t(checksum >> 8));
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

TEST(MetafilePicture, PlaysAtItsOwnSizeWithTheUnpaintedPartTransparent) {
    TempDir dir;
    WriteEmf(dir / "drawing.emf");
    WriteFile(dir / "drawing.wmf", PlaceableWmf(64, 32, 96));
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"drawing.emf", 96, 48}, {"drawing.wmf", 64, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = WicPictureLoader().load(dir / c.name);
        EXPECT_EQ(picture.format, PictureFormat::Metafile);
        ASSERT_EQ(picture.bitmap.width(), c.width);
        ASSERT_EQ(picture.bitmap.height(), c.height);
        // Away from the edge between painted and empty, which scaling may move by a pixel.
        for (int y = 1; y < c.height - 1; ++y) {
            EXPECT_EQ(picture.bitmap.at(2, y), kRed) << y;
            EXPECT_EQ(picture.bitmap.at(c.width / 2 - 3, y), kRed) << y;
            EXPECT_EQ(PixelA(picture.bitmap.at(c.width / 2 + 3, y)), 0) << y;
            EXPECT_EQ(PixelA(picture.bitmap.at(c.width - 1, y)), 0) << y;
        }
    }
}

TEST(MetafilePicture, DamagedOrOversizedMetafilesFail) {
    TempDir dir;
    WriteEmf(dir / "whole.emf");
    std::vector<uint8_t> cut = ReadFile(dir / "whole.emf");
    cut.resize(60);
    std::vector<uint8_t> garbage = kestrel::testing::PatternBytes(300);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut.emf", cut},
        {"garbage.wmf", garbage},
        {"empty.emf", {}},
        {"no_inch.wmf", PlaceableWmf(64, 32, 0)},
        {"huge.wmf", PlaceableWmf(32767, 32767, 1)},
        {"flat.wmf", PlaceableWmf(64, 0, 96)},
    };
    for (const auto& c : cases) {
        WriteFile(dir / c.name, c.bytes);
        try {
            WicPictureLoader().load(dir / c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const PictureLoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.name) + ": ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace kestrel::win32
