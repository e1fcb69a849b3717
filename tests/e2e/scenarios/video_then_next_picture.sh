# A video item plays stretched over the whole screen (sizing 1); when it ends
# the next picture follows at once and the video's member file is deleted.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
# One second of blue, in a codec that Wine's video player decodes.
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=64x48:rate=10:duration=1" -c:v cinepak "$dir/blue.avi" ||
    fail "ffmpeg could not make the video"
solid_picture "$dir/red.png" "#FF0000" 64 48
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Video"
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
file = "blue.avi"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/video.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Video" --exe video.scr || fail "no show window"
wait_colour 512 384 0 0 255 || fail "no video on screen: $(pixel "$SHOT" 512 384)"
colour_near "$SHOT" 20 20 0 0 255 || fail "the video does not fill the screen: $(pixel "$SHOT" 20 20)"

# The end of the video brings the next item at once, not after 30 seconds.
wait_colour 512 384 255 0 0 20 || fail "the next item did not follow the video: $(pixel "$SHOT" 512 384)"
poll 10 eval '! ss_files | grep -qi "\.avi$"' || fail "the video's member file is still there: $(ss_files)"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
