# A VP9 WebM, the only item of its show, plays through Media Foundation again
# and again: blue, then yellow, then blue again (where the engine cannot loop
# or seek by itself, as under Wine, a new engine starts it over). Its member
# file stays while it loops; Escape ends the show and leaves no member file.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/video_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=640x360:rate=25:duration=1" \
    -f lavfi -i "color=c=yellow:size=640x360:rate=25:duration=1" \
    -filter_complex "[0:v][1:v]concat=n=2:v=1[v]" -map "[v]" -c:v libvpx-vp9 -b:v 200k -deadline realtime \
    "$dir/loop.webm" || fail "ffmpeg could not make the video"
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel WebM"
[settings]
seconds = 30
sizing = "stretch"
[background]
color1 = "#00C000"
[[items]]
file = "loop.webm"
TOML
scr="$SCENARIO_DIR/webm.scr"
pack_show "$dir/show.toml" "$scr"

shows_video() { screenshot "$SHOT" 2>/dev/null && colour_within "$SHOT" 512 384 "$@" 40; }
start_program pid "$scr" /s
wait_window "Kestrel WebM" --exe webm.scr || fail "no show window"
poll "$E2E_WINDOW_DEADLINE" shows_video 0 0 255 || fail "no video on screen: $(pixel "$SHOT" 512 384)"
colour_within "$SHOT" 20 20 0 0 255 40 || fail "the video does not fill the screen: $(pixel "$SHOT" 20 20)"
poll "$E2E_WINDOW_DEADLINE" shows_video 255 255 0 || fail "the video's second half did not show: $(pixel "$SHOT" 512 384)"
poll "$E2E_WINDOW_DEADLINE" shows_video 0 0 255 || fail "the video did not start again: $(pixel "$SHOT" 512 384)"
poll "$E2E_WINDOW_DEADLINE" shows_video 255 255 0 || fail "the second pass did not play on: $(pixel "$SHOT" 512 384)"
ss_files | grep -qi '\.webm$' || fail "the looping video's file was deleted"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
# The end of the show closes the engine, which lets go of the file, and
# deletes it.
if ss_files | grep -qi '\.webm$'; then fail "the video's file was left behind: $(ss_files)"; fi
