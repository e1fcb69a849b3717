# A cursor movement of 6 pixels ends the show while "ExitMouseMove" is on;
# with the stored "ExitMouseMove" 0 (over the payload's default of on) the
# same movement leaves the show running, and Escape still ends it.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

scr="$SCENARIO_DIR/moves.scr"
red_blue_show "Kestrel Moves" 2 "$scr"

# run_until_shown : starts the show with the cursor at (200, 200) and waits
# for its first picture.
run_until_shown() {
    move_mouse 200 200
    start_program pid "$scr" /s
    wait_window "Kestrel Moves" --exe moves.scr || fail "no show window"
    wait_colour 512 384 255 0 0 || fail "the first picture did not appear"
}

# On by default: 5 pixels on both axes is not enough, 6 on one is.
run_until_shown
move_mouse 205 205
# The second item proves the show went on after the small movement.
wait_colour 512 384 0 0 255 || fail "the show did not go on after a 5-pixel movement"
is_running "$pid" || fail "a 5-pixel movement ended the show"
move_mouse 206 200
code=$(wait_exit "$pid") || fail "a 6-pixel movement did not end the show"
[[ $code == 0 ]] || fail "exit code $code"

# Stored off: the same movement only shows the cursor.
store_setting "Kestrel Moves" ExitMouseMove 0
run_until_shown
move_mouse 230 230
wait_colour 512 384 0 0 255 || fail "the show did not go on after the movement"
is_running "$pid" || fail "the movement ended the show although ExitMouseMove is off"
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
