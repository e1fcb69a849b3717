# A copy named .exe runs as a presentation: it does not advance by itself
# while the slide time has not passed, the bar comes up at the bottom centre
# when the mouse moves and hides again later, a click beside the bar shows
# the next item, so does Next on the bar (and Space after it does not), a
# click on Close ends the presentation.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack

exe="$SCENARIO_DIR/Steered.exe"
red_blue_show "Kestrel Steered" 600 "$exe" "presentation_allowed = true"

move_mouse 100 100
start_program pid "$exe"
wait_window "Kestrel Steered" --exe Steered.exe || fail "no presentation window"
wait_colour 512 384 255 0 0 || fail "the first picture did not appear"

# The bar: 193 x 41, centred, 20 pixels above the bottom edge.
left=$(((1024 - 193) / 2)) top=$((768 - 41 - 20))
colour_near "$SHOT" $((left + 96)) $((top + 20)) 0 0 0 || fail "the bar shows before any movement"
move_mouse 300 300
# The bar's face is light; the show's background here is black.
bar_shown() { screenshot "$SHOT" && (($(brightness "$SHOT" $left $top $((left + 193)) $((top + 41))) > 50)); }
poll 20 bar_shown || fail "the bar did not appear on mouse movement"
cp "$SHOT" "$SCENARIO_DIR/bar.png"
is_running "$pid" || fail "the movement ended the presentation"

# A click beside the bar is Next.
xdotool click 1
wait_colour 512 384 0 0 255 20 || fail "a click beside the bar did not show the next item"

# Next on the bar goes on to the next item (the first again). The bar is
# mouse only: Space afterwards does not press Next once more.
move_mouse $((left + 126)) $((top + 20))
poll 20 bar_shown || fail "the bar is not there for Next"
xdotool click 1
wait_colour 512 384 255 0 0 20 || fail "Next on the bar did not show the next item"
send_keys space
move_mouse 300 300

# Five seconds after the last movement, away from the bar, it hides again;
# the picture Next brought stays all the while (a Next by Space would have
# shown the other one long before).
hidden_on_same_item() {
    screenshot "$SHOT" || return 1
    colour_near "$SHOT" 512 384 255 0 0 || fail "Space after a click on Next showed another item"
    (($(brightness "$SHOT" $left $top $((left + 193)) $((top + 41))) < 5))
}
poll 30 hidden_on_same_item || fail "the bar did not hide again"

# Close is the bar's last button.
move_mouse $((left + 166)) $((top + 20))
poll 20 bar_shown || fail "the bar is not there for Close"
xdotool click 1
code=$(wait_exit "$pid") || fail "Close did not end the presentation"
[[ $code == 0 ]] || fail "exit code $code"
