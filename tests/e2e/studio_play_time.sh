#!/usr/bin/env bash
# Kestrel Studio's Play from here on a show of 500 photographs under Wine:
# the time from the press to the show's full-screen window, the copy it
# plays against the size of the screen saver Build writes, and the time of
# that Build for comparison.
#
#   tests/e2e/studio_play_time.sh WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints the figures and exits 0; it fails only
# when a program does not do its part. The 500 items are ten 3000x2000
# plasma JPEGs copied under 500 names. KESTREL_STUDIO_PHOTOS may name a
# folder of base0.jpg..base9.jpg to use instead of making them;
# KESTREL_STUDIO_PLAY_ONLY=1 leaves out the Build.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -eq 2 ]] || { sed -n '2,13s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 2; }
win64=$(cd "$1" && pwd) || exit 2
studio="$win64/src/studio/kestrel-studio.exe"
export KESTREL_SCR="$win64/src/win32/kestrel.scr" KESTREL_WINTEXT="$win64/tests/e2e/wintext.exe"
for required in "$studio" "$KESTREL_SCR" "$KESTREL_WINTEXT"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 preset first" >&2; exit 2; }
done
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }
export SCENARIO_DIR="$KESTREL_WINE_TMP/studio-play"
rm -rf "$SCENARIO_DIR"
mkdir -p "$SCENARIO_DIR"
source "$here/lib.sh"
source "$here/tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
five_hundred_photographs "$dir" $'seconds = 60\nexit_mouse_move = false'
echo "the photographs: $(du -sh "$dir" | cut -f1)"

start_studio pid "$dir/show.toml"
title="show.toml - Kestrel Studio"
poll "$E2E_WINDOW_DEADLINE" eval '[[ $(control_items "$title" SysListView32 "${exe[@]}" | wc -l) == 500 ]]' ||
    fail "the list does not show 500 items"
wintext lvset "$title" 250 select "${exe[@]}" >/dev/null || fail "cannot select item 250"

copies() { find "$WINEPREFIX/drive_c/users" -iname 'kestrel-play-*.scr' 2>/dev/null; }
press_button "$title" "&Play from here" "${exe[@]}" || fail "no Play from here button"
# The click is posted as wintext ends. The copy is renamed into place when
# its last byte is written, and the show's window is an X window by its
# title: both are seen without starting a Wine process, which would take
# the processor from what is measured. The studio's window is looked at
# every 10 s for a failure.
start=$(date +%s.%N)
looks=0
failed() {
    (( ++looks % 100 == 0 )) && window_texts "$title" "${exe[@]}" | grep -qx "The show could not be played."
}
until [[ -n $(copies) ]]; do
    failed && fail "the show could not be played"
    sleep 0.1
done
copySeconds=$(echo "$(date +%s.%N) - $start" | bc)
until xwininfo -root -tree | grep -q '"Five Hundred"'; do
    failed && fail "the show could not be played"
    sleep 0.05
done
playSeconds=$(echo "$(date +%s.%N) - $start" | bc)
window_exists "Five Hundred" --exe "$(basename "$(copies)")" || fail "the show's window is not the copy's"
copySize=$(stat -c %s "$(copies)")
send_keys Escape
poll 60 eval '[[ -z $(copies) ]]' || fail "the copy stays after the show"
printf 'play from item 250 of 500 photographs: the copy (%d MB) written after %.1f s, the show window after %.1f s\n' \
    $((copySize / 1048576)) "$copySeconds" "$playSeconds"
if [[ -n ${KESTREL_STUDIO_PLAY_ONLY:-} ]]; then
    close_window "$title" "${exe[@]}"
    wait_exit "$pid" >/dev/null
    exit 0
fi

build_in_studio "$title" "$SCENARIO_DIR/studio.scr"
# From the close of the save dialog, as studio_answer_time.sh times it.
wait_save_dialog_closed
start=$(date +%s.%N)
until [[ -f $SCENARIO_DIR/studio.scr ]]; do
    (( ++looks % 100 == 0 )) && window_texts "$title" "${exe[@]}" | grep -qx "The build failed." &&
        fail "the studio's build failed"
    sleep 0.1
done
buildSeconds=$(echo "$(date +%s.%N) - $start" | bc)
until window_texts "$title" "${exe[@]}" | grep -qx "Built."; do sleep 0.5; done
close_window "$title" "${exe[@]}"
wait_exit "$pid" >/dev/null

printf 'build of the same show: %.1f s (screen saver %d MB)\n' "$buildSeconds" \
    $(($(stat -c %s "$SCENARIO_DIR/studio.scr") / 1048576))
