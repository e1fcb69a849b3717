# The Effects page of Kestrel Studio's Show settings plays the selected
# effect between two of the show's own pictures: without a selection in the
# items list the first two pictures (the video before them is no picture),
# the preview showing the second and bringing in the first; with the second
# picture selected, that one comes first.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000" 320 240
solid_picture "$dir/blue.png" "#0000FF" 320 240
touch "$dir/clip.avi"
printf '[[items]]\nfile = "clip.avi"\n[[items]]\nfile = "red.png"\n[[items]]\nfile = "blue.png"\n' >"$dir/show.toml"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
settings="Show settings"

# mostly COLOUR : more than half of the preview's pixels are COLOUR.
mostly() {
    screenshot "$SCENARIO_DIR/screen.png"
    (($(count_colour "$SCENARIO_DIR/screen.png" "$left" "$top" "$right" "$bottom" "$1" 10) * 2 > area))
}

# preview_brings FIRST SECOND : the preview shows SECOND, and an effect picked in the list brings in FIRST.
preview_brings() {
    press_button "$title" "Show settin&gs..." "${exe[@]}" || fail "no Show settings button"
    wait_window "$settings" "${exe[@]}" || fail "no Show settings window"
    select_tab "$settings" 2 "Select All" "${exe[@]}" || fail "no Effects page"
    read -r left top right bottom < <(control_rect "$settings" KestrelEffectPreview "${exe[@]}") || fail "no preview"
    area=$(((right - left) * (bottom - top)))
    poll "$E2E_WINDOW_DEADLINE" mostly "$2" || fail "the preview does not show $2 first"
    wintext lvset "$settings" 22 select "${exe[@]}" >/dev/null || fail "cannot select an effect"
    poll "$E2E_WINDOW_DEADLINE" mostly "$1" || fail "the effect did not bring in $1"
    press_button "$settings" "Cancel" "${exe[@]}" || fail "no Cancel button"
    poll "$E2E_WINDOW_DEADLINE" eval '! window_exists "$settings" "${exe[@]}"' || fail "Cancel did not close the window"
}

preview_brings "#FF0000" "#0000FF"
wintext lvset "$title" 2 select "${exe[@]}" >/dev/null || fail "cannot select blue.png"
preview_brings "#0000FF" "#FF0000"
close_window "$title" "${exe[@]}"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"
