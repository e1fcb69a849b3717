#!/usr/bin/env bash
# How long Escape takes to end a full-screen show under Wine while a large
# picture loads, against minimal_fill.exe, which only covers the screen with
# one colour and ends on Escape.
#
#   tests/e2e/escape_while_loading.sh [--runs K] [--size WxH] [--keep] WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints each run and the medians, and exits 0
# whatever they are. The show's first item is a small picture of one colour
# shown for a second; the second is a WxH JPEG (default 12000x8000, made by
# ImageMagick here). Once the first picture is on screen the script waits
# 1.5 s (the slide timer has fired and the large picture is loading), presses
# Escape and times the screen's clearing (the colour leaves its centre) and
# the program's end. The same show with its first item only
# (nothing loads) and minimal_fill get the same: the colour, 1.5 s, Escape.
# All three run K times (default 3), taking turns, on a 1920x1080 Xvfb.
# --keep leaves the shows and their pictures in ./escape-while-loading/.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,17s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

runs=3 size=12000x8000 keep=0 args=()
while [[ $# -gt 0 ]]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --runs)
            [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "--runs takes a positive number" >&2; exit 2; }
            runs=$2
            shift 2
            ;;
        --size)
            [[ ${2:-} =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "--size takes WxH" >&2; exit 2; }
            size=$2
            shift 2
            ;;
        --keep) keep=1; shift ;;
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
fill="$win64/tests/e2e/minimal_fill.exe"
pack="$native/src/pack/kestrel-pack"
for required in "$scr" "$fill" "$pack"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 and native presets first" >&2; exit 2; }
done
for tool in convert python3 xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/setup)" >&2; exit 2; }
done

colour=2080C0

export KESTREL_XVFB_SCREEN=1920x1080x24
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }

work="$KESTREL_WINE_TMP/escape-while-loading"
if ((keep)); then
    work="$PWD/escape-while-loading"
    rm -rf "$work"
fi
mkdir -p "$work"

echo "making a $size JPEG and the show in $work"
convert -size 640x480 "xc:#$colour" -quality 90 "$work/first.jpg" || exit 1
convert -size "$size" gradient:'#804020-#206080' -quality 90 "$work/large.jpg" || exit 1
cat >"$work/show.toml" <<'EOF'
[show]
name = "Escape While Loading"

[background]
color1 = "#000000"

[settings]
seconds = 1
display_order = "sequential"
sizing = "fit"
effects = ["Crossfade"]
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = true

[[items]]
file = "first.jpg"

[[items]]
file = "large.jpg"
EOF
"$pack" build --runtime "$scr" -o "$work/escape.scr" --quiet "$work/show.toml" >"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}
# The same show without its large picture: Escape while nothing loads.
sed -e 's/^seconds = 1$/seconds = 600/' -e '/^\[\[items\]\]$/{N;/large.jpg/d}' "$work/show.toml" >"$work/idle.toml"
"$pack" build --runtime "$scr" -o "$work/idle.scr" --quiet "$work/idle.toml" >>"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}
cp "$fill" "$work/minimal_fill.exe"

cat >"$work/measure.py" <<'EOF'
# Launches each command in turn, waits for the colour at the screen's
# centre, then 1.5 s, presses Escape and times the program's end.
import ctypes, ctypes.util, json, statistics, subprocess, sys, time

config = json.loads(sys.argv[1])
colour = int(config["colour"], 16)
want = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)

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
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
root = x11.XDefaultRootWindow(display)
cx = x11.XDisplayWidth(display, 0) // 2
cy = x11.XDisplayHeight(display, 0) // 2

def shows_colour():
    image = x11.XGetImage(display, root, cx, cy, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return False
    pixel = x11.XGetPixel(image, 0, 0)
    x11.XDestroyImage(image)
    got = ((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255)
    return all(abs(g - w) <= 24 for g, w in zip(got, want))

def run_once(name, command, log):
    with open(log, "ab") as out:
        process = subprocess.Popen(command, stdout=out, stderr=out, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while not shows_colour() and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.01)
        if not shows_colour():
            process.kill()
            sys.exit(f"{name}: the colour never appeared; see {log}")
        time.sleep(1.5)
        pressed = time.monotonic()
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        # What the user sees: the colour leaves the screen; then the
        # program ends.
        gone = None
        deadline = pressed + 120
        while process.poll() is None and time.monotonic() < deadline:
            if gone is None and not shows_colour():
                gone = time.monotonic() - pressed
            time.sleep(0.005)
        if process.poll() is None:
            process.kill()
            process.wait()
            sys.exit(f"{name}: Escape did not end it within 120 s")
        ended = time.monotonic() - pressed
        return (gone if gone is not None else ended), ended

times = {name: ([], []) for name in config["programs"]}
for run in range(config["runs"]):
    for name, command in config["programs"].items():
        gone, ended = run_once(name, command, config["log"])
        times[name][0].append(gone)
        times[name][1].append(ended)
        print(f"run {run + 1} {name}: Escape to screen clear {gone * 1000:.0f} ms, to exit {ended * 1000:.0f} ms",
              flush=True)
def summary(values):
    return (f"{statistics.median(values) * 1000:.0f} ms "
            f"(min {min(values) * 1000:.0f}, max {max(values) * 1000:.0f})")
for name, (gone, ended) in times.items():
    print(f"median {name}: screen clear {summary(gone)}, exit {summary(ended)}")
EOF

config=$(
    python3 -c 'import json, sys; print(json.dumps({
        "colour": sys.argv[1], "runs": int(sys.argv[2]), "log": sys.argv[3],
        "programs": {"minimal_fill": ["wine", sys.argv[4], "--color", sys.argv[1], "--seconds", "120"],
                     "kestrel_idle": ["wine", sys.argv[6], "/s"],
                     "kestrel_loading": ["wine", sys.argv[5], "/s"]}}))' \
        "$colour" "$runs" "$work/programs.log" "$work/minimal_fill.exe" "$work/escape.scr" "$work/idle.scr"
)
python3 "$work/measure.py" "$config"
