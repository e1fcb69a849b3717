# An MP4 that cannot be played (here damaged: a valid start, then noise)
# fails as a video that does not start: nothing shows for it, the show goes
# on to the next item at its time, and Escape still ends the show cleanly
# with no member file left behind.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=64x48:rate=10:duration=1" -c:v libx264 \
    "$SCENARIO_DIR/good.mp4" || fail "ffmpeg could not make the video"
{ head -c 64 "$SCENARIO_DIR/good.mp4"; head -c 20000 /dev/urandom; } >"$dir/broken.mp4"
solid_picture "$dir/red.png" "#FF0000" 64 48
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Broken"
[settings]
seconds = 3
display_order = "sequential"
sizing = "stretch"
effects = ["Crossfade"]
effect_speed = 10
[background]
color1 = "#00C000"
[[items]]
file = "broken.mp4"
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/broken.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Broken" --exe broken.scr || fail "no show window"
wait_colour 512 384 255 0 0 || fail "the show did not go on past the damaged video: $(pixel "$SHOT" 512 384)"
is_running "$pid" || fail "the show ended"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
if ss_files | grep -qi 'SSIMG'; then fail "member files left behind: $(ss_files)"; fi
