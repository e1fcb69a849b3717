# No argument, /c and /c:HWND open the configuration window under the
# saver's name; its Close button ends the program with code 0.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
scr="$SCENARIO_DIR/harbour.scr"
make_named_show "$scr" "Harbour Lights"
for args in "" "/c" "/c:1234"; do
    # shellcheck disable=SC2086
    start_program pid "$scr" $args
    wait_window "Harbour Lights" --exe harbour.scr || fail "no configuration window for '$args'"
    rect=$(window_rect "Harbour Lights" --exe harbour.scr)
    [[ $rect != "0 0 1024 768" ]] || fail "the configuration window is full screen for '$args'"
    press_button "Harbour Lights" Close --exe harbour.scr || fail "no Close button for '$args'"
    code=$(wait_exit "$pid") || fail "the configuration window did not close for '$args'"
    [[ $code == 0 ]] || fail "exit code $code for '$args'"
done
