# The configuration box of `kestrel.scr /c` keeps what the user changes: the
# seconds typed into the spin edit, the order, a size with a position and
# unticked effects are stored under the show's key (the effect selection as a
# text of ascending effect numbers), everything else keeps the payload's
# defaults, and the box opened again shows the stored choices.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg Round Trip"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
[settings]
seconds = 7
effect_speed = 3
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/roundtrip.scr"
pack_show "$dir/show.toml" "$scr"
key=$(settings_key "$name")
wine reg delete "$key" /f >/dev/null 2>&1 || true
exe=(--exe roundtrip.scr)

open_box() {
    start_program pid "$scr" /c
    wait_window "$name" "${exe[@]}" || fail "no configuration box"
}
close_box() {
    press_button "$name" Close "${exe[@]}" || fail "no Close button"
    local code
    code=$(wait_exit "$pid") || fail "the box did not end the program"
    [[ $code == 0 ]] || fail "exit code $code"
}

# enabled TEXT : the control with TEXT is enabled.
enabled() { window_tree "$name" "${exe[@]}" | awk -F'\t' -v t="$1" '$10 == t { found = $5 == 1 } END { exit !found }'; }
# checked TEXT [STATE] : the button with TEXT has STATE (1).
checked() { [[ $(check_state "$name" "$1" "${exe[@]}") == "${2:-1}" ]]; }
# shows TEXT : a control has exactly TEXT.
shows() { window_texts "$name" "${exe[@]}" | grep -qxF "$1"; }

open_box
screenshot "$SCENARIO_DIR/page-general.png"
wintext settext "$name" Edit 23 "${exe[@]}" || fail "no spin edit"
press_button "$name" "&Random" "${exe[@]}" || fail "no Random radio"
poll "$E2E_WINDOW_DEADLINE" checked "&Random" || fail "Random was not checked"

select_tab "$name" 1 "Item Size" "${exe[@]}" || fail "the Position page did not open"
screenshot "$SCENARIO_DIR/page-position.png"
! enabled "R&andom position" ||
    fail "the position radios are enabled while the size is 'Resize to fit screen'"
press_button "$name" "&Do not change size" "${exe[@]}" || fail "no 'Do not change size' radio"
poll "$E2E_WINDOW_DEADLINE" enabled "R&andom position" || fail "the position radios stayed disabled"
press_button "$name" "R&andom position" "${exe[@]}" || fail "no random position radio"
poll "$E2E_WINDOW_DEADLINE" checked "R&andom position" || fail "random position not checked"

select_tab "$name" 2 "Select All" "${exe[@]}" || fail "the Effects page did not open"
screenshot "$SCENARIO_DIR/page-effects.png"
# Untick the first, the sixth and the last effect.
for index in 0 5 119; do
    wintext lvset "$name" "$index" uncheck "${exe[@]}" || fail "could not untick effect $index"
done
select_tab "$name" 4 "Exit Conditions" "${exe[@]}" || fail "the Behavior page did not open"
screenshot "$SCENARIO_DIR/page-behavior.png"
close_box

expect() {
    local value
    value=$(reg_value "$key" "$1") || fail "no value $1 under $key"
    [[ $value == "$2" ]] || fail "$1 is '$value', expected '$2'"
}
expect Seconds 0x17
expect DisplayOrder 0x1
expect Stretch 0x3
# Untouched: the payload's defaults.
expect EffectSpeed 0x3
expect Loop 0x1
expect Mute 0x0
expect ExitESC 0x1
expect DesktopStart 0x0
wanted=$(seq 2 119 | grep -vx 6 | paste -sd ' ')
effect=$(wintext regchars "Software\\Glowmere\\$name" Effect | tr -d '\r') || fail "no Effect text"
[[ $effect == "$wanted" ]] || fail "Effect holds the codes '$effect', expected '$wanted'"

open_box
# The box may become visible before its controls are filled.
poll "$E2E_WINDOW_DEADLINE" shows 23 || fail "the spin edit does not show 23 on reopening"
for radio in "&Random" "&Do not change size" "R&andom position"; do
    checked "$radio" || fail "'$radio' is not checked on reopening"
done
checked "&Sequential" 0 || fail "'&Sequential' is still checked"
checks=$(control_items "$name" SysListView32 "${exe[@]}" | awk -F'\t' '$2 == 0 { print $1 }' | paste -sd ' ')
[[ $checks == "0 5 119" ]] || fail "unticked effects on reopening: '$checks', expected '0 5 119'"
close_box
