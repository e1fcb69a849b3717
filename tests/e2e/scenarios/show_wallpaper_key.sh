# F2 with the wallpaper key allowed makes the picture on screen the desktop
# wallpaper (the values under "Control Panel\Desktop"), shows a notice on a
# white box, and the show goes on, also when F2 is released with keys ending
# the show; Escape then ends it.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 64 48
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Wallpaper"
[settings]
sizing = 2
exit_keyboard = true
wallpaper_key = true
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/wallpaper.scr"
pack_show "$dir/show.toml" "$scr"

desktop='HKCU\Control Panel\Desktop'
start_program pid "$scr" /s
wait_window "Kestrel Wallpaper" --exe wallpaper.scr || fail "no show window"
wait_colour 512 384 255 0 0 || fail "the picture did not appear"
send_keys F2
wallpaper_set() { reg_value "$desktop" Wallpaper 2>/dev/null | grep -qi 'Screen Saver Wallpaper.bmp'; }
poll 30 wallpaper_set || fail "no wallpaper value after F2: $(reg_query "$desktop")"
# The notice stands on a white box, readable on any picture (the background
# around the picture is black here).
notice_shown() {
    screenshot "$SHOT" && (($(count_colour "$SHOT" 100 201 220 211 white) > 120 * 10 / 2))
}
poll 30 notice_shown || fail "no readable notice at (100, 200)"
# Releasing F2 is part of the key press that set the wallpaper, not an input
# that ends the show. The second F2 comes after that release: when it sets
# the wallpaper again, the release has been dealt with and the show ran on.
wine reg delete "$desktop" /v Wallpaper /f >/dev/null 2>&1 || fail "cannot clear the wallpaper value"
send_keys F2
poll 30 wallpaper_set || fail "releasing F2 ended the show: $(is_running "$pid" && echo running || echo ended)"
is_running "$pid" || fail "F2 ended the show"
file=$(reg_value "$desktop" Wallpaper)
unix=$(winepath -u "$file" 2>/dev/null)
[[ -s $unix ]] || fail "the wallpaper file $file is missing"
# The wallpaper is the picture: red in its middle.
convert "$unix" -gravity center -crop 1x1+0+0 +repage "$SCENARIO_DIR/middle.png"
colour_near "$SCENARIO_DIR/middle.png" 0 0 255 0 0 || fail "the wallpaper is not the picture on screen"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
