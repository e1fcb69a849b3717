/*
 * Builds one show that sets every manifest key, with small member files written into the test's
 * folder. The text is shaped to exercise many forms the reader accepts: settings given by name or
 * by number, effects mixing names, numbers and repeats, masks and sounds picked by name or by
 * index, captions as a subtable. writeEveryKeyShow must be called before any build, because the
 * manifest's paths name the files it writes. It only returns the manifest text; the caller decides
 * where to write it.
 */
#pragma once
// A show whose manifest sets every key, with small member files: the
// manifest's reader, its writer and the builder are all checked against it.

#include <string>

#include "pack_fixture.h"

namespace kestrel::pack::testing {

// Reader, writer and builder tests derive from this fixture so that all of them check against the
// same show.
class EveryKeyFixture : public PackFixture {
protected:
    // Writes the member files into the test's folder and returns the text of
    // a manifest in that folder that uses them all.
    std::string writeEveryKeyShow() {
        // All member files sit under media/, so the manifest's paths exercise subfolders; b.PNG
        // keeps an upper-case extension.
        write("media/a.jpg", Compressible("item a"));
        write("media/b.PNG", Incompressible("item b"));
        write("media/movie.swf", Incompressible("movie"));
        write("media/oval.gif", Compressible("mask"));
        write("media/square.bmp", Compressible("mask 2"));
        write("media/chime.wave", Compressible("sound"));
        write("media/tune.mp3", Incompressible("tune"));
        write("media/back.jpeg", Compressible("back"));
        write("media/logo.png", Incompressible("logo"));
        write("media/exit.gif", Compressible("exit"));
        // preview and banner get Bmp content because pictures.preview refuses a file that is not a
        // BMP, as the errors test shows.
        write("media/preview.bmp", Bmp("preview"));
        write("media/banner.bmp", Bmp("banner"));
        write("media/flash.ocx", Compressible("control"));
        // The text table holds a non-ASCII character in UTF-8.
        write("texts.txt", "Screen Saver\nAbout=\xC3\x80 propos\n");
        // Effect 120 sits just below 121, which the errors test refuses. The second mask has no
        // name, so the second item picks it as mask = 1. The last item sets only its file, so it
        // keeps every default.
        return R"(
[show]
name = "Caf\u00e9 Show"
about_text = "line one\nline two"
website = "https://example.org/"
f1_link = "https://example.org/f1"
exit_link = "https://example.org/exit"
banner_link = "https://example.org/banner"
exit_banner_link = "https://example.org/exit-banner"
text_table = "texts.txt"
flash_control = "media/flash.ocx"

[settings]
seconds = 12
display_order = "shuffle"
sizing = 4
effect_speed = 9
effects = [120, "crossfade", 3, 3, "Iris Close"]
loop = false
mute = true
shuffle_melody = true
desktop_start = true
first_item_once = true
mute_video = true
allow_own_playlist = true
play_one_random = true
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = false
disable_two_monitors = true
wallpaper_key = true
presentation_allowed = true

[config_box]
hide_general_tab = true
hide_position_tab = true
hide_effects_tab = true
hide_sound_tab = true
hide_behavior_tab = true

[background]
color1 = "#102030"
color2 = -2147483633
style = "fans"
picture = "media/back.jpeg"
picture_mode = 1
desktop = true
random_colors = true
random_style = true
per_item = true

[logo]
picture = "media/logo.png"
position = "bottom_right"
margin_x = 7
margin_y = -3
transparent = 0x00FF00

[pictures]
preview = "media/preview.bmp"
banner = "media/banner.bmp"
exit_banner = "media/exit.gif"

[[masks]]
name = "oval"
file = "media/oval.gif"

[[masks]]
file = "media/square.bmp"

[[enter_sounds]]
name = "chime"
file = "media/chime.wave"

[[melodies]]
file = "media/tune.mp3"

[[items]]
file = "media/a.jpg"
duration = 30
sizing = "fit_random"
mask = "oval"
enter_sound = 0
mirror = true
flip = true
grey = true
effects = ["Fade To Black", 1]
effect_speed = 2
[items.caption]
text = "Hello\nworld"
font = "Tahoma"
size = 18
style = ["bold", "italic"]
color = "#FF8000"
box_color = "#000080"
position = 3
margin_x = 5
margin_y = 6
box = false
shadow = true
smooth = false

[[items]]
file = "media/b.PNG"
mask = 1
effect_speed = 7

[[items]]
file = "media/movie.swf"
)";
    }
};

}  // namespace kestrel::pack::testing
