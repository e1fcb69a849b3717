# The demo show packed by kestrel-pack reads without failure.
source "$(dirname "$0")/../lib.sh"
[[ -x $KESTREL_PACK ]] || skip "kestrel-pack not built in the native build"
manifest="$KESTREL_SOURCE/samples/show.toml"
[[ -f $manifest ]] || skip "samples/show.toml not there"
scr="$SCENARIO_DIR/sample.scr"
"$KESTREL_PACK" build --runtime "$KESTREL_SCR" -o "$scr" "$manifest" >"$SCENARIO_DIR/pack.log" 2>&1 ||
    fail "kestrel-pack failed: $(tail -5 "$SCENARIO_DIR/pack.log")"
start_program pid "$scr" /s
until window_exists "Kestrel Sample" --exe sample.scr; do
    ! window_exists "Screen Saver" --exe sample.scr || fail "a message box appeared for the packed sample"
    is_running "$pid" || fail "the program ended without showing its window"
    ((SECONDS < E2E_WINDOW_DEADLINE)) || fail "no show window"
    sleep 0.2
done
# Escape ends the show, and then closes the exit banner that comes up as it
# ends. A key sent before the show's window has the keyboard is lost, so it
# is sent again until the program has ended.
poll "$E2E_EXIT_DEADLINE" eval '! is_running $pid || { send_keys Escape; false; }'
code=$(wait_exit "$pid") || fail "the program did not end"
[[ $code == 0 ]] || fail "exit code $code"
