# /a asks the system to change the screen-saver password (nothing to do
# here) and quits without showing a window.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
scr="$SCENARIO_DIR/harbour.scr"
make_named_show "$scr" "Harbour Lights"
start_program pid "$scr" /a 0
while is_running "$pid"; do
    ! window_exists "Harbour Lights" --exe harbour.scr || fail "a window appeared in password mode"
    ((SECONDS < E2E_EXIT_DEADLINE)) || fail "the program did not end"
done
code=$(wait_exit "$pid") || fail "the program did not end"
[[ $code == 0 ]] || fail "exit code $code"
