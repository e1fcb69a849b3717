# Kestrel Studio's Install after a build: the screen saver is copied into
# the user's application data (no administrator needed) and made the one in
# use through HKCU\Control Panel\Desktop. Before a build, Install cannot be
# pressed.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../tools/show_lib.sh"
source "$(dirname "$0")/../tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
mkdir -p "$dir"
solid_picture "$dir/red.png" "#FF0000"
printf '[show]\nname = "Installed Show"\n[[items]]\nfile = "red.png"\n' >"$dir/show.toml"
desktop='HKCU\Control Panel\Desktop'
wine reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null 2>&1

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
press_button "$title" "&Install" "${exe[@]}"
sleep 1
window_exists "Kestrel Studio" "${exe[@]}" && fail "Install did something before a build"
reg_value "$desktop" SCRNSAVE.EXE >/dev/null && fail "SCRNSAVE.EXE was set before a build"

build_in_studio "$title" "$SCENARIO_DIR/Installed Show.scr"
poll "$E2E_WINDOW_DEADLINE" eval 'window_texts "$title" "${exe[@]}" | grep -qx "Built."' ||
    fail "the build did not finish: $(window_texts "$title" "${exe[@]}")"

press_button "$title" "&Install" "${exe[@]}" || fail "no Install button"
wait_window "Kestrel Studio" "${exe[@]}" || fail "no message after Install"
message=$(window_texts "Kestrel Studio" "${exe[@]}")
grep -q "is installed as" <<<"$message" || fail "the message reads: $message"
press_button "Kestrel Studio" OK "${exe[@]}" || fail "no OK button"

registered=$(reg_value "$desktop" SCRNSAVE.EXE) || fail "SCRNSAVE.EXE is not set: $(reg_query "$desktop")"
[[ $(reg_value "$desktop" ScreenSaveActive) == 1 ]] || fail "ScreenSaveActive: $(reg_query "$desktop" ScreenSaveActive)"
installed=$(winepath -u "$registered" | tr -d '\r')
[[ -f $installed ]] || fail "SCRNSAVE.EXE names $registered, which is no file"
local_app_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')" | tr -d '\r')
[[ $(realpath "$installed") == "$(realpath "$local_app_data")"/* ]] ||
    fail "installed outside the user's application data: $registered"
cmp "$installed" "$SCENARIO_DIR/Installed Show.scr" || fail "the installed screen saver differs from the built one"

close_window "$title" "${exe[@]}"
code=$(wait_exit "$pid") || fail "the studio did not end"
[[ $code == 0 ]] || fail "exit code $code"
