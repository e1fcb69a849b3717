# A show whose only item is a video plays it again and again: first blue,
# then yellow, then blue again; the member file stays while it loops and is
# deleted when the show ends.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
ffmpeg -loglevel error -y -f lavfi -i "color=c=blue:size=64x48:rate=10:duration=1" \
    -f lavfi -i "color=c=yellow:size=64x48:rate=10:duration=1" \
    -filter_complex "[0:v][1:v]concat=n=2:v=1[v]" -map "[v]" -c:v cinepak "$dir/loop.avi" ||
    fail "ffmpeg could not make the video"
cat >"$dir/show.toml" <<'TOML'
[show]
name = "Kestrel Loop"
[settings]
seconds = 30
sizing = "stretch"
[background]
color1 = "#00C000"
[[items]]
file = "loop.avi"
TOML
scr="$SCENARIO_DIR/loop.scr"
pack_show "$dir/show.toml" "$scr"

start_program pid "$scr" /s
wait_window "Kestrel Loop" --exe loop.scr || fail "no show window"
wait_colour 512 384 0 0 255 || fail "no video on screen: $(pixel "$SHOT" 512 384)"
wait_colour 512 384 255 255 0 || fail "the video's second half did not show: $(pixel "$SHOT" 512 384)"
wait_colour 512 384 0 0 255 || fail "the video did not start again: $(pixel "$SHOT" 512 384)"
ss_files | grep -qi '\.avi$' || fail "the looping video's file was deleted"

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
# The end of the show closes the video and deletes its file. (Other
# scenarios may leave files of their own there.)
if ss_files | grep -qi '\.avi$'; then fail "the video's file was left behind: $(ss_files)"; fi
