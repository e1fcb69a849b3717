# The smallest valid payload (no items, no melodies, no pictures) reads
# without failure: /s shows its window, no box, and Escape ends it with 0.
source "$(dirname "$0")/../lib.sh"
scr="$SCENARIO_DIR/empty.scr"
make_empty_show "$scr"
start_program pid "$scr" /s
# The saver's name is empty, and so is the window's title.
until [[ $(window_rect "" --exe empty.scr 2>/dev/null) == "0 0 1024 768" ]]; do
    ! window_exists "Screen Saver" --exe empty.scr || fail "a message box appeared for a valid payload"
    is_running "$pid" || fail "the program ended without showing its window"
    ((SECONDS < E2E_WINDOW_DEADLINE)) || fail "no full-screen window"
    sleep 0.2
done
send_keys Escape
code=$(wait_exit "$pid") || fail "the program did not end"
[[ $code == 0 ]] || fail "exit code $code"
