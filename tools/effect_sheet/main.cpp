// kestrel-effect-sheet: runs transition effects between two built-in
// pictures and writes, per effect, one row of evenly spaced frames to a PNG:
// the old picture, the frames, and the screen after the final paint.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "effect_recorder.h"
#include "png_file.h"
#include "test_pictures.h"
#include "trans/catalogue.h"

namespace {

using namespace kestrel;

// Pixels between neighbouring pictures, both across and down the sheet; the sheet is first filled
// with kGapColor so these gaps show.
constexpr int kGap = 2;
constexpr Pixel32 kGapColor = MakePixel(32, 32, 32);

// An effect given by number or by name; a name can stand for two effects.
std::vector<int> ResolveEffect(const std::string& text) {
    // Text made only of digits is taken as a number; anything else, including a number with a
    // sign, is looked up as a name.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // Four or more digits are looked up as 0, so std::stoi never sees a value too large for
        // int.
        const int number = text.size() <= 3 ? std::stoi(text) : 0;
        if (FindEffect(number) == nullptr) throw std::runtime_error("no effect numbered " + text + " (1 to 120)");
        return {number};
    }
    // A name may give several effects. Each of them becomes its own row, in the order returned.
    std::vector<int> numbers = EffectNumbersByName(text);
    if (numbers.empty()) throw std::runtime_error("no effect named \"" + text + "\"");
    return numbers;
}

// The 1-based frames to show of `frameCount`, evenly spaced, the last one last.
std::vector<int> SampleFrames(int frameCount, int samples) {
    std::vector<int> frames;
    for (int j = 1; j <= samples; ++j)
        frames.push_back(std::max(1, static_cast<int>((static_cast<int64_t>(j) * frameCount + samples - 1) / samples)));
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "kestrel-effect-sheet: renders evenly spaced frames of transition effects between two built-in pictures, "
        "one row per effect (old picture | frames | after the final paint), to a PNG"};
    std::vector<std::string> effects;
    std::string size = "320x240", output;
    int steps = 32, frames = 8;
    unsigned seed = 1;
    app.add_option("--effect", effects, "An effect by number (1 to 120) or name; repeat for more rows")
        ->required()
        ->type_name("N|NAME");
    app.add_option("--size", size, "The picture size (default 320x240)")->type_name("WxH");
    app.add_option("--steps", steps, "The step count N (default 32)")->check(CLI::Range(1, 100000));
    app.add_option("--frames", frames, "Frames shown per effect (default 8)")->check(CLI::Range(1, 64));
    app.add_option("--seed", seed, "Seed of the effects that draw random numbers (default 1)");
    app.add_option("-o,--output", output, "The PNG to write")->required()->type_name("out.png");
    // On a parse error or a help request, this returns from main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    std::smatch match;
    // At most four digits per side, so std::stoi cannot overflow. Zero and sizes over 4096 are
    // rejected below with exit code 2, and runtime failures later give 1.
    static const std::regex kSize(R"((\d{1,4})x(\d{1,4}))");
    if (!std::regex_match(size, match, kSize) || std::stoi(match[1]) == 0 || std::stoi(match[2]) == 0 ||
        std::stoi(match[1]) > 4096 || std::stoi(match[2]) > 4096) {
        std::cerr << "error: --size must be WIDTHxHEIGHT, each 1 to 4096, e.g. 320x240\n";
        return 2;
    }
    const int width = std::stoi(match[1]), height = std::stoi(match[2]);

    try {
        std::vector<int> numbers;
        for (const auto& text : effects) {
            std::vector<int> found = ResolveEffect(text);
            numbers.insert(numbers.end(), found.begin(), found.end());
        }

        const Bitmap32 oldPicture = tools::MakeOldPicture(width, height);
        const Bitmap32 newPicture = tools::MakeNewPicture(width, height);
        // Each row holds the old picture, `frames` samples and the final screen.
        const int columns = frames + 2;
        const int rows = static_cast<int>(numbers.size());
        // The widths are in 64 bits because the row count is unbounded. For example, 320x240 with
        // 8 frames and 3 rows gives 10 * 322 - 2 = 3218 by 3 * 242 - 2 = 724.
        const int64_t sheetWidth = static_cast<int64_t>(columns) * (width + kGap) - kGap;
        const int64_t sheetHeight = static_cast<int64_t>(rows) * (height + kGap) - kGap;
        // Refuses sheets above 256 Mi pixels before allocating anything.
        if (sheetWidth * sheetHeight > 256LL * 1024 * 1024) {
            std::cerr << "error: the sheet would be " << sheetWidth << "x" << sheetHeight
                      << " pixels; ask for fewer effects, frames or a smaller size\n";
            return 2;
        }
        Bitmap32 sheet(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight));
        sheet.clear(kGapColor);

        for (int r = 0; r < rows; ++r) {
            const int effect = numbers[static_cast<size_t>(r)];
            // A first run counts the frames, a second keeps the chosen ones.
            const int frameCount = tools::RecordEffect(effect, oldPicture, newPicture, steps, {}, seed).frameCount;
            const std::vector<int> chosen = SampleFrames(frameCount, frames);
            tools::EffectFrames run = tools::RecordEffect(effect, oldPicture, newPicture, steps, chosen, seed);

            // Row r starts below r pictures and their gaps; column c starts at c * (width + kGap).
            const int y = r * (height + kGap);
            const auto place = [&](const Bitmap32& picture, int column) {
                sheet.copyFrom(picture, picture.bounds(), column * (width + kGap), y);
            };
            place(oldPicture, 0);
            // run.samples holds one screen per entry of `chosen`, which has exactly `frames`
            // entries.
            for (int c = 0; c < frames; ++c) place(run.samples[static_cast<size_t>(c)], c + 1);
            place(run.finalScreen, frames + 1);

            std::cout << "row " << r + 1 << ": effect " << effect << " \"" << FindEffect(effect)->name << "\", "
                      << run.frameCount << " frames; shown:";
            for (int f : chosen) std::cout << " " << f;
            std::cout << std::endl;
        }
        tools::WritePngFile(output, sheet);
        std::cout << "wrote " << output << " (" << sheetWidth << "x" << sheetHeight << ")\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
