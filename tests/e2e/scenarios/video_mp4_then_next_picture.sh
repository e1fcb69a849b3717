# An H.264 MP4 (what phones and cameras record) plays through Media
# Foundation, stretched over the screen (sizing 1): the test pattern's bars
# show in their colours; when it ends the next picture follows at once and
# the video's member file is deleted.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/video_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
ffmpeg -loglevel error -y -f lavfi -i "smptebars=size=640x360:rate=25:duration=5" \
    -c:v libx264 -pix_fmt yuv420p "$dir/bars.mp4" || fail "ffmpeg could not make the video"
solid_picture "$dir/red.png" "#FF0000" 64 48
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel MP4"
[settings]
seconds = 30
display_order = "sequential"
sizing = "stretch"
effects = ["Crossfade"]
effect_speed = 10
mute_video = true
[background]
color1 = "#00C000"
[[items]]
file = "bars.mp4"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/mp4.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel MP4" --exe mp4.scr || fail "no show window"
wait_bars || fail "no test pattern on screen: $(bar_pixels)"
cp "$SHOT" "$SCENARIO_DIR/bars.png"

# The end of the video brings the next item at once, not after 30 seconds.
wait_colour 512 384 255 0 0 20 || fail "the next item did not follow the video: $(pixel "$SHOT" 512 384)"
poll 10 eval '! ss_files | grep -qi "\.mp4$"' || fail "the video's member file is still there: $(ss_files)"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
