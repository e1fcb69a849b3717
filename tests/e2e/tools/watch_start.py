"""Watches a show start on the X screen: samples points of the screen every
few milliseconds from before the program is launched until the start is
over, and fails when, once the first picture has appeared, any point shows
a colour that is neither the show's window colour nor its picture's.

    python3 watch_start.py --picture RRGGBB --window RRGGBB --title NAME
                           --point X,Y [--point X,Y ...] --ready FILE

The first point must lie on the picture: the first picture has appeared when
it shows the picture's colour. The start is over when the window titled NAME
is the only top-level window that covers the screen (the program's early
windows have gone); the watch goes on for one more second after that. The
program is launched by the caller once FILE exists. Prints the colours each
point went through, with times from the first picture, and exits 1 on a
foreign colour, 2 when the picture or the end never came.
"""
import argparse
import os
import sys
import time

from screen_sampler import ScreenSampler, close_to, rgb

# The mean of a 4 × 4 block of a JPEG's grain stays well within this.
TOLERANCE = 24
SAMPLE_INTERVAL = 0.002
WINDOW_CHECK_INTERVAL = 0.1
AFTER_END = 1.0


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--picture", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--point", action="append", required=True)
    parser.add_argument("--ready", required=True)
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    picture, window = rgb(arguments.picture), rgb(arguments.window)
    points = [tuple(int(v) for v in p.split(",")) for p in arguments.point]
    slowdown = int(os.environ.get("KESTREL_E2E_SLOWDOWN", "1"))
    deadline_seconds = 60 * slowdown
    sampler = ScreenSampler()

    def kind(colour):
        if colour is None:
            return "unreadable"
        if close_to(colour, picture, TOLERANCE):
            return "picture"
        if close_to(colour, window, TOLERANCE):
            return "window"
        return "other"

    # Per point: runs of one kind, [kind, first colour, first time, last time, samples].
    runs = [[] for _ in points]
    first_picture = None
    end_seen = None
    next_window_check = 0.0
    last_covering = None
    gaps = []
    open(arguments.ready, "w").close()
    started = time.monotonic()
    deadline = started + deadline_seconds
    last = started
    while True:
        now = time.monotonic()
        gaps.append(now - last)
        last = now
        colours = [sampler.mean(x, y) for x, y in points]
        if first_picture is None and kind(colours[0]) == "picture":
            first_picture = now
            deadline = now + deadline_seconds
        if first_picture is not None:
            for point_runs, colour in zip(runs, colours):
                k = kind(colour)
                if point_runs and point_runs[-1][0] == k:
                    point_runs[-1][3] = now
                    point_runs[-1][4] += 1
                else:
                    point_runs.append([k, colour, now, now, 1])
            if end_seen is None and now >= next_window_check:
                next_window_check = now + WINDOW_CHECK_INTERVAL
                covering = [w for w in sampler.top_level_windows()
                            if w[1] <= 0 and w[2] <= 0 and w[1] + w[3] >= sampler.width and
                            w[2] + w[4] >= sampler.height]
                if covering != last_covering:
                    names = ", ".join(repr(w[0]) for w in covering) or "none"
                    print(f"at {(now - first_picture) * 1000:.0f} ms the screen is covered by (bottom first): {names}")
                    last_covering = covering
                if len(covering) == 1 and covering[0][0] == arguments.title:
                    end_seen = now
            if end_seen is not None and now - end_seen >= AFTER_END:
                break
        if now > deadline:
            break
        time.sleep(SAMPLE_INTERVAL)

    gap = sorted(gaps)[len(gaps) // 2] * 1000 if gaps else 0
    print(f"sampled every {gap:.1f} ms (median), the longest gap {max(gaps, default=0) * 1000:.0f} ms")
    if first_picture is None:
        print("the first picture never appeared at the first point")
        return 2
    print(f"the first picture appeared {(first_picture - started) * 1000:.0f} ms after the watch began")
    foreign = False
    for (x, y), point_runs in zip(points, runs):
        print(f"point {x},{y}:")
        for k, colour, begin, end, samples in point_runs:
            print(f"  {k:10} {colour} from {(begin - first_picture) * 1000:7.1f} to "
                  f"{(end - first_picture) * 1000:7.1f} ms ({samples} samples)")
            foreign = foreign or k != "picture" and k != "window"
    if end_seen is None:
        print(f"the window '{arguments.title}' never was the only one covering the screen")
        return 2
    print(f"the start ended {(end_seen - first_picture) * 1000:.0f} ms after the first picture")
    if foreign:
        print("FOREIGN COLOUR between the first picture and the end of the start")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
