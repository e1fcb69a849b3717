#!/usr/bin/env bash
# Start-up time under Wine: kestrel.scr /s on a show of 500 JPEG pictures of
# 1920x1080, from launch to its first picture on screen, against
# minimal_fill.exe, which only covers the screen with one colour.
#
#   tests/e2e/startup_ratio.sh [--runs K] [--keep] [--three-monitors] WIN64_BUILD_DIR NATIVE_BUILD_DIR
#
# A measurement, not a test: it prints each run, the medians and their
# ratio (the goal is at most 1.3), and exits 0 whatever the ratio is; it
# fails only when a program never shows its colour. Both programs run K
# times (default 9), taking turns, after two warm-up runs each, on a 1920x1080
# Xvfb with a warm wineserver. A run's time is from the moment wine is
# started until the primary monitor's centre shows the picture's colour; the
# screen is sampled through Xlib every 5 ms (the resolution is printed). The
# show's window colour differs from its picture's: a run that sees it says
# when, which tells the window's start from the show's. --keep leaves the
# generated show and pictures in ./startup-ratio/. --three-monitors runs
# both on three monitors (Xephyr screens joined by Xinerama): the 1920x1080
# primary, a 768x1024 portrait one right of it and a 1024x768 one left of it,
# and samples the primary's centre.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
usage() { sed -n '2,22s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }

runs=9 keep=0 threeMonitors=0 args=()
while [[ $# -gt 0 ]]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --runs)
            [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "--runs takes a positive number" >&2; exit 2; }
            runs=$2
            shift 2
            ;;
        --keep) keep=1; shift ;;
        --three-monitors) threeMonitors=1; shift ;;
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

# The picture's colour: the first item is this colour with a little grain,
# so that it still costs a real JPEG's decoding; the other 499 are a
# photograph-like plasma.
colour=2080C0
# The show's window (its BackColor1), which shows before the picture.
window_colour=C03020

export KESTREL_XVFB_SCREEN=1920x1080x24
# The point sampled, on the root window's pixels: the primary's centre.
sampleX=960 sampleY=540
if ((threeMonitors)); then
    # The left monitor takes the root's first 1024 columns.
    export KESTREL_XVFB_SCREEN=3712x1080x24
    export KESTREL_XEPHYR_SCREENS="-origin 1024,0 -screen 1920x1080x24 -origin 2944,0 -screen 768x1024x24 \
-origin 0,0 -screen 1024x768x24"
    sampleX=$((1024 + 960))
fi
source "$here/wine_env.sh" || { echo "could not set up Wine" >&2; exit 2; }

work="$KESTREL_WINE_TMP/startup"
if ((keep)); then
    work="$PWD/startup-ratio"
    rm -rf "$work"
fi
mkdir -p "$work"

echo "making the pictures and the 500-item show in $work"
convert -size 1920x1080 "xc:#$colour" -seed 7 -attenuate 0.15 +noise Gaussian -quality 90 "$work/first.jpg" ||
    exit 1
convert -size 1920x1080 -seed 11 plasma:fractal -blur 0x1 -quality 90 "$work/other.jpg" || exit 1
{
    cat <<'EOF'
[show]
name = "Startup Ratio"

[background]
color1 = "#C03020"

[settings]
seconds = 600
display_order = "sequential"
sizing = "fit"
effects = ["Crossfade"]
exit_mouse_move = false
exit_mouse_button = false
exit_keyboard = false
exit_esc = true

[[items]]
file = "first.jpg"
EOF
    for ((i = 1; i < 500; ++i)); do printf '\n[[items]]\nfile = "other.jpg"\n'; done
} >"$work/show.toml"
"$pack" build --runtime "$scr" -o "$work/startup.scr" --quiet "$work/show.toml" >"$work/pack.log" 2>&1 || {
    echo "kestrel-pack failed:" >&2
    tail -5 "$work/pack.log" >&2
    exit 1
}
echo "show: $(stat -c %s "$work/startup.scr") bytes"

cat >"$work/measure.py" <<'EOF'
# Launches each command in turn and times it until the sampled point
# shows the colour; prints one line per run and a summary.
import json, statistics, subprocess, sys, time

from screen_sampler import ScreenSampler, close_to, rgb

config = json.loads(sys.argv[1])
want = rgb(config["colour"])
# The show's window colour, seen before its picture: when it shows tells the
# window's own start from the show's start.
window_colour = rgb(config["window_colour"])
tolerance = 24
poll_interval = 0.005

try:
    sampler = ScreenSampler()
except RuntimeError as error:
    sys.exit(str(error))
polls = 0
poll_time = 0.0
# The gaps between samples while a launch is timed: the real resolution.
gaps = []

# The first time the window colour was seen in the current launch.
window_seen = None

def shows_colour():
    """The mean of a 4x4 block at the sampled point is within tolerance of the colour."""
    global polls, poll_time, window_seen
    started = time.monotonic()
    colour = sampler.mean(config["x"] - 2, config["y"] - 2)
    if colour is None:
        return False
    polls += 1
    poll_time += time.monotonic() - started
    if window_seen is None and close_to(colour, window_colour, tolerance):
        window_seen = started
    return close_to(colour, want, tolerance)

def wait(condition, seconds, gap_record=None):
    deadline = time.monotonic() + seconds
    last = time.monotonic()
    while not condition():
        now = time.monotonic()
        if gap_record is not None:
            gap_record.append(now - last)
        last = now
        if now > deadline:
            return False
        time.sleep(poll_interval)
    return True

def run_once(name, command, log):
    global window_seen
    if not wait(lambda: not shows_colour(), 60):
        sys.exit(f"{name}: the screen still shows the colour from the run before")
    with open(log, "ab") as out:
        window_seen = None
        started = time.monotonic()
        process = subprocess.Popen(command, stdout=out, stderr=out, stdin=subprocess.DEVNULL)
        seen = wait(lambda: shows_colour() or process.poll() is not None, 120, gaps) and shows_colour()
        elapsed = time.monotonic() - started
        # Escape ends both programs; a program that ignores it is killed.
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        try:
            process.wait(60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if not seen:
        sys.exit(f"{name}: the colour never appeared (exit code {process.returncode}); see {log}")
    window = f", its window colour at {(window_seen - started) * 1000:.0f} ms" if window_seen else ""
    return elapsed, window

programs = config["programs"]
times = {name: [] for name in programs}
# A new prefix finishes setting itself up in the first runs; they are not counted.
for warm_up in range(2):
    for name, command in programs.items():
        elapsed, window = run_once(name, command, config["log"])
        print(f"warm-up {name}: {elapsed * 1000:.0f} ms{window}", flush=True)
for run in range(config["runs"]):
    for name, command in programs.items():
        elapsed, window = run_once(name, command, config["log"])
        times[name].append(elapsed)
        print(f"run {run + 1} {name}: {elapsed * 1000:.0f} ms{window}", flush=True)

medians = {name: statistics.median(values) for name, values in times.items()}
names = list(programs)
gap = statistics.median(gaps) if gaps else 0
print(f"polling: a sample every {gap * 1000:.1f} ms (median gap; the sleep asked is {poll_interval * 1000:.0f} ms,"
      f" a sample takes {poll_time / max(polls, 1) * 1000:.2f} ms, the longest gap {max(gaps, default=0) * 1000:.0f} ms)")
for name in names:
    quartiles = statistics.quantiles(times[name], n=4) if len(times[name]) > 1 else [medians[name]] * 3
    print(f"median {name}: {medians[name] * 1000:.0f} ms (quartiles {quartiles[0] * 1000:.0f} to "
          f"{quartiles[2] * 1000:.0f}, min {min(times[name]) * 1000:.0f}, max {max(times[name]) * 1000:.0f})")
print(f"ratio {names[1]} / {names[0]}: {medians[names[1]] / medians[names[0]]:.2f} (goal: at most 1.30)")
EOF

# Wine finds the programs by their Windows paths; both are run from the
# same folder kind so that neither pays for a different lookup.
cp "$fill" "$work/minimal_fill.exe"
config=$(
    python3 -c 'import json, sys; print(json.dumps({
        "colour": sys.argv[1], "window_colour": sys.argv[6], "runs": int(sys.argv[2]), "log": sys.argv[3],
        "x": int(sys.argv[7]), "y": int(sys.argv[8]),
        "programs": {"minimal_fill": ["wine", sys.argv[4], "--color", sys.argv[1], "--seconds", "120"],
                     "kestrel": ["wine", sys.argv[5], "/s"]}}))' \
        "$colour" "$runs" "$work/programs.log" "$work/minimal_fill.exe" "$work/startup.scr" "$window_colour" \
        "$sampleX" "$sampleY"
)
PYTHONPATH="$here/tools" python3 "$work/measure.py" "$config"
