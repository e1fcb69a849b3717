# A damaged picture in a Kestrel Studio project: Build says which item is at
# fault and writes nothing; once the item is removed the build succeeds.
# Closing without saving (No) leaves the manifest as it was.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf 'this is no picture' >"$dir/broken.png"
printf '[[items]]\nfile = "red.png"\n[[items]]\nfile = "broken.png"\n' >"$dir/show.toml"
cp "$dir/show.toml" "$SCENARIO_DIR/show.toml.before"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"

build_in_studio "$title" "$SCENARIO_DIR/studio.scr"
wait_window "Kestrel Studio" "${exe[@]}" || fail "no message about the damaged picture"
message=$(window_texts "Kestrel Studio" "${exe[@]}")
grep -q "not written" <<<"$message" && grep -q "items\[1\].file: broken.png" <<<"$message" ||
    fail "the message reads: $message"
grep -q -- "--keep-going" <<<"$message" && fail "the message gives command-line advice: $message"
press_button "Kestrel Studio" OK "${exe[@]}" || fail "no OK button"
[[ ! -e $SCENARIO_DIR/studio.scr ]] || fail "a screen saver was written"
ls "$SCENARIO_DIR" | grep -q '\.tmp' && fail "a temporary file was left: $(ls "$SCENARIO_DIR")"

# The message box goes first.
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "Kestrel Studio" "${exe[@]}"' || fail "the message stays"
wintext lvset "$title" 1 select "${exe[@]}" || fail "cannot select the damaged item: $(window_tree "$title" "${exe[@]}")"
press_button "$title" "&Remove" "${exe[@]}" || fail "no Remove button"
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the title does not show unsaved changes"
[[ $(control_items "$title" SysListView32 "${exe[@]}" | cut -f4) == red.png ]] ||
    fail "the list after Remove: $(control_items "$title" SysListView32 "${exe[@]}")"
build_in_studio "$title" "$SCENARIO_DIR/studio.scr"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -qx "Built."' ||
    fail "the build did not finish: $(window_texts "$title" "${exe[@]}")"
[[ -s $SCENARIO_DIR/studio.scr ]] || fail "no screen saver written"

close_window "$title" "${exe[@]}"
wait_window "Kestrel Studio" "${exe[@]}" || fail "no unsaved-changes question"
press_button "Kestrel Studio" "&No" "${exe[@]}" || fail "no No button"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"
cmp -s "$dir/show.toml" "$SCENARIO_DIR/show.toml.before" || fail "the manifest changed: $(cat "$dir/show.toml")"
