/*
 * Holds the ordered table of the 120 transition effects and two lookups over it. A number finds
 * its entry by position: number n is entry n - 1, with range checking. A name is matched against
 * every entry without regard to case, collecting each effect number that matches. Each entry gives
 * the family routine that draws the effect and the variant that routine receives.
 */
#include "trans/catalogue.h"

#include <cctype>

namespace kestrel {

// The position of each entry is its effect number, so inserting, removing or reordering an entry
// changes the effect that every later number selects. The variant is the family routine's own
// index, not a global number: entry 77, "Diagonal Unfold From Up Left", runs Triangles variant 1.
// The array's size rejects a 121st initialiser at compile time; with fewer than 120, the last
// entries would be value-initialised and left without a name.
const std::array<EffectInfo, kEffectCount> kEffectCatalogue = {{
    {"Slide From Up Left", EffectFamily::Slides, 1},
    {"Slide From Up Right", EffectFamily::Slides, 2},
    {"Slide From Bottom Right", EffectFamily::Slides, 3},
    {"Slide From Bottom Left", EffectFamily::Slides, 4},
    {"Slide From Left", EffectFamily::Slides, 5},
    {"Slide From Right", EffectFamily::Slides, 6},
    {"Slide From Bottom", EffectFamily::Slides, 7},
    {"Slide From Up", EffectFamily::Slides, 8},
    {"Door Close", EffectFamily::Slides, 9},
    {"Door Open", EffectFamily::Slides, 10},
    {"Close From Corners", EffectFamily::Slides, 11},
    {"Iris Close", EffectFamily::Slides, 12},
    {"Sliding Jaws Vertical", EffectFamily::Slides, 13},
    {"Falling Columns", EffectFamily::Slides, 14},
    {"Sliding Jaws Horizontal", EffectFamily::Slides, 15},
    {"Sliding Columns", EffectFamily::Slides, 16},
    {"Vertical Two Part Slide", EffectFamily::Slides, 17},
    {"Horizontal Two Part Slide", EffectFamily::Slides, 18},
    {"Sliding Columns From Sides", EffectFamily::Slides, 19},
    {"Sliding Columns From Up & Bottom", EffectFamily::Slides, 20},
    {"Blinds Slide Right", EffectFamily::Slides, 21},
    {"Blinds Slide Left", EffectFamily::Slides, 22},
    {"Unfold From Left", EffectFamily::Unfolds, 1},
    {"Unfold From Right", EffectFamily::Unfolds, 2},
    {"Unfold From Up", EffectFamily::Unfolds, 3},
    {"Unfold From Bottom", EffectFamily::Unfolds, 4},
    {"Unfold From Up Left", EffectFamily::Unfolds, 5},
    {"Unfold From Up Right", EffectFamily::Unfolds, 6},
    {"Unfold From Bottom Right", EffectFamily::Unfolds, 7},
    {"Unfold From Bottom Left", EffectFamily::Unfolds, 8},
    {"Unfold From Both Sides", EffectFamily::Unfolds, 9},
    {"Unfold From Middle To Sides", EffectFamily::Unfolds, 10},
    {"Unfold From All Corners", EffectFamily::Unfolds, 11},
    {"Unfolding Iris", EffectFamily::Unfolds, 12},
    {"Unfolding Vertical Jaws", EffectFamily::Unfolds, 13},
    {"Unfolding Falling Columns", EffectFamily::Unfolds, 14},
    {"Unfolding Horizontal Jaws", EffectFamily::Unfolds, 15},
    {"Unfolding Horizontal Columns", EffectFamily::Unfolds, 16},
    {"Vertical Two Part Unfold", EffectFamily::Unfolds, 17},
    {"Horizontal Two Part Unfold", EffectFamily::Unfolds, 18},
    {"Unfolding Columns Horizontally", EffectFamily::Unfolds, 19},
    {"Unfolding Columns Vertically", EffectFamily::Unfolds, 20},
    {"Vertical Lines From Sides", EffectFamily::Unfolds, 21},
    {"Horizontal Lines From Up & Bottom", EffectFamily::Unfolds, 22},
    {"Vertical Lines From Left & Back", EffectFamily::Unfolds, 23},
    {"Horizontal Lines From Up & Back", EffectFamily::Unfolds, 24},
    {"Horizontal Lines From Left", EffectFamily::Unfolds, 25},
    {"Horizontal Lines From Right", EffectFamily::Unfolds, 26},
    {"Horizontal Lines From Left & Back", EffectFamily::Unfolds, 27},
    {"Horizontal Lines From Right & Back", EffectFamily::Unfolds, 28},
    {"Horizontal Lines From Both Sides", EffectFamily::Unfolds, 29},
    {"Vertical Lines From Up", EffectFamily::Unfolds, 30},
    {"Vertical Lines From Bottom", EffectFamily::Unfolds, 31},
    {"Vertical Lines From Up & Back", EffectFamily::Unfolds, 32},
    {"Vertical Lines From Bottom & Back", EffectFamily::Unfolds, 33},
    {"Vertical Lines From Up & Bottom", EffectFamily::Unfolds, 34},
    {"Cross Lines From Bottom Left", EffectFamily::Unfolds, 35},
    {"Cross Lines From Up Left", EffectFamily::Unfolds, 36},
    {"Cross Lines From Bottom Right", EffectFamily::Unfolds, 37},
    {"Cross Lines From Up Right", EffectFamily::Unfolds, 38},
    {"Sweep From Left", EffectFamily::Unfolds, 39},
    {"Sweep From Up", EffectFamily::Unfolds, 40},
    {"Download From Left", EffectFamily::Unfolds, 41},
    {"Download From Up", EffectFamily::Unfolds, 42},
    {"Line Drop From Right", EffectFamily::LineDrop, 1},
    {"Line Drop From Left", EffectFamily::LineDrop, 2},
    {"Line Drop From Bottom", EffectFamily::LineDrop, 3},
    {"Line Drop From Up", EffectFamily::LineDrop, 4},
    {"Box Out", EffectFamily::BoxOut, 0},
    {"Box In", EffectFamily::BoxIn, 0},
    {"Ellipse Out", EffectFamily::Ellipses, 1},
    {"Ellipse In", EffectFamily::Ellipses, 2},
    {"Ellipse From Left", EffectFamily::Ellipses, 3},
    {"Ellipse From Right", EffectFamily::Ellipses, 4},
    {"Ellipse From Up", EffectFamily::Ellipses, 5},
    {"Ellipse From Bottom", EffectFamily::Ellipses, 6},
    {"Diagonal Unfold From Up Left", EffectFamily::Triangles, 1},
    {"Diagonal Unfold From Up Right", EffectFamily::Triangles, 2},
    {"Diagonal Unfold From Bottom Right", EffectFamily::Triangles, 3},
    {"Diagonal Unfold From Bottom Left", EffectFamily::Triangles, 4},
    {"Propeller Clockwise", EffectFamily::Triangles, 5},
    {"Propeller Counter-Clockwise", EffectFamily::Triangles, 6},
    {"Clock", EffectFamily::Triangles, 7},
    {"Clock Counter-Clockwise", EffectFamily::Triangles, 8},
    {"Chaos Star", EffectFamily::Triangles, 9},
    {"Window Washer", EffectFamily::Triangles, 10},
    {"Triangles", EffectFamily::Triangles, 11},
    {"Quarter Clock To Bottom Right", EffectFamily::Triangles, 12},
    {"Quarter Clock To Up Left", EffectFamily::Triangles, 13},
    {"Quarter Clock To Up Left", EffectFamily::Triangles, 14},
    {"Quarter Clock To Bottom Left", EffectFamily::Triangles, 15},
    {"Diamond In", EffectFamily::Triangles, 16},
    {"Diamond Out", EffectFamily::Triangles, 17},
    {"Diagonal Unfold From Corners 1", EffectFamily::Triangles, 18},
    {"Diagonal Unfold From Corners 2", EffectFamily::Triangles, 19},
    {"Random Horizontal Lines", EffectFamily::RandomCells, 1},
    {"Random Vertical Lines", EffectFamily::RandomCells, 2},
    {"Random Rectangles", EffectFamily::RandomCells, 3},
    {"Random Ellipses", EffectFamily::RandomCells, 4},
    {"Random Large Ellipses", EffectFamily::RandomCells, 5},
    {"Sweep From Inside Out", EffectFamily::Spiral, 1},
    {"Sweep From Outside In", EffectFamily::Spiral, 2},
    {"Zoom In", EffectFamily::Zooms, 1},
    {"Zoom From Up Left", EffectFamily::Zooms, 2},
    {"Zoom From Up Right", EffectFamily::Zooms, 3},
    {"Zoom From Bottom Left", EffectFamily::Zooms, 4},
    {"Zoom From Bottom Right", EffectFamily::Zooms, 5},
    {"Zoom From Left", EffectFamily::Zooms, 6},
    {"Zoom From Up", EffectFamily::Zooms, 7},
    {"Zoom From Right", EffectFamily::Zooms, 8},
    {"Zoom From Bottom", EffectFamily::Zooms, 9},
    {"Zoom Door Close Horizontal", EffectFamily::Zooms, 10},
    {"Zoom Door Close Vertical", EffectFamily::Zooms, 11},
    {"Quattro Zoom In", EffectFamily::Zooms, 12},
    {"Crossfade", EffectFamily::Fade, 1},
    {"Fade To Black", EffectFamily::Fade, 2},
    {"Fade Unfold From Left", EffectFamily::FadeUnfold, 1},
    {"Fade Unfold From Right", EffectFamily::FadeUnfold, 2},
    {"Fade Unfold From Up", EffectFamily::FadeUnfold, 3},
    {"Fade Unfold From Bottom", EffectFamily::FadeUnfold, 4},
}};

// Number 0 (no transition), negatives and anything above 120 all give nullptr, so callers must
// test the result before reading it. For example, 69 reads index 68, which is "Box Out" in the
// BoxOut family.
const EffectInfo* FindEffect(int number) {
    if (number < 1 || number > kEffectCount) return nullptr;
    return &kEffectCatalogue[static_cast<size_t>(number - 1)];
}

// The size test comes first so that the loop index stays within both views. Characters are
// compared one byte at a time, so only single-byte letters fold.
static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is given the char converted to unsigned char, because passing a negative
        // char value other than EOF to it is undefined.
        auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Scans the whole table every call, so the numbers come out in ascending order, and the result is
// an empty vector when nothing matches. The name "quarter clock to up left" matches entries 88 and
// 89, giving {89, 90}, the Triangles variants 13 and 14.
std::vector<int> EffectNumbersByName(std::string_view name) {
    std::vector<int> numbers;
    for (int i = 0; i < kEffectCount; ++i) {
        // i + 1 turns the zero-based table index back into the effect number that FindEffect
        // accepts.
        if (EqualsIgnoringCase(kEffectCatalogue[static_cast<size_t>(i)].name, name)) numbers.push_back(i + 1);
    }
    return numbers;
}

}  // namespace kestrel
