#!/usr/bin/env bash
# What a modern video costs under Wine on a 1920x1080 Xvfb:
# - the show's own work per frame (the read-back copy into the DIB section
#   and the GDI draw) at 640x360 and 1920x1080, from video_frame_cost.exe;
# - the CPU time of kestrel.scr /s playing a 1920x1080 H.264 MP4 at 25 frames
#   a second, looping, for S seconds (the show's process and the wineserver);
# - the CPU time of decoding the same video alone for S seconds at its own
#   pace through GStreamer (what Wine's Media Foundation decodes with), to
#   BGRA as the engine delivers it.
#
#   tests/e2e/video_cost.sh [--seconds S] WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints the figures and exits 0; it fails only
# when the video never shows.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,15s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

seconds=10 args=()
while [[ $# -gt 0 ]]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --seconds)
            [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "--seconds takes a positive number" >&2; exit 2; }
            seconds=$2
            shift 2
            ;;
        -*) echo "unknown option $1" >&2; usage >&2; exit 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
[[ ${#args[@]} -eq 2 ]] || { usage >&2; exit 2; }
win64=$(cd "${args[0]}" && pwd) || exit 2
native=$(cd "${args[1]}" && pwd) || exit 2
scr="$win64/src/win32/kestrel.scr"
cost="$win64/tests/e2e/video_frame_cost.exe"
kestrel_pack="$native/src/pack/kestrel-pack"
for required in "$scr" "$cost" "$kestrel_pack"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 and native presets first" >&2; exit 2; }
done
for tool in ffmpeg gst-launch-1.0 convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/setup)" >&2; exit 2; }
done

export KESTREL_XVFB_SCREEN=1920x1080x24
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }
work="$KESTREL_WINE_TMP/video-cost"
mkdir -p "$work"
ticks=$(getconf CLK_TCK)

# Seconds of CPU (user + system) the processes have used so far.
cpu_of() {
    local total=0 pid fields
    for pid in "$@"; do
        fields=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null) || continue
        read -r -a f <<<"$fields"
        total=$((total + f[11] + f[12]))
    done
    echo "$total"
}
# "ticks name" of every thread of the processes, for where the time goes.
threads_of() {
    local pid task stat
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*; do
            stat=$(cat "$task/stat" 2>/dev/null) || continue
            local name=${stat#*(} rest=${stat##*) }
            name=${name%%)*}
            read -r -a f <<<"$rest"
            echo "$((f[11] + f[12])) ${name// /_}"
        done
    done
}
percent() { awk -v t="$1" -v s="$seconds" -v k="$ticks" 'BEGIN { printf "%.0f %% of one core", 100 * t / k / s }'; }

echo "per frame, copy and draw:"
wine "$cost" 200 | tr -d '\r' | sed 's/^/  /'

ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$((seconds + 8))" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
    "$work/hd.mp4" || exit 1
cat >"$work/show.toml" <<'EOF'
[show]
name = "Video Cost"
[settings]
seconds = 600
sizing = "stretch"
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = true
[background]
color1 = "#00C000"
[[items]]
file = "hd.mp4"
EOF
"$kestrel_pack" build --runtime "$scr" -o "$work/cost.scr" --quiet "$work/show.toml" >"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}

wine "$work/cost.scr" /s >/dev/null 2>&1 &
launcher=$!
# The video shows once the screen is no longer the background's green.
for ((i = 0; i < 120; ++i)); do
    import -window root "$work/shot.png" 2>/dev/null
    colour=$(convert "$work/shot.png" -format '%[pixel:p{960,300}]' info: 2>/dev/null)
    [[ -n $colour && $colour != "srgb(0,192,0)" && $colour != "black" ]] && break
    sleep 1
done
((i < 120)) || { echo "the video never showed" >&2; xdotool key Escape; exit 1; }
sleep 2
show=$(pgrep -f 'cost\.scr' | tr '\n' ' ')
server=$(pgrep -x wineserver | head -1)
before=$(cpu_of $show)
server_before=$(cpu_of $server)
threads_before=$(threads_of $show)
sleep "$seconds"
after=$(cpu_of $show)
server_after=$(cpu_of $server)
threads_after=$(threads_of $show)
xdotool key Escape
wait "$launcher" 2>/dev/null

gst-launch-1.0 -q filesrc location="$work/hd.mp4" ! qtdemux ! h264parse ! avdec_h264 ! videoconvert \
    ! video/x-raw,format=BGRA ! fakesink sync=true >/dev/null 2>&1 &
gst=$!
decode_before=$(cpu_of $gst)
sleep "$seconds"
decode_after=$(cpu_of $gst)
kill "$gst" 2>/dev/null
wait "$gst" 2>/dev/null

echo "1920x1080 H.264 at 25 frames a second, over $seconds s:"
echo "  kestrel.scr playing it: $(percent $((after - before))) (the wineserver: $(percent $((server_after - server_before))))"
echo "  decoding it alone to BGRA (GStreamer, real time): $(percent $((decode_after - decode_before)))"
echo "  kestrel.scr's threads by name, the busiest first (llvmpipe is Mesa's software renderer under Direct3D):"
# A thread that ended during the measurement is left out; one that started
# counts all it used.
awk -v k="$ticks" -v s="$seconds" '
    NR == FNR { before[$2] += $1; next }
    { after[$2] += $1 }
    END { for (n in after) printf "%d %s\n", 100 * (after[n] - before[n]) / k / s, n }
' <(echo "$threads_before") <(echo "$threads_after") | sort -rn | head -8 |
    awk '{ printf "    %s: %d %% of one core\n", $2, $1 }'
