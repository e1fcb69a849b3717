#!/usr/bin/env bash
# How long transitions take under Wine against their intended time, N frames
# of 9 ms: Slide From Left, Crossfade, Zoom In, Ellipse Out, Box Out and
# Sweep From Left, at speeds 5 and 10, on an Xvfb screen of WxH.
#
#   tests/e2e/transition_pace.sh [--runs K] [--size WxH] [--effects LIST] [--speeds LIST] [--keep]
#                                WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints each transition and, per effect and
# speed, the median of duration / intended duration (the goal is at most
# 1.15), and exits 0 whatever the ratios are. One show runs every
# transition: pictures of two colours take turns, each item with its own
# effect and speed, K items per effect and speed (default 3), one second of
# display time between them. A transition runs from the first sample that
# differs from the picture before to the first sample that shows the next
# picture everywhere; the screen is sampled at 13 points through Xlib every
# 2 ms (the resolution is printed). The intended duration is the effect's
# frame count at the screen's size and step count (width / speed / 4 * 4),
# as kestrel-effect-sheet counts it, times the frame time of 9 ms. The show
# first switches once without a transition, so that nothing of its start
# counts.
# --effects and --speeds take comma-separated lists ("Crossfade,Box Out",
# "5,10"); --size defaults to 1920x1080. --keep leaves the show in
# ./transition-pace/.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,25s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

runs=3 size=1920x1080 keep=0 args=()
effects="Slide From Left,Crossfade,Zoom In,Ellipse Out,Box Out,Sweep From Left"
speeds="5,10"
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
        --effects)
            [[ -n ${2:-} ]] || { echo "--effects takes a list of effect names" >&2; exit 2; }
            effects=$2
            shift 2
            ;;
        --speeds)
            [[ ${2:-} =~ ^([1-9]|10)(,([1-9]|10))*$ ]] || { echo "--speeds takes a list of 1..10" >&2; exit 2; }
            speeds=$2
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
pack="$native/src/pack/kestrel-pack"
sheet="$native/tools/effect_sheet/kestrel-effect-sheet"
for required in "$scr" "$pack" "$sheet"; do
    [[ -f $required ]] || { echo "missing $required: build the win64 and native presets first" >&2; exit 2; }
done
for tool in convert python3 xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/setup)" >&2; exit 2; }
done

# The two pictures' colours, far apart in every channel that differs.
colour_a=E02828
colour_b=2828E0

export KESTREL_XVFB_SCREEN=${size}x24
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }

work="$KESTREL_WINE_TMP/transition-pace"
if ((keep)); then
    work="$PWD/transition-pace"
    rm -rf "$work"
fi
mkdir -p "$work"

echo "making the pictures and the show in $work"
convert -size "$size" "xc:#$colour_a" -quality 95 "$work/a.jpg" || exit 1
convert -size "$size" "xc:#$colour_b" -quality 95 "$work/b.jpg" || exit 1
# The plan: one line per transition, "effect<TAB>speed".
IFS=, read -r -a effect_list <<<"$effects"
IFS=, read -r -a speed_list <<<"$speeds"
: >"$work/plan.tsv"
for effect in "${effect_list[@]}"; do
    for speed in "${speed_list[@]}"; do
        for ((i = 0; i < runs; ++i)); do printf '%s\t%s\n' "$effect" "$speed" >>"$work/plan.tsv"; done
    done
done
{
    cat <<'EOF'
[show]
name = "Transition Pace"

[settings]
seconds = 1
display_order = "sequential"
sizing = "fit"
effects = "none"
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = true

[[items]]
file = "a.jpg"

[[items]]
file = "b.jpg"
EOF
    n=1
    while IFS=$'\t' read -r effect speed; do
        n=$((n + 1))
        picture=$([[ $((n % 2)) -eq 1 ]] && echo b.jpg || echo a.jpg)
        printf '\n[[items]]\nfile = "%s"\neffects = ["%s"]\neffect_speed = %s\n' "$picture" "$effect" "$speed"
    done <"$work/plan.tsv"
} >"$work/show.toml"
"$pack" build --runtime "$scr" -o "$work/pace.scr" --quiet "$work/show.toml" >"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}

cat >"$work/measure.py" <<'EOF'
# Runs the show once and times each transition on the screen; prints one
# line per transition and the medians per effect and speed.
import ctypes, ctypes.util, json, re, statistics, subprocess, sys, time

config = json.loads(sys.argv[1])
def rgb(value):
    value = int(value, 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255)

colours = [rgb(config["colour_a"]), rgb(config["colour_b"])]
plan = [line.rstrip("\n").split("\t") for line in open(config["plan"]) if line.strip()]
# A channel this far from the picture's counts as a change; a crossfade's
# first frames change less and are seen a few frames late, as its last
# frames are seen a few frames early.
tolerance = 10
poll_interval = 0.002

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
width = x11.XDisplayWidth(display, 0)
height = x11.XDisplayHeight(display, 0)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2
# The corners and edges (2 pixels in), the centre and a ring around it:
# every effect measured changes one of them in its first frame and one of
# them last.
xs = [2, width // 2, width - 3]
ys = [2, height // 2, height - 3]
points = [(x, y) for x in xs for y in ys]
points += [(width // 4, height // 4), (3 * width // 4, height // 4), (width // 4, 3 * height // 4),
           (3 * width // 4, 3 * height // 4)]

def sample():
    pixels = []
    for x, y in points:
        image = x11.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        pixel = x11.XGetPixel(image, 0, 0)
        x11.XDestroyImage(image)
        pixels.append(((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255))
    return pixels

def near(pixel, colour):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))

def everywhere(pixels, colour):
    return pixels is not None and all(near(p, colour) for p in pixels)

gaps = []
def wait(condition, seconds):
    """Samples until condition(pixels) holds; the time of that sample, or None."""
    deadline = time.monotonic() + seconds
    last = time.monotonic()
    while True:
        at = time.monotonic()
        pixels = sample()
        if condition(pixels):
            return at
        gaps.append(at - last)
        last = at
        if at > deadline:
            return None
        time.sleep(poll_interval)

frame_counts = {}
def intended_ms(effect, speed):
    """The effect's frame count at this size and speed, times 9 ms."""
    if (effect, speed) not in frame_counts:
        steps = max(width // speed // 4 * 4, 1)
        sheet = subprocess.run([config["sheet"], "--effect", effect, "--size", f"{width}x{height}", "--steps",
                                str(steps), "--frames", "1", "-o", config["sheet_png"]],
                               capture_output=True, text=True, check=True)
        match = re.search(r"(\d+) frames", sheet.stdout)
        if not match:
            sys.exit(f"kestrel-effect-sheet did not count the frames of {effect}: {sheet.stdout}{sheet.stderr}")
        frame_counts[(effect, speed)] = int(match.group(1))
    return frame_counts[(effect, speed)] * 9

for effect, speed in plan:
    intended_ms(effect, int(speed))

with open(config["log"], "ab") as out:
    process = subprocess.Popen(["wine", config["scr"], "/s"], stdout=out, stderr=out, stdin=subprocess.DEVNULL)
results = {}
try:
    # The first picture, then the switch without a transition.
    if wait(lambda p: everywhere(p, colours[0]), 120) is None:
        sys.exit("the first picture never appeared; see " + config["log"])
    if wait(lambda p: everywhere(p, colours[1]), 60) is None:
        sys.exit("the second picture never appeared; see " + config["log"])
    for index, (effect, speed) in enumerate(plan):
        before, after = colours[(index + 1) % 2], colours[index % 2]
        start = wait(lambda p: p is not None and not everywhere(p, before), 60)
        end = wait(lambda p: everywhere(p, after), 120) if start is not None else None
        if start is None or end is None:
            sys.exit(f"transition {index + 1} ({effect} at speed {speed}) was not seen to "
                     f"{'start' if start is None else 'end'}")
        took = (end - start) * 1000
        intended = intended_ms(effect, int(speed))
        results.setdefault((effect, speed), []).append(took / intended)
        print(f"{effect} at speed {speed}: {took:.0f} ms for {intended} ms intended, "
              f"ratio {took / intended:.2f}", flush=True)
finally:
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

gap = statistics.median(gaps) if gaps else 0
print(f"sampling: every {gap * 1000:.1f} ms (median gap; {len(points)} points, the longest gap "
      f"{max(gaps, default=0) * 1000:.0f} ms)")
for (effect, speed), ratios in results.items():
    print(f"median {effect} at speed {speed}: {statistics.median(ratios):.2f} over {len(ratios)} "
          f"(min {min(ratios):.2f}, max {max(ratios):.2f}; goal: at most 1.15)")
EOF

config=$(
    python3 -c 'import json, sys; print(json.dumps({
        "colour_a": sys.argv[1], "colour_b": sys.argv[2], "plan": sys.argv[3], "log": sys.argv[4],
        "scr": sys.argv[5], "sheet": sys.argv[6], "sheet_png": sys.argv[7]}))' \
        "$colour_a" "$colour_b" "$work/plan.tsv" "$work/show.log" "$work/pace.scr" "$sheet" "$work/sheet.png"
)
python3 "$work/measure.py" "$config"
