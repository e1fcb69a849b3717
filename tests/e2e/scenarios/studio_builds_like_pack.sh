# Kestrel Studio opens the project named on its command line; the second
# item is moved up and given its own display time; Build writes the screen
# saver through the save dialog; closing asks to save the changes, and Yes
# saves the manifest. The studio's screen saver equals kestrel-pack's build
# of the saved manifest byte for byte.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"
need_pack

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
solid_picture "$dir/blue.png" "#0000FF"
printf '[show]\nname = "Studio Show"\n[settings]\nseconds = 3\n[[items]]\nfile = "red.png"\n[[items]]\nfile = "blue.png"\n' \
    >"$dir/show.toml"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
[[ $(control_items "$title" SysListView32 "${exe[@]}" | cut -f4 | tr '\n' ' ') == "red.png blue.png " ]] ||
    fail "the items list shows: $(control_items "$title" SysListView32 "${exe[@]}")"

wintext lvset "$title" 1 select "${exe[@]}" >/dev/null || fail "cannot select the second item"
press_button "$title" "&Up" "${exe[@]}" || fail "no Up button"
wait_window "show.toml * - Kestrel Studio" "${exe[@]}" || fail "the title does not show unsaved changes"
title="show.toml * - Kestrel Studio"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(control_items "$title" SysListView32 "${exe[@]}" | cut -f4 | head -1) == blue.png ]]' ||
    fail "Up did not move blue.png first: $(control_items "$title" SysListView32 "${exe[@]}")"
# The first edit is the selected items' display time.
wintext settext "$title" Edit 9 "${exe[@]}" || fail "no display time edit"

build_in_studio "$title" "$SCENARIO_DIR/studio.scr"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -qx "Built."' ||
    fail "the build did not finish: $(window_texts "$title" "${exe[@]}")"

close_window "$title" "${exe[@]}"
wait_window "Kestrel Studio" "${exe[@]}" || fail "no unsaved-changes question"
window_texts "Kestrel Studio" "${exe[@]}" | grep -q "Save the changes" || fail "the question reads: $(window_texts "Kestrel Studio" "${exe[@]}")"
press_button "Kestrel Studio" "&Yes" "${exe[@]}" || fail "no Yes button"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"

# blue.png first, with its own time.
[[ $(grep -A1 -m1 '^file' "$dir/show.toml" | tr '\n' ' ') == 'file = "blue.png" duration = 9 ' ]] ||
    fail "the saved manifest: $(cat "$dir/show.toml")"
pack_show "$dir/show.toml" "$SCENARIO_DIR/pack.scr"
cmp "$SCENARIO_DIR/pack.scr" "$SCENARIO_DIR/studio.scr" || fail "the studio's screen saver differs from kestrel-pack's"
