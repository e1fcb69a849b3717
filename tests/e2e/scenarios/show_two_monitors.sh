# Two monitors (Xephyr with two screens and Xinerama, inside an Xvfb): the
# show opens a second borderless window over the second monitor, and the
# pictures alternate between the two displays. With "DisableTwoMonitors"
# stored, only the primary window is made.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/host_lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
need_pack
command -v Xephyr >/dev/null || skip "Xephyr is not installed"

scr="$SCENARIO_DIR/twins.scr"
red_blue_show "Kestrel Twins" 2 "$scr"

# An outer Xvfb two screens wide, and Xephyr in it with one screen per half.
outerFile="$SCENARIO_DIR/outer.display" innerFile="$SCENARIO_DIR/inner.display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 2048x768x24 3>"$outerFile" >/dev/null 2>&1 &
E2E_STARTED_PIDS+=($!)
poll 30 grep -qs '[0-9]' "$outerFile" || fail "the outer Xvfb did not start"
outer=":$(tr -dc '0-9' <"$outerFile")"
DISPLAY=$outer Xephyr -displayfd 3 -noreset -nolisten tcp +xinerama -extension RANDR \
    -screen 1024x768x24 -origin 1024,0 -screen 1024x768x24 3>"$innerFile" >/dev/null 2>&1 &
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

# The inner root spans both monitors: the primary on the left half.
half_shows() { # LEFT R G B
    screenshot "$SHOT" 2>/dev/null && colour_near "$SHOT" $(($1 + 512)) 384 "$2" "$3" "$4"
}
# windows_at X : a window of the show covers the monitor at X.
window_at() {
    local w
    for w in $(xdotool search --onlyvisible --name "^Kestrel Twins\$" 2>/dev/null); do
        xdotool getwindowgeometry "$w" | tr '\n' ' ' | grep -q "Position: $1,0 .*Geometry: 1024x768" && return 0
    done
    return 1
}

start_program pid "$scr" /s
wait_window "Kestrel Twins" --exe twins.scr || fail "no show window"
poll 30 window_at 0 || fail "no window on the primary monitor"
poll 30 window_at 1024 || fail "no window on the second monitor"
# The first picture goes to the primary display, the next to the second.
poll 30 half_shows 0 255 0 0 || fail "the first picture is not on the primary monitor"
poll 30 half_shows 1024 0 0 255 || fail "the second picture is not on the second monitor"
colour_near "$SHOT" 512 384 255 0 0 || fail "the primary monitor lost its picture when the second got one"
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"

# Turned off by the stored setting: one window, every picture on it.
store_setting "Kestrel Twins" DisableTwoMonitors 1
start_program pid "$scr" /s
wait_window "Kestrel Twins" --exe twins.scr || fail "no show window with two monitors disabled"
poll 30 half_shows 0 255 0 0 || fail "the first picture is not on the primary monitor"
poll 30 half_shows 0 0 0 255 || fail "the second picture did not come to the primary monitor"
window_at 1024 && fail "a window covers the second monitor although two monitors are disabled"
send_keys Escape
code=$(wait_exit "$pid") || fail "Escape did not end the show"
[[ $code == 0 ]] || fail "exit code $code"
