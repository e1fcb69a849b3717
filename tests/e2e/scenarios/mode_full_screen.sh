# /s shows a full-screen window that Escape ends with exit code 0, leaving
# no member file behind (files that earlier scenarios left in the shared
# prefix, such as an exit banner's picture, don't count).
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
scr="$SCENARIO_DIR/harbour.scr"
make_named_show "$scr" "Harbour Lights"
before=$(ss_files | sort)
start_program pid "$scr" /s
wait_window "Harbour Lights" --exe harbour.scr || fail "no full-screen window"
expect_full_screen "Harbour Lights" harbour.scr
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
leftover=$(comm -13 <(echo "$before") <(ss_files | sort))
[[ -z $leftover ]] || fail "member files left behind: $leftover"
