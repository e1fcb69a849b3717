# A payload that hides all five pages opens a configuration box whose page
# control has no tabs and shows none of the pages' controls; the buttons
# beside the pages stay.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

name="Cfg No Tabs"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
cat >"$dir/show.toml" <<TOML
[show]
name = "$name"
[config_box]
hide_general_tab = true
hide_position_tab = true
hide_effects_tab = true
hide_sound_tab = true
hide_behavior_tab = true
[[items]]
file = "red.png"
TOML
scr="$SCENARIO_DIR/notabs.scr"
pack_show "$dir/show.toml" "$scr"
exe=(--exe notabs.scr)

start_program pid "$scr" /c
wait_window "$name" "${exe[@]}" || fail "no configuration box"
screenshot "$SCENARIO_DIR/box.png"
tabs=$(control_items "$name" SysTabControl32 "${exe[@]}") || fail "no page control"
[[ -z $tabs ]] || fail "tabs shown although every page is hidden:"$'\n'"$tabs"
for caption in "Image Duration" "Item Size" "Select All" "&Mute sounds" "Exit Conditions"; do
    ! is_shown "$name" "$caption" "${exe[@]}" || fail "'$caption' is visible although its page is hidden"
done
for caption in "About..." Close; do
    is_shown "$name" "$caption" "${exe[@]}" || fail "no visible '$caption' button"
done
press_button "$name" Close "${exe[@]}" || fail "no Close button"
code=$(wait_exit "$pid") || fail "the box did not end the program"
[[ $code == 0 ]] || fail "exit code $code"
