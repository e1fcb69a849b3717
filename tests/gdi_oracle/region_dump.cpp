// Prints the rectangles of GDI regions, one shape per input line, so that
// answers of the real GDI can be captured as literal tables for native tests:
//
//   rect L T R B
//   ellipse L T R B
//   roundrect L T R B CW CH
//   polygon winding|alternate X1 Y1 X2 Y2 ...
//
// Output per line: the shape, then "=>" and the rectangles "(l,t,r,b)".
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

HRGN MakeRegion(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "rect" || kind == "ellipse" || kind == "roundrect") {
        int l = 0, t = 0, r = 0, b = 0, cw = 0, ch = 0;
        in >> l >> t >> r >> b;
        if (kind == "rect") return CreateRectRgn(l, t, r, b);
        if (kind == "ellipse") return CreateEllipticRgn(l, t, r, b);
        in >> cw >> ch;
        return CreateRoundRectRgn(l, t, r, b, cw, ch);
    }
    if (kind == "polygon") {
        std::string mode;
        in >> mode;
        std::vector<POINT> points;
        int x = 0, y = 0;
        while (in >> x >> y) points.push_back(POINT{x, y});
        return CreatePolygonRgn(points.data(), static_cast<int>(points.size()),
                                mode == "alternate" ? ALTERNATE : WINDING);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::printf(
            "usage: region_dump < shapes\n"
            "Reads one shape a line (rect, ellipse, roundrect, polygon) and prints\n"
            "the rectangles of the GDI region it makes.\n");
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        HRGN region = MakeRegion(line);
        std::printf("%s =>", line.c_str());
        if (!region) {
            std::printf(" null\n");
            continue;
        }
        DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<char> buffer(size);
        auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
        GetRegionData(region, size, data);
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            std::printf(" (%ld,%ld,%ld,%ld)", rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        std::printf("\n");
        DeleteObject(region);
    }
    return 0;
}
