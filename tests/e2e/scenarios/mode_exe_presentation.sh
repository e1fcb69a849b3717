# A copy named .EXE, in any letter case, is a presentation whatever its
# command line says: a full-screen window that Escape ends. Without the
# payload's permission it quits at once.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
exe="$SCENARIO_DIR/Show.eXe"
make_named_show "$exe" "Harbour Lights" 1
start_program pid "$exe" /c
wait_window "Harbour Lights" --exe Show.eXe || fail "no presentation window"
expect_full_screen "Harbour Lights" Show.eXe
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the presentation"
[[ $code == 0 ]] || fail "exit code $code"

denied="$SCENARIO_DIR/denied.exe"
make_named_show "$denied" "Harbour Lights" 0
start_program pid "$denied"
code=$(wait_exit "$pid") || fail "a presentation the payload does not permit kept running"
[[ $code == 0 ]] || fail "exit code $code when the presentation is not permitted"
