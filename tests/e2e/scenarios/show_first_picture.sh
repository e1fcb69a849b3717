# /s: the first picture appears at once, composed on the show's background
# with the logo and its caption; a later screenshot shows the next item;
# Escape ends the show with exit code 0 and no item's file left.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 64 48
solid_picture "$dir/blue.png" "#0000FF" 64 48
solid_picture "$dir/logo.png" "#FFFFFF" 16 16
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Colours"
[settings]
seconds = 3
display_order = "sequential"
sizing = 2
effects = ["Crossfade"]
effect_speed = 10
[background]
color1 = "#00C000"
color2 = "#00C000"
[logo]
picture = "logo.png"
position = "top_left"
[[items]]
file = "red.png"
[items.caption]
text = "Harbour"
size = 20
color = "#000000"
box_color = "#FFFF00"
position = "bottom_center"
[[items]]
file = "blue.png"
TOML
scr="$SCENARIO_DIR/colours.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Colours" --exe colours.scr || fail "no show window"
expect_full_screen "Kestrel Colours" colours.scr
# The red picture, unchanged in size, in the middle of the green background.
wait_colour 512 384 255 0 0 || fail "the first picture is not in the middle: $(pixel "$SHOT" 512 384)"
colour_near "$SHOT" 300 300 0 192 0 || fail "no background colour beside the picture: $(pixel "$SHOT" 300 300)"
colour_near "$SHOT" 8 8 255 255 255 || fail "no logo in the top left corner: $(pixel "$SHOT" 8 8)"
colour_near "$SHOT" 40 40 0 192 0 || fail "the logo is larger than its picture: $(pixel "$SHOT" 40 40)"
yellow=$(count_colour "$SHOT" 0 0 1024 768 yellow 10)
((yellow > 40)) || fail "no caption box ($yellow yellow pixels)"
cp "$SHOT" "$SCENARIO_DIR/first.png"

# The next item follows by itself.
wait_colour 512 384 0 0 255 || fail "the second item did not follow: $(pixel "$SHOT" 512 384)"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
# The items' files go (the logo's stays for the next run).
leftover=$(ss_files | grep -i 'SSIMG')
[[ -z $leftover ]] || fail "member files left behind: $leftover"
