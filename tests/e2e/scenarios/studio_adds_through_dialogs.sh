# Kestrel Studio adds pictures through its real dialogs: two files at once
# through Add files... (their names typed in the dialog's file-name box),
# then a folder through Add folder... (its path typed likewise). The folder's
# first picture is moved up, the project saved and built; the built screen
# saver equals kestrel-pack's build of the saved manifest byte for byte.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"
need_pack

pictures="$SCENARIO_DIR/pictures"
mkdir -p "$pictures/more"
solid_picture "$pictures/red.png" "#FF0000"
solid_picture "$pictures/green.png" "#00FF00"
solid_picture "$pictures/more/blue.png" "#0000FF"
solid_picture "$pictures/more/white.png" "#FFFFFF"

start_studio pid
title="Untitled - Kestrel Studio"
order() { control_items "$title" SysListView32 "${exe[@]}" | cut -f4 | tr '\n' ' '; }

# dialog_choose TITLE TEXT BUTTON : types TEXT in the dialog's file-name box and presses BUTTON.
dialog_choose() {
    wait_window "$1" "${exe[@]}" || fail "no dialog '$1'"
    wintext settext "$1" Edit "$2" "${exe[@]}" || fail "no file-name box in '$1': $(window_tree "$1" "${exe[@]}")"
    press_button "$1" "$3" "${exe[@]}" || fail "no button $3 in '$1': $(window_texts "$1" "${exe[@]}")"
}

press_button "$title" "Add &files..." "${exe[@]}" || fail "no Add files button"
# The folder first, then both names at once.
dialog_choose "Add files" "$(winepath -w "$pictures")" "&Open"
dialog_choose "Add files" '"red.png" "green.png"' "&Open"
title="Untitled * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the files were not added"
[[ $(order) == "red.png green.png " ]] || fail "after Add files the list shows: $(order)"

press_button "$title" "Add f&older..." "${exe[@]}" || fail "no Add folder button"
wait_window "Add folder" "${exe[@]}" || fail "no folder dialog"
# The dialog's own button: "Select Folder" on Windows, "Open" in older dialogs.
folder_button=$(window_texts "Add folder" "${exe[@]}" | grep -xE '&?(Open|Select Folder)' | head -1)
[[ -n $folder_button ]] || fail "no button to choose the folder: $(window_texts "Add folder" "${exe[@]}")"
dialog_choose "Add folder" "$(winepath -w "$pictures/more")" "$folder_button"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(order) == "red.png green.png blue.png white.png " ]]' ||
    fail "after Add folder the list shows: $(order)"

# blue.png, the folder's first, moves up before green.png: a click selects it alone.
read -r left top right bottom < <(wintext lvrect "$title" 2 "${exe[@]}" | tr -d '\r') || fail "no third row"
click_at $(((left + right) / 3)) $(((top + bottom) / 2))
press_button "$title" "&Up" "${exe[@]}" || fail "no Up button"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(order) == "red.png blue.png green.png white.png " ]]' ||
    fail "Up gave: $(order)"

send_keys ctrl+s
dialog_choose "Save project" "$(winepath -w "$pictures/show.toml")" "&Save"
title="show.toml - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the project was not saved"

press_button "$title" "&Build..." "${exe[@]}" || fail "no Build button"
dialog_choose "Build screen saver" "$(winepath -w "$SCENARIO_DIR/studio.scr")" "&Save"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -qx "Built."' ||
    fail "the build did not finish: $(window_texts "$title" "${exe[@]}")"

pack_show "$pictures/show.toml" "$SCENARIO_DIR/pack.scr"
cmp "$SCENARIO_DIR/pack.scr" "$SCENARIO_DIR/studio.scr" || fail "the studio's screen saver differs from kestrel-pack's"
close_window "$title" "${exe[@]}"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"
