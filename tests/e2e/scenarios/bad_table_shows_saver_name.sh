# Once the strings are read, a failure shows the screen saver's name as the
# caption: here the header counts one item whose record is not in the file
# (the show reads the item table; the configuration box would not).
source "$(dirname "$0")/../lib.sh"
scr="$SCENARIO_DIR/badtable.scr"
cp "$KESTREL_SCR" "$scr"
{
    printf '\x06\x00Aurora'
    head -c 34 /dev/zero # the other 17 strings, empty
} >>"$scr"
write_trailer "$scr" $((42 + 230)) "Kestrelpak" 1
start_program pid "$scr" /s
wait_window "Aurora" --exe badtable.scr || fail "no failure box under the saver's name"
texts=$(window_texts "Aurora" --exe badtable.scr)
check_failure_box_texts "Aurora" "$texts" || fail "unexpected message box texts:"$'\n'"$texts"
close_window "Aurora" --exe badtable.scr
code=$(wait_exit "$pid") || fail "the program did not end after the box was closed"
[[ $code != 0 ]] || fail "exit code 0 after a payload failure"
