#!/usr/bin/env bash
# Kestrel Studio with 500 photographs under Wine: how long its window keeps
# callers waiting while the list fills and the thumbnails are read, and how
# long the studio's Build of the show takes against kestrel-pack build of
# the same manifest (the quicker of two builds each; the studio's from the
# close of its save dialog, whose own time is printed apart).
#
#   tests/e2e/studio_answer_time.sh WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints the figures and exits 0; it fails only
# when a program does not do its part. The 500 items are ten 3000x2000
# plasma JPEGs copied under 500 names (each name is read for itself). The
# studio opens the manifest of them from its command line; answer_probe.exe
# sends its window WM_NULL every 20 ms for 30 seconds from the start.
# KESTREL_STUDIO_PHOTOS may name a folder of base0.jpg..base9.jpg to use
# instead of making them; KESTREL_STUDIO_ANSWER_ONLY=1 leaves out the builds.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -eq 2 ]] || { sed -n '2,17s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 2; }
win64=$(cd "$1" && pwd) || exit 2
native=$(cd "$2" && pwd) || exit 2
studio="$win64/src/studio/kestrel-studio.exe"
probe="$win64/tests/e2e/answer_probe.exe"
export KESTREL_SCR="$win64/src/win32/kestrel.scr" KESTREL_WINTEXT="$win64/tests/e2e/wintext.exe"
pack="$native/src/pack/kestrel-pack"
packExe="$win64/src/pack/kestrel-pack.exe"
for required in "$studio" "$probe" "$KESTREL_SCR" "$KESTREL_WINTEXT" "$pack" "$packExe"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 and native presets first" >&2; exit 2; }
done
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }
export SCENARIO_DIR="$KESTREL_WINE_TMP/studio-answer"
rm -rf "$SCENARIO_DIR"
mkdir -p "$SCENARIO_DIR"
source "$here/lib.sh"
source "$here/tools/studio_lib.sh"

dir="$SCENARIO_DIR/show"
five_hundred_photographs "$dir" "seconds = 5"
# The probe starts with the studio: its window is not waited for first.
start_program pid "$(copy_studio)" "$(winepath -w "$dir/show.toml")"
answers=$(wine "$probe" KestrelStudio 30000 | tr -d '\r') || fail "no studio window"
echo "the studio's window answered: $answers (ms, over 30 s from its start)"
title="show.toml - Kestrel Studio"
wait_window "$title" "${exe[@]}" || fail "no studio window"
if [[ -n ${KESTREL_STUDIO_ANSWER_ONLY:-} ]]; then
    close_window "$title" "${exe[@]}"
    wait_exit "$pid" >/dev/null
    exit 0
fi

# Each program builds the show twice and its quicker build counts: one build
# of a 2-core machine under Wine varies by a fifth from the next.
rounds=2
fastest() { printf '%s\n' "$@" | sort -g | head -1; }
studioTimes=() dialogTimes=()
for ((round = 1; round <= rounds; ++round)); do
    scr="$SCENARIO_DIR/studio$round.scr"
    build_in_studio "$title" "$scr"
    # The click is posted as wintext ends. The build starts when the save
    # dialog has closed, which takes Wine's dialog two seconds in a folder of
    # 500 photographs: the time runs from there.
    clicked=$(date +%s.%N)
    wait_save_dialog_closed
    start=$(date +%s.%N)
    dialogTimes+=("$(echo "$start - $clicked" | bc)")
    # The screen saver is renamed into place when its last byte is written:
    # its name appearing is the end of the build. Looking at the file costs
    # no processor time, where each look at the window would be a Wine
    # process.
    looks=0
    until [[ -f $scr ]]; do
        # A failed build writes nothing: the window is looked at every 10 s.
        (( ++looks % 100 == 0 )) && window_texts "$title" "${exe[@]}" | grep -qx "The build failed." &&
            fail "the studio's build failed"
        sleep 0.1
    done
    studioTimes+=("$(echo "$(date +%s.%N) - $start" | bc)")
    until window_texts "$title" "${exe[@]}" | grep -qx "Built."; do sleep 0.5; done
done
close_window "$title" "${exe[@]}"
wait_exit "$pid" >/dev/null

# kestrel-pack both natively and as kestrel-pack.exe under Wine, where the
# studio runs: the Windows build checks the pictures' headers, the native
# one decodes them.
packTimes=() packWineTimes=()
for ((round = 1; round <= rounds; ++round)); do
    start=$(date +%s.%N)
    "$pack" build "$dir/show.toml" -o "$SCENARIO_DIR/pack.scr" --runtime "$KESTREL_SCR" --quiet \
        >"$SCENARIO_DIR/pack.log" 2>&1 || fail "kestrel-pack failed: $(tail -3 "$SCENARIO_DIR/pack.log")"
    packTimes+=("$(echo "$(date +%s.%N) - $start" | bc)")
    start=$(date +%s.%N)
    wine "$packExe" build "$(winepath -w "$dir/show.toml")" -o "$(winepath -w "$SCENARIO_DIR/pack-wine.scr")" \
        --runtime "$(winepath -w "$KESTREL_SCR")" --quiet >"$SCENARIO_DIR/pack-wine.log" 2>&1 ||
        fail "kestrel-pack.exe failed: $(tail -3 "$SCENARIO_DIR/pack-wine.log")"
    packWineTimes+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
cmp -s "$SCENARIO_DIR/pack.scr" "$SCENARIO_DIR/studio1.scr" || echo "note: the studio's and kestrel-pack's screen savers differ"
cmp -s "$SCENARIO_DIR/pack-wine.scr" "$SCENARIO_DIR/studio1.scr" || echo "note: the studio's and kestrel-pack.exe's screen savers differ"
echo "builds (s): studio ${studioTimes[*]}; kestrel-pack ${packTimes[*]}; kestrel-pack.exe ${packWineTimes[*]}"
echo "the save dialog closed in (s): ${dialogTimes[*]}"
studioSeconds=$(fastest "${studioTimes[@]}")
packSeconds=$(fastest "${packTimes[@]}")
packWineSeconds=$(fastest "${packWineTimes[@]}")
printf 'build of 500 photographs: studio %.1f s; kestrel-pack %.1f s (ratio %.2f); kestrel-pack.exe under Wine %.1f s (ratio %.2f)\n' \
    "$studioSeconds" "$packSeconds" "$(echo "$studioSeconds / $packSeconds" | bc -l)" \
    "$packWineSeconds" "$(echo "$studioSeconds / $packWineSeconds" | bc -l)"
