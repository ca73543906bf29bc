#!/usr/bin/env python3
"""Helpers of scripts/soak: writes a seeded script of random flight input for the headless
runner, and reads its output back into a report per stretch of simulated time."""

import random
import re
import sys

# Each control is a pair of opposite keys, held one at a time or neither (the default bindings).
CONTROLS = {
    "throttle": ("Space", "LeftControl"),
    "pitch": ("W", "S"),
    "yaw": ("A", "D"),
    "roll": ("Q", "E"),
}
SAMPLE_SECONDS = 60      # the drone's state and the engine's figures, once a simulated minute
RELOAD_SECONDS = 302     # a game lasts five minutes; start the level afresh just after
LATEST_SCRIPT_TIME = 86400


QUIET_SECONDS = 3        # after each fresh start: no input, so every start is measured alike
START_SAMPLES = (1, QUIET_SECONDS)  # usage at these seconds after a start: reset, then measure


def starts(seconds):
    """The times the level is started afresh (after the first)."""
    return list(range(RELOAD_SECONDS, int(seconds), RELOAD_SECONDS))


def generate(level, seconds, seed, out):
    if not (0 < seconds <= LATEST_SCRIPT_TIME):
        sys.exit(f"soak: {seconds} s is not a run length from 1 s to a day")
    rng = random.Random(seed)
    lines = []  # (time, order, text): order keeps a release before the press at the same time
    # Random input between starts; every key is let go just before a start and none is touched in
    # the quiet seconds after it, so the drone stands on its pad each time the figures are read.
    bounds = [0] + starts(seconds) + [seconds]
    for name, keys in CONTROLS.items():
        for begin, finish in zip(bounds, bounds[1:]):
            t = begin + (QUIET_SECONDS if begin > 0 else 0.0)
            stop = finish - 0.05
            held = None
            while True:
                t += rng.uniform(0.1, 3.0)
                if t >= stop:
                    break
                choice = rng.choice([None, keys[0], keys[1]])
                if choice == held:
                    continue
                if held:
                    lines.append((t, 0, f"key up {held}"))
                if choice:
                    lines.append((t, 1, f"key down {choice}"))
                held = choice
            if held:
                lines.append((stop, 0, f"key up {held}"))
    for t in range(0, int(seconds) + 1, SAMPLE_SECONDS):
        lines.append((float(t), 2, "print Drone"))
        lines.append((float(t), 3, "usage"))
    for t in starts(seconds):
        lines.append((float(t), 4, f'load "{level}"'))
        for after in START_SAMPLES:
            lines.append((float(t + after), 5, "usage"))
    lines.sort(key=lambda line: (line[0], line[1]))
    with open(out, "w") as f:
        f.write(f"# soak of {level}: {seconds} s of random input, seed {seed}\n")
        for t, _, text in lines:
            f.write(f"at {t:.2f} {text}\n")


def usage_kinds(script):
    """For each usage line of the script, in order: "minute", "reset" or "start"."""
    kinds = []
    start_times = set()
    with open(script) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[0] == "at" and words[2] == "load":
                start_times.add(round(float(words[1]), 2))
    with open(script) as f:
        for line in f:
            words = line.split()
            if len(words) != 3 or words[0] != "at" or words[2] != "usage":
                continue
            t = round(float(words[1]), 2)
            if round(t - START_SAMPLES[0], 2) in start_times:
                kinds.append("reset")
            elif round(t - START_SAMPLES[1], 2) in start_times:
                kinds.append("start")
            else:
                kinds.append("minute")
    return kinds


FINITE = re.compile(r"-?[0-9]+\.[0-9]+")
OBJECT = re.compile(r"^object Drone active=\d pos=\(([^)]*)\)")
USAGE = re.compile(r"^usage objects=(\d+) rss_kb=(-?\d+) frames=(\d+) "
                   r"frame_ms_mean=([0-9.]+) frame_ms_max=([0-9.]+)")


def report(level, output, script, period_minutes):
    """Prints one line per period and a verdict; returns False when something is wrong."""
    kinds = usage_kinds(script)
    periods = []  # dicts per period
    position_index = 0
    usage_index = 0
    minute_index = 0
    bad_positions = []
    with open(output, errors="replace") as f:
        for line in f:
            m = OBJECT.match(line)
            if m:
                minute = position_index
                position_index += 1
                numbers = m.group(1).split(",")
                # The runner prints three decimals; "nan", "inf" or anything else is a fault.
                if len(numbers) != 3 or not all(FINITE.fullmatch(n) for n in numbers):
                    bad_positions.append((minute, m.group(1)))
                continue
            m = USAGE.match(line)
            if not m:
                continue
            kind = kinds[usage_index] if usage_index < len(kinds) else "minute"
            usage_index += 1
            if kind == "reset":
                continue
            if kind == "start":
                # Read on the pad after a fresh start: the same place and no input each time.
                if periods:
                    p = periods[-1]
                    p["start_objects"].append(int(m.group(1)))
                    p["start_frames"] += int(m.group(3))
                    p["start_ms_sum"] += int(m.group(3)) * float(m.group(4))
                continue
            minute = minute_index
            minute_index += 1
            if minute == 0:
                continue  # before the first frame
            index = (minute - 1) // period_minutes
            while len(periods) <= index:
                periods.append({"objects": [], "rss": None, "frames": 0, "ms_sum": 0.0,
                                "ms_max": 0.0, "nan": 0, "start_objects": [], "start_frames": 0,
                                "start_ms_sum": 0.0})
            p = periods[index]
            p["objects"].append(int(m.group(1)))
            p["rss"] = int(m.group(2))
            frames = int(m.group(3))
            p["frames"] += frames
            p["ms_sum"] += frames * float(m.group(4))
            p["ms_max"] = max(p["ms_max"], float(m.group(5)))
    for minute, text in bad_positions:
        index = max(minute - 1, 0) // period_minutes
        if index < len(periods):
            periods[index]["nan"] += 1

    print(f"{level}: {len(periods)} period(s) of {period_minutes} simulated min")
    print(f"  {'minutes':>9} {'nan':>4} {'objects':>15} {'rss_kb':>9} {'frame_ms_mean':>13} "
          f"{'frame_ms_max':>12} {'at_start':>9} {'start_ms':>8}")
    for i, p in enumerate(periods):
        objects = f"{min(p['objects'])}..{max(p['objects'])}" if p["objects"] else "-"
        mean = p["ms_sum"] / p["frames"] if p["frames"] else 0.0
        span = f"{i * period_minutes}-{(i + 1) * period_minutes}"
        at_start = f"{max(p['start_objects'])}" if p["start_objects"] else "-"
        start_ms = f"{p['start_ms_sum'] / p['start_frames']:.3f}" if p["start_frames"] else "-"
        print(f"  {span:>9} {p['nan']:>4} {objects:>15} {p['rss']:>9} {mean:>13.3f} "
              f"{p['ms_max']:>12.3f} {at_start:>9} {start_ms:>8}")
    ok = True
    if bad_positions:
        ok = False
        minute, text = bad_positions[0]
        print(f"  NOT FINITE: {len(bad_positions)} position(s), first at minute {minute}: ({text})")
    if not periods:
        print("  no figures: the run printed no usage lines")
        return False
    # The first period holds the start-up. Growth is judged from the middle period to the last,
    # so that a one-off step (a hitch, the allocator taking a new arena) is not read as a leak,
    # and shown from the second period as well.
    if len(periods) < 3:
        print("  drift: too short to judge (needs three periods)")
        return ok
    second, base, last = periods[1], periods[max(1, len(periods) // 2)], periods[-1]

    # Objects and frame time are compared where they can be: on the pad after a fresh start,
    # since what a streamed level holds and costs depends on where the drone has flown. Periods
    # without a start (shorter than a game) fall back to the whole period.
    def objects_at(p):
        return max(p["start_objects"]) if p["start_objects"] else max(p["objects"])

    def mean_ms(p):
        if p["start_frames"]:
            return p["start_ms_sum"] / p["start_frames"]
        return p["ms_sum"] / max(p["frames"], 1)

    rss_growth = last["rss"] - base["rss"]
    rss_share = rss_growth / base["rss"] if base["rss"] > 0 else 0.0
    ratio = mean_ms(last) / mean_ms(base) if mean_ms(base) > 0 else 1.0
    # Beyond these, a long run is growing rather than wobbling.
    memory_drifts = rss_growth > 16 * 1024 and rss_share > 0.05
    frames_drift = ratio > 1.25
    objects_drift = objects_at(last) > objects_at(base) * 1.1 + 10
    middle = f"{len(periods) // 2 * period_minutes} min"
    print(f"  memory: {last['rss'] - second['rss']:+d} KiB since the second period, "
          f"{rss_growth:+d} KiB ({rss_share:+.1%}) since {middle}: "
          f"{'DRIFTS' if memory_drifts else 'flat'}")
    print(f"  frame time at the start: {mean_ms(second):.3f} / {mean_ms(base):.3f} -> "
          f"{mean_ms(last):.3f} ms ({ratio:.2f}x since {middle}): "
          f"{'DRIFTS' if frames_drift else 'flat'}")
    print(f"  objects at the start: {objects_at(second)} / {objects_at(base)} -> "
          f"{objects_at(last)}: {'GROW' if objects_drift else 'flat'}")
    return ok and not (memory_drifts or frames_drift or objects_drift)

def main(argv):
    if len(argv) == 6 and argv[1] == "generate":
        generate(argv[2], float(argv[3]), int(argv[4]), argv[5])
        return 0
    if len(argv) == 6 and argv[1] == "report":
        return 0 if report(argv[2], argv[3], argv[4], int(argv[5])) else 1
    sys.exit("usage: soak.py generate LEVEL SECONDS SEED OUT | "
             "report LEVEL OUTPUT SCRIPT PERIOD_MINUTES")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
