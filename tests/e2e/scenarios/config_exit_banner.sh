# A show whose payload has an exit banner shows it, after Escape ends the
# show, as a borderless window of the picture's size in the middle of the
# screen; a click on the picture closes it and the program ends.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Exit Banner"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
solid_picture "$dir/banner.png" "#0000FF" 200 100
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
[pictures]
exit_banner = "banner.png"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/banner.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe banner.scr)

start_program pid "$scr" /s
wait_window "$name" "${exe[@]}" || fail "no show window"
wait_colour 512 384 255 0 0 || fail "the show's picture did not appear: $(pixel "$SHOT" 512 384)"
send_keys Escape
wait_window "Exit Banner" "${exe[@]}" || fail "no exit banner after the show ended"
rect=$(window_rect "Exit Banner" "${exe[@]}")
# (1024 - 200) / 2 and (768 - 100) / 2.
[[ $rect == "412 334 612 434" ]] || fail "the banner is at $rect, expected 412 334 612 434"
wait_colour 450 400 0 0 255 || fail "the banner's picture is not shown: $(pixel "$SHOT" 450 400)"
cp "$SHOT" "$SCENARIO_DIR/banner.png"
is_running "$pid" || fail "the program ended while its banner was shown"
# Away from the close mark in the top right corner.
click_at 450 400
code=$(wait_exit "$pid") || fail "a click on the banner did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
