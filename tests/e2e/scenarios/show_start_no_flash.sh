# /s: from the moment the first picture appears until the program's early
# windows have gone, the screen shows nothing but the show's window colour
# and its picture: no black (or other) frame while the show's own window
# takes over from the window that showed the first picture early.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

picture=2080C0 window=C03020
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
# A real JPEG's decoding, with a little grain, placed unscaled in the middle
# of the window colour.
convert -size 480x360 "xc:#$picture" -seed 7 -attenuate 0.15 +noise Gaussian -quality 90 "$dir/first.jpg" ||
    fail "could not make the picture"
solid_picture "$dir/second.png" "#00FF00" 64 48
cat >"$dir/show.toml" <<TOML
[show]
name = "Start Colours"
[background]
color1 = "#$window"
color2 = "#$window"
[settings]
seconds = 600
display_order = "sequential"
sizing = 2
effects = ["Crossfade"]
[[items]]
file = "first.jpg"
[[items]]
file = "second.png"
TOML
scr="$SCENARIO_DIR/colours.scr"
pack_show "$dir/show.toml" "$scr"

ready="$SCENARIO_DIR/watch-ready"
rm -f "$ready"
PYTHONPATH="$KESTREL_SOURCE/tests/e2e/tools" python3 "$KESTREL_SOURCE/tests/e2e/tools/watch_start.py" \
    --picture "$picture" --window "$window" --title "Start Colours" --point 512,384 --point 8,8 --point 1010,750 \
    --ready "$ready" >"$SCENARIO_DIR/watch.log" 2>&1 &
watcher=$!
E2E_STARTED_PIDS+=("$watcher")
poll 30 test -e "$ready" || fail "the screen watcher did not start: $(cat "$SCENARIO_DIR/watch.log")"
start_program pid "$scr" /s
wait "$watcher"
watched=$?
cat "$SCENARIO_DIR/watch.log"
case $watched in
    0) ;;
    1) fail "a colour other than the show's between the first picture and the end of the start (see above)" ;;
    *) fail "the start was not seen to its end (see above)" ;;
esac

send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
