# /p HWND puts a 152x112 disabled child window at the top-left corner of the
# given window; the preview ends when that window goes away.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
[[ -f $KESTREL_PREVIEW_HOST ]] || fail "missing $KESTREL_PREVIEW_HOST"
scr="$SCENARIO_DIR/harbour.scr"
make_named_show "$scr" "Harbour Lights"
out="$SCENARIO_DIR/host.out"
# Its own output file; the exit code goes where wait_exit looks for it.
bash -c 'wine "$1" 90 >"$0/host.out" 2>"$0/host.err"; echo $? >"$0/exit.$$"' "$SCENARIO_DIR" "$KESTREL_PREVIEW_HOST" &
host=$!
E2E_STARTED_PIDS+=("$host")
poll "$E2E_WINDOW_DEADLINE" grep -q '^[0-9-]' "$out" || fail "the host window did not start"
handle=$(head -1 "$out" | tr -d '\r')
start_program pid "$scr" /p "$handle"
hostCode=$(wait_exit "$host" 120) || fail "the host did not finish"
report=$(tail -n +2 "$out" | tr -d '\r')
[[ $hostCode == 0 ]] || fail "preview not embedded as expected: $report"
code=$(wait_exit "$pid") || fail "the preview did not end with its host window"
[[ $code == 0 ]] || fail "exit code $code"
