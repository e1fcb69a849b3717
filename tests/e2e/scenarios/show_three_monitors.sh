# Three monitors of different shapes (Xephyr with three screens and Xinerama,
# inside an Xvfb): a 1280 x 720 primary, a 768 x 1024 portrait one to its
# right and a 1024 x 768 one to its left. Every monitor is covered from the
# start, pictures go to them in turn, each fitted to its own monitor (on the
# portrait one a landscape picture fills the width with the background above
# and below), and a mouse move on another monitor ends the show. With
# "DisableTwoMonitors" stored the other two show the window colour, never
# the desktop, and a mouse move over one of them ends the show too.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack
command -v Xephyr >/dev/null || skip "Xephyr is not installed"

# Three 2:1 pictures, red, green and blue, fitted to the screen for six
# seconds each (long enough for a loaded machine's screenshots to see each
# state) on a plain yellow background (yellow is also the window
# colour).
name="Kestrel Triplets"
scr="$SCENARIO_DIR/triplets.scr"
dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
for colour in red:#FF0000 green:#00FF00 blue:#0000FF; do
    solid_picture "$dir/${colour%%:*}.png" "${colour#*:}" 320 160
done
{
    printf '[show]\nname = "%s"\n[settings]\nseconds = 6\nsizing = 0\n' "$name"
    printf 'effects = ["Crossfade"]\neffect_speed = 10\n'
    printf '[background]\ncolor1 = "#FFFF00"\ncolor2 = "#FFFF00"\n'
    for colour in red green blue; do printf '[[items]]\nfile = "%s.png"\n' "$colour"; done
} >"$dir/show.toml"
pack_show "$dir/show.toml" "$scr"

# The screens in the order Xinerama lists them, at their X positions. Wine
# takes the first screen as the primary monitor and places the others around
# it: the portrait screen right of it, the 4:3 screen left of it (negative x
# on Windows), and the show goes to them in that order.
primaryX=1024 portraitX=2304 leftX=0
outerFile="$SCENARIO_DIR/outer.display" innerFile="$SCENARIO_DIR/inner.display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 3072x1024x24 3>"$outerFile" >/dev/null 2>&1 &
E2E_STARTED_PIDS+=($!)
poll 30 grep -qs '[0-9]' "$outerFile" || fail "the outer Xvfb did not start"
outer=":$(tr -dc '0-9' <"$outerFile")"
# -wr: the desktop (the root window) is white, a colour no picture has.
DISPLAY=$outer Xephyr -displayfd 3 -noreset -nolisten tcp +xinerama -extension RANDR -wr \
    -origin $primaryX,0 -screen 1280x720x24 -origin $portraitX,0 -screen 768x1024x24 \
    -origin $leftX,0 -screen 1024x768x24 3>"$innerFile" >/dev/null 2>&1 &
E2E_STARTED_PIDS+=($!)
poll 30 grep -qs '[0-9]' "$innerFile" || fail "Xephyr did not start"
export DISPLAY=":$(tr -dc '0-9' <"$innerFile")"
poll 30 xdpyinfo >/dev/null 2>&1 || fail "Xephyr on $DISPLAY does not answer"

# A prefix of its own: Wine keeps the monitors it found with the prefix.
export WINEPREFIX="$SCENARIO_DIR/prefix"
mkdir -p "$WINEPREFIX"
stop_wine() { wineserver -k >/dev/null 2>&1 || true; e2e_cleanup; }
trap stop_wine EXIT
WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i >/dev/null 2>&1 || fail "wineboot failed on $DISPLAY"

# Points in the middle of each monitor, on the root's pixels.
primary_at() { colour_near "$SHOT" $((primaryX + 640)) 360 "$@"; }
portrait_at() { colour_near "$SHOT" $((portraitX + 384)) 512 "$@"; }
left_at() { colour_near "$SHOT" $((leftX + 512)) 384 "$@"; }
RED="255 0 0" GREEN="0 255 0" BLUE="0 0 255" YELLOW="255 255 0" WHITE="255 255 255"

# shows P T L : a new screenshot has colour P on the primary monitor, T on
# the portrait one and L on the left one.
shows() {
    screenshot "$SHOT" 2>/dev/null && primary_at $1 && portrait_at $2 && left_at $3
}

start_program pid "$scr" /s
wait_window "$name" --exe triplets.scr || fail "no show window"
# The first picture on every monitor at once.
poll 30 shows "$RED" "$RED" "$RED" || fail "the first picture is not on all three monitors"
# Fitted to each monitor's own shape: 320 x 160 fills the portrait screen's
# width, 384 rows from row 320, with the background above and below; on the
# primary it fills 640 rows from row 40, on the left one 512 rows from 128.
x=$((portraitX + 384))
for probe in 100:"$YELLOW" 316:"$YELLOW" 324:"$RED" 700:"$RED" 708:"$YELLOW" 1000:"$YELLOW"; do
    colour_near "$SHOT" $x ${probe%%:*} ${probe#*:} ||
        fail "the portrait monitor's picture is not fitted to its width at row ${probe%%:*}"
done
colour_near "$SHOT" $((primaryX + 640)) 20 $YELLOW || fail "the primary monitor's picture is not fitted to it"
colour_near "$SHOT" $((primaryX + 640)) 60 $RED || fail "the primary monitor's picture is not fitted to it"
colour_near "$SHOT" $((leftX + 512)) 100 $YELLOW || fail "the left monitor's picture is not fitted to it"
colour_near "$SHOT" $((leftX + 512)) 150 $RED || fail "the left monitor's picture is not fitted to it"
# Then one picture per monitor, in the system's order.
poll 30 shows "$RED" "$GREEN" "$RED" || fail "the second picture did not come to the portrait monitor alone"
poll 30 shows "$RED" "$GREEN" "$BLUE" || fail "the third picture did not come to the left monitor alone"
# A mouse move on another monitor ends the show (ExitMouseMove is on).
move_mouse $((portraitX + 100)) 900
code=$(wait_exit "$pid") || fail "a mouse move on the portrait monitor did not end the show"
[[ $code == 0 ]] || fail "exit code $code"

# Kept to the primary monitor: the others are covered in the window colour
# from the start and never show the desktop.
store_setting "$name" DisableTwoMonitors 1
move_mouse $((primaryX + 640)) 360
start_program pid "$scr" /s
wait_window "$name" --exe triplets.scr || fail "no show window with two monitors disabled"
poll 10 shows "$RED" "$YELLOW" "$YELLOW" || fail "the other monitors are not covered in the window colour"
covered() {
    screenshot "$SHOT" 2>/dev/null || return 1
    portrait_at $WHITE && fail "the portrait monitor shows the desktop"
    left_at $WHITE && fail "the left monitor shows the desktop"
    portrait_at $YELLOW && left_at $YELLOW || fail "another monitor does not show the window colour"
    primary_at $GREEN
}
poll 30 covered || fail "the second picture did not come to the primary monitor"
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"

# A mouse move over a blank cover ends the show as well.
start_program pid "$scr" /s
wait_window "$name" --exe triplets.scr || fail "no show window with two monitors disabled"
poll 10 shows "$RED" "$YELLOW" "$YELLOW" || fail "the other monitors are not covered in the window colour"
move_mouse $((leftX + 200)) 600
code=$(wait_exit "$pid") || fail "a mouse move on the covered left monitor did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
