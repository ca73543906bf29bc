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


def generate(level, seconds, seed, out):
    if not (0 < seconds <= LATEST_SCRIPT_TIME):
        sys.exit(f"soak: {seconds} s is not a run length from 1 s to a day")
    rng = random.Random(seed)
    lines = []  # (time, order, text): order keeps a release before the press at the same time
    for name, keys in CONTROLS.items():
        t, held = 0.0, None
        while True:
            t += rng.uniform(0.1, 3.0)
            if t >= seconds:
                break
            choice = rng.choice([None, keys[0], keys[1]])
            if choice == held:
                continue
            if held:
                lines.append((t, 0, f"key up {held}"))
            if choice:
                lines.append((t, 1, f"key down {choice}"))
            held = choice
    for t in range(0, int(seconds) + 1, SAMPLE_SECONDS):
        lines.append((float(t), 2, "print Drone"))
        lines.append((float(t), 3, "usage"))
    for t in range(RELOAD_SECONDS, int(seconds), RELOAD_SECONDS):
        lines.append((float(t), 4, f'load "{level}"'))
    lines.sort(key=lambda line: (line[0], line[1]))
    with open(out, "w") as f:
        f.write(f"# soak of {level}: {seconds} s of random input, seed {seed}\n")
        for t, _, text in lines:
            f.write(f"at {t:.2f} {text}\n")


FINITE = re.compile(r"-?[0-9]+\.[0-9]+")
OBJECT = re.compile(r"^object Drone active=\d pos=\(([^)]*)\)")
USAGE = re.compile(r"^usage objects=(\d+) rss_kb=(-?\d+) frames=(\d+) "
                   r"frame_ms_mean=([0-9.]+) frame_ms_max=([0-9.]+)")


def report(level, output, period_minutes):
    """Prints one line per period and a verdict; returns False when something is wrong."""
    periods = []  # dicts per period
    position_index = 0
    usage_index = 0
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
            minute = usage_index
            usage_index += 1
            if minute == 0:
                continue  # before the first frame
            index = (minute - 1) // period_minutes
            while len(periods) <= index:
                periods.append({"objects": [], "rss": None, "frames": 0, "ms_sum": 0.0,
                                "ms_max": 0.0, "nan": 0})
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
          f"{'frame_ms_max':>12}")
    for i, p in enumerate(periods):
        objects = f"{min(p['objects'])}..{max(p['objects'])}" if p["objects"] else "-"
        mean = p["ms_sum"] / p["frames"] if p["frames"] else 0.0
        span = f"{i * period_minutes}-{(i + 1) * period_minutes}"
        print(f"  {span:>9} {p['nan']:>4} {objects:>15} {p['rss']:>9} {mean:>13.3f} "
              f"{p['ms_max']:>12.3f}")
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

    def mean_ms(p):
        return p["ms_sum"] / max(p["frames"], 1)

    rss_growth = last["rss"] - base["rss"]
    rss_share = rss_growth / base["rss"] if base["rss"] > 0 else 0.0
    ratio = mean_ms(last) / mean_ms(base) if mean_ms(base) > 0 else 1.0
    # Beyond these, a long run is growing rather than wobbling.
    memory_drifts = rss_growth > 16 * 1024 and rss_share > 0.05
    frames_drift = ratio > 1.25
    objects_drift = max(last["objects"]) > max(base["objects"]) * 1.1 + 10
    middle = f"{len(periods) // 2 * period_minutes} min"
    print(f"  memory: {last['rss'] - second['rss']:+d} KiB since the second period, "
          f"{rss_growth:+d} KiB ({rss_share:+.1%}) since {middle}: "
          f"{'DRIFTS' if memory_drifts else 'flat'}")
    print(f"  frame time: {mean_ms(second):.3f} / {mean_ms(base):.3f} -> {mean_ms(last):.3f} ms "
          f"({ratio:.2f}x since {middle}): {'DRIFTS' if frames_drift else 'flat'}")
    print(f"  objects: {max(second['objects'])} / {max(base['objects'])} -> "
          f"{max(last['objects'])}: {'GROW' if objects_drift else 'flat'}")
    return ok and not (memory_drifts or frames_drift or objects_drift)


def main(argv):
    if len(argv) == 6 and argv[1] == "generate":
        generate(argv[2], float(argv[3]), int(argv[4]), argv[5])
        return 0
    if len(argv) == 5 and argv[1] == "report":
        return 0 if report(argv[2], argv[3], int(argv[4])) else 1
    sys.exit("usage: soak.py generate LEVEL SECONDS SEED OUT | report LEVEL OUTPUT PERIOD_MINUTES")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
