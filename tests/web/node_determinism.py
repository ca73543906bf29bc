#!/usr/bin/env python3
"""The toolchains' determinism test: the headless runner built for WebAssembly (under node) plays
the same seeded scripted games as the native build and must print exactly the same lines.

usage: node_determinism.py NATIVE_PROGRAM WEB_PROGRAM_JS SCRIPT   (exit 77: skipped, with the reason)"""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
# Scene, mode, seed: a hand-made level, and the streamed Hills (noise, tiles, height fields).
CASES = [("Park", "circuit", "7"), ("Hills", "random", "11"), ("Forest", "timetrial", "3")]


def run(command, prefs):
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    done = subprocess.run(command + ["--prefs", prefs], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=env, timeout=600, text=True)
    return done.returncode, done.stdout.splitlines()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    native, web, script = sys.argv[1:]
    node = shutil.which("node") or shutil.which("nodejs")
    if not node:
        print("SKIPPED: node is not installed (apt-get install nodejs)")
        return SKIP
    if not os.path.isfile(web):
        print(f"SKIPPED: no web build of the runner at {web} (scripts/web makes it)")
        return SKIP
    failed = False
    folder = tempfile.mkdtemp(prefix="drone-determinism-")
    try:
        for scene, mode, seed in CASES:
            args = ["--headless", "--scene", scene, "--mode", mode, "--seed", seed, "--script", script]
            name = f"{scene} {mode} seed {seed}"
            native_rc, native_out = run([native] + args, os.path.join(folder, f"{scene}-native.toml"))
            web_rc, web_out = run([node, "--no-experimental-fetch", web] + args,
                                  os.path.join(folder, f"{scene}-web.toml"))
            states = [line for line in native_out if line.startswith("object Drone ")]
            if native_rc != 0 or web_rc != 0:
                print(f"FAILED {name}: exit codes native {native_rc}, web {web_rc}")
                print("\n".join((native_out if native_rc else web_out)[-20:]))
                failed = True
            elif len(states) < 5 or len(set(states)) < 5:
                print(f"FAILED {name}: the flight printed too little to compare ({len(states)} drone states)")
                failed = True
            elif native_out != web_out:
                first = next(i for i, (a, b) in enumerate(zip(native_out + [""], web_out + [""])) if a != b)
                print(f"FAILED {name}: line {first + 1} differs\n  native: {native_out[first:first + 1]}\n"
                      f"  web:    {web_out[first:first + 1]}")
                failed = True
            else:
                print(f"ok: {name}: {len(native_out)} lines alike")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
