# /a asks the system to change the screen-saver password (nothing to do
# here) and quits without showing a window, not even for a moment.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
scr="$SCENARIO_DIR/harbour.scr"
make_named_show "$scr" "Harbour Lights"
maps="$SCENARIO_DIR/maps.log"
watch_window_maps "$maps" || fail "cannot watch the screen's windows"
start_program pid "$scr" /a 0
code=$(wait_exit "$pid") || fail "the program did not end"
[[ $code == 0 ]] || fail "exit code $code"
shown=$(window_maps "$maps")
((shown == 0)) || fail "$shown window(s) appeared in password mode: $(grep -A2 MapNotify "$maps")"
