// kestrel-frame-sheet: renders one picture item of a screen saver the way
// the show composes it (painted background, picture, mask, logo, caption) and
// writes the frame as a PNG, to look at without Windows.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <regex>
#include <system_error>

#include "box_text_renderer.h"
#include "codecs/native_picture_loader.h"
#include "item_frame.h"
#include "payload/reader.h"
#include "png_file.h"

namespace {

using namespace kestrel;

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    int next(int n) override {
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

// There is no desktop here: a show that paints on the desktop gets a
// neutral grey one.
class GreyDesktop : public DesktopCapture {
public:
    void captureDesktop(Bitmap32& canvas) override { canvas.clear(MakePixel(128, 128, 128)); }
};

// Windows' default colours for the entries captions and logos are likely to
// name; the rest stay black.
SystemColorTable DefaultSystemColors() {
    SystemColorTable table;
    table.set(5, 0xFFFFFF);   // window
    table.set(8, 0x000000);   // window text
    table.set(13, 0x6A240A);  // highlight
    table.set(14, 0xFFFFFF);  // highlight text
    table.set(15, 0xC8D0D4);  // button face
    table.set(18, 0x000000);  // button text
    return table;
}

// A private folder for the extracted members, removed with its content.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() / ("kestrel-frame-sheet-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_)) return;
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // With the separator the show's temporary folder ends with.
    std::filesystem::path path() const { return path_ / ""; }

private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kestrel-frame-sheet: renders one picture item of a screen saver as the show composes it, to a PNG"};
    std::string show, output, size = "1920x1080";
    int item = 0;
    unsigned seed = 1;
    app.add_option("show", show, "The screen saver")->required()->check(CLI::ExistingFile)->type_name("SHOW.scr");
    app.add_option("--item", item, "The item to render, counted from 0 (default 0)")->type_name("N");
    app.add_option("--size", size, "The screen size (default 1920x1080)")->type_name("WxH");
    app.add_option("-o,--output", output, "The PNG to write")->required()->type_name("out.png");
    app.add_option("--seed", seed, "Seed of the random placement modes (default 1)");
    CLI11_PARSE(app, argc, argv);

    std::smatch match;
    static const std::regex kSize(R"((\d{1,5})x(\d{1,5}))");
    if (!std::regex_match(size, match, kSize) || std::stoi(match[1]) == 0 || std::stoi(match[2]) == 0 ||
        std::stoi(match[1]) > 16384 || std::stoi(match[2]) > 16384) {
        std::cerr << "error: --size must be WIDTHxHEIGHT, each 1 to 16384, e.g. 1920x1080\n";
        return 2;
    }
    const int width = std::stoi(match[1]), height = std::stoi(match[2]);

    try {
        Payload payload;
        try {
            payload = ReadPayload(show);
        } catch (const PayloadError& e) {
            std::cerr << "error: " << show << " carries no readable show: " << e.what() << "\n";
            return 1;
        }
        ScratchFolder scratch;
        NativePictureLoader loader;
        tools::BoxTextRenderer text;
        SeededRandom random(seed);
        const SystemColorTable colors = DefaultSystemColors();
        GreyDesktop desktop;
        tools::FrameServices services{loader, text, random, desktop, colors};
        tools::ItemFrame result = tools::ComposeItemFrame(show, payload, item, width, height, scratch.path(), services);
        for (const auto& warning : result.warnings) std::cerr << "warning: " << warning << "\n";
        tools::WritePngFile(output, result.frame);
        const Rect& r = result.pictureRect;
        std::cout << "item " << item << " (" << payload.items[static_cast<size_t>(item)].Ext << ") at (" << r.left
                  << ", " << r.top << ", " << r.right << ", " << r.bottom << ") on " << width << "x" << height << " -> "
                  << output << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
