# Kestrel Studio's Play from here: with the third of three items moved up
# (unsaved) and selected, the button writes a copy of the show into the
# temporary folder and plays it full screen from that item. The show's exit
# rules leave no way out but Escape is still honoured; once the show has
# ended the copy is gone. A copy left by a studio that ended while its show
# played is removed when the studio starts. With a setting of the show
# stored on this computer, the studio says that it applies.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
solid_picture "$dir/green.png" "#00FF00"
solid_picture "$dir/blue.png" "#0000FF"
{
    printf '[show]\nname = "Played Show"\n'
    printf '[settings]\nseconds = 60\nsizing = "stretch"\n'
    printf 'exit_mouse_move = false\nexit_mouse_button = false\nexit_keyboard = false\nexit_esc = false\n'
    for colour in red green blue; do printf '[[items]]\nfile = "%s.png"\n' "$colour"; done
} >"$dir/show.toml"

# play_copies : the copies Play from here wrote, anywhere in the prefix's user folders.
play_copies() { find "$WINEPREFIX/drive_c/users" -iname 'kestrel-play-*.scr' 2>/dev/null; }
temp=$(dirname "$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -iname temp | head -1)/x")
[[ -d $temp ]] || fail "no temporary folder in the prefix"
# 4000000000 is no process: its studio has ended.
echo "left over" >"$temp/kestrel-play-4000000000.scr"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
poll "$E2E_WINDOW_DEADLINE" eval '[[ -z $(play_copies) ]]' || fail "the left-over copy stays: $(play_copies)"

# An unsaved edit: blue moved up to second place, where it stays selected.
wintext lvset "$title" 2 select "${exe[@]}" >/dev/null || fail "cannot select the third item"
press_button "$title" "&Up" "${exe[@]}" || fail "no Up button"
title="show.toml * - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "the move did not change the project"

press_button "$title" "&Play from here" "${exe[@]}" || fail "no Play from here button"
poll "$E2E_WINDOW_DEADLINE" eval '[[ -n $(play_copies) ]]' || fail "no copy written to play"
copy=$(play_copies)
[[ $(dirname "$copy") == "$temp" ]] || fail "the copy is not in the temporary folder: $copy"
show_exe=$(basename "$copy")
wait_window "Played Show" --exe "$show_exe" || fail "no show window: $(window_texts "$title" "${exe[@]}")"
expect_full_screen "Played Show" "$show_exe"
wait_colour 512 384 0 0 255 || fail "the show does not start with the selected blue item"
window_texts "$title" "${exe[@]}" | grep -qx "Playing; Escape ends the show." ||
    fail "the studio's status: $(window_texts "$title" "${exe[@]}")"

# A second request while the show plays is refused and starts nothing new.
press_button "$title" "&Play from here" "${exe[@]}" || fail "no Play from here button"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -qx "A show is playing already; Escape ends it."' ||
    fail "a second request is not refused: $(window_texts "$title" "${exe[@]}")"
[[ $(play_copies | wc -l) == 1 ]] || fail "a second copy: $(play_copies)"
window_exists "Played Show" --exe "$show_exe" || fail "the second request ended the show"

send_keys Escape
poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "Played Show" --exe "$show_exe"' || fail "Escape did not end the show"
poll "$E2E_WINDOW_DEADLINE" eval '[[ -z $(play_copies) ]]' || fail "the copy stays after the show: $(play_copies)"
poll "$E2E_WINDOW_DEADLINE" eval '! window_texts "$title" "${exe[@]}" | grep -q "Playing"' ||
    fail "the studio still says it plays: $(window_texts "$title" "${exe[@]}")"

# A setting chosen on this computer in the show's configuration box is taken
# over the project's: the studio says so while the show plays.
store_setting "Played Show" Seconds 60
press_button "$title" "&Play from here" "${exe[@]}" || fail "no Play from here button"
wait_window "Played Show" --exe "$show_exe" || fail "no show window the second time"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -q "stored settings"' ||
    fail "the studio does not tell of the stored settings: $(window_texts "$title" "${exe[@]}")"
send_keys Escape
poll "$E2E_WINDOW_DEADLINE" eval '[[ -z $(play_copies) ]]' || fail "the second copy stays: $(play_copies)"
