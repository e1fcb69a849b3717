# A stored display time beyond the spin edit's range shows limited to 60 in
# the configuration box, and closing the box stores the limited value.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Seconds Limit"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf '[show]\nname = "%s"\n[[items]]\nfile = "red.png"\n' "$name" >"$dir/show.toml"
scr="$SCENARIO_DIR/limit.scr"
pack_show "$dir/show.toml" "$scr"
key=$(settings_key "$name")
wine reg delete "$key" /f >/dev/null 2>&1 || true
store_setting "$name" Seconds 100

start_program pid "$scr" /c
wait_window "$name" --exe limit.scr || fail "no configuration box"
edit_text() { window_tree "$name" --exe limit.scr | awk -F'\t' '$1 == "Edit" { print $10; exit }'; }
# The box may become visible before its controls are filled.
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(edit_text) == 60 ]]' ||
    fail "the spin edit shows '$(edit_text)' for a stored 100, expected 60"
press_button "$name" Close --exe limit.scr || fail "no Close button"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
[[ $(reg_value "$key" Seconds) == 0x3c ]] || fail "Seconds stored as $(reg_value "$key" Seconds), expected 0x3c"
