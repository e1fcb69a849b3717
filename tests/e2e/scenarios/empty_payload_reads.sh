# The smallest valid payload (no items, no melodies, no pictures) reads
# without failure: the program ends by itself with code 0 and shows no box.
source "$(dirname "$0")/../lib.sh"
scr="$SCENARIO_DIR/empty.scr"
make_empty_show "$scr"
start_program pid "$scr"
while is_running "$pid"; do
    ! window_exists "Screen Saver" --exe empty.scr || fail "a message box appeared for a valid payload"
    ((SECONDS < E2E_EXIT_DEADLINE)) || fail "the program did not end"
done
code=$(wait_exit "$pid") || fail "the program did not end"
[[ $code == 0 ]] || fail "exit code $code"
