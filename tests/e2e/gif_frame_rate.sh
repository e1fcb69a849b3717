#!/usr/bin/env bash
# A GIF item's frame rate on screen under Wine: kestrel.scr /s on a show of
# one 800x600 GIF of 20 frames at 50 ms (each frame one colour), fitted on a
# 1920x1080 Xvfb. The screen's centre is sampled through Xlib for a number of
# seconds once the animation runs; every change of colour is a new frame.
#
#   tests/e2e/gif_frame_rate.sh [--seconds S] WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints the frames seen, the frame rate, the
# ratio to the intended 20 per second (the goal is at least 0.9) and the
# sampling resolution, and exits 0 whatever the ratio is; it fails only when
# the animation never shows.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,12s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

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
if [[ ${#args[@]} -ne 2 ]]; then
    usage >&2
    exit 2
fi
win64=$(cd "${args[0]}" && pwd) || exit 2
native=$(cd "${args[1]}" && pwd) || exit 2

scr="$win64/src/win32/kestrel.scr"
pack="$native/src/pack/kestrel-pack"
for required in "$scr" "$pack"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 and native presets first" >&2; exit 2; }
done
for tool in convert python3 xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/setup)" >&2; exit 2; }
done

export KESTREL_XVFB_SCREEN=1920x1080x24
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }

work="$KESTREL_WINE_TMP/gif-rate"
mkdir -p "$work"

# Frame k: red 12k, green 255 - 12k, blue 53k mod 256.
frames=()
for ((k = 0; k < 20; ++k)); do
    frames+=(-size 800x600 "xc:$(printf '#%02X%02X%02X' $((k * 12)) $((255 - k * 12)) $((k * 53 % 256)))")
done
convert -delay 5 -loop 0 "${frames[@]}" "$work/anim.gif" || exit 1
cat >"$work/show.toml" <<'EOF'
[show]
name = "GIF Rate"

[background]
color1 = "#C03020"

[settings]
seconds = 600
display_order = "sequential"
sizing = "fit"
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = true

[[items]]
file = "anim.gif"
EOF
"$pack" build --runtime "$scr" -o "$work/gif.scr" --quiet "$work/show.toml" >"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}

cat >"$work/measure.py" <<'EOF'
import ctypes, ctypes.util, subprocess, sys, time

seconds = float(sys.argv[1])
command = sys.argv[2:]
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
root = x11.XDefaultRootWindow(display)

def centre():
    image = x11.XGetImage(display, root, 960, 540, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return None
    pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XDestroyImage(image)
    return pixel

frame_colours = {((k * 12) << 16) | ((255 - k * 12) << 8) | (k * 53 % 256) for k in range(20)}
process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
deadline = time.monotonic() + 120
seen = set()
# The animation runs once two frame colours have shown.
while len(seen) < 2:
    colour = centre()
    if colour in frame_colours:
        seen.add(colour)
    if time.monotonic() > deadline or process.poll() is not None:
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        sys.exit("the animation never showed")
    time.sleep(0.001)
changes = 0
samples = 0
last = centre()
start = time.monotonic()
while time.monotonic() - start < seconds:
    colour = centre()
    samples += 1
    if colour != last and colour in frame_colours:
        changes += 1
    if colour in frame_colours:
        last = colour
    time.sleep(0.001)
elapsed = time.monotonic() - start
subprocess.run(["xdotool", "key", "Escape"], check=False)
try:
    process.wait(60)
except subprocess.TimeoutExpired:
    process.kill()
rate = changes / elapsed
print(f"frames seen: {changes} in {elapsed:.2f} s: {rate:.1f} per second, "
      f"{rate / 20:.2f} of the intended 20 (goal at least 0.9); one sample every {1000 * elapsed / samples:.1f} ms")
EOF
python3 "$work/measure.py" "$seconds" wine "$work/gif.scr" /s
