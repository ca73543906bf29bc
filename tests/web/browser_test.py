#!/usr/bin/env python3
"""The game's page in headless Chromium, played by touch: taps through the splash, the main menu,
the level and the mode into a flight, drags both on-screen joysticks at once and checks from
screenshots that the drone moved and the HUD is drawn; then a second load in the same browser
profile must find the saved state the first one left.

usage: browser_test.py PAGE_DIR [OUTPUT_DIR]   (exit 77: skipped, with the reason)"""

import functools
import http.server
import os
import re
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Browser, find_program, move, pause, touch_source  # noqa: E402

SKIP = 77
STATE_FILE = "/home/web_user/.local/share/drone-game/prefs.toml"


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print(f"ok: {message}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def ui_point(browser, anchor_x, x, y):
    """A point of the interface's 1280 x 720 reference layout on the page: `x` from the canvas's
    left edge (anchor 0), centre (0.5) or right edge (1), `y` up from the middle, as the canvas
    scales it to fit the window."""
    width, height = browser.run("return [window.innerWidth, window.innerHeight]")
    scale = min(width / 1280, height / 720)
    return anchor_x * width + x * scale, height / 2 - y * scale


def bright(pixels):
    return sum(1 for r, g, b in pixels if min(r, g, b) > 225)


def difference(a, b):
    """Mean difference per channel, 0 to 255."""
    return sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa, pb)) / (3 * len(a))


def normalised(pixels):
    """Each channel moved to mean 0 and spread 1, so that the light of the time of day, which
    shifts and scales every pixel alike, does not count as a change of the picture."""
    channels = []
    for c in range(3):
        values = [p[c] for p in pixels]
        mean = sum(values) / len(values)
        spread = (sum((v - mean) ** 2 for v in values) / len(values)) ** 0.5 or 1.0
        channels.append([(v - mean) / spread for v in values])
    return list(zip(*channels))


def structure_change(a, b):
    """How much the picture's content moved: the mean difference of normalised pixels (0: the
    same picture, in any light; about 1.1 for two unrelated pictures)."""
    na, nb = normalised(a), normalised(b)
    return sum(abs(p - q) for pa, pb in zip(na, nb) for p, q in zip(pa, pb)) / (3 * len(na))


def read_state(browser):
    return browser.run(f"try {{ return FS.readFile('{STATE_FILE}', {{encoding: 'utf8'}}); }}"
                       " catch (e) { return null; }")


def wait_steady_viewport(browser):
    """A tap asks for full screen; wait until the page has its final size."""
    last, since = None, time.monotonic()
    while time.monotonic() - since < 1.0:
        now = browser.run("return [window.innerWidth, window.innerHeight]")
        if now != last:
            last, since = now, time.monotonic()
        time.sleep(0.1)
    return last


def first_load(browser, url, out):
    browser.open(url)
    browser.set_viewport(1280, 720)
    browser.wait_for("return Module.droneFrames > 0", "the first picture")
    check(read_state(browser) is None or "GameType" not in read_state(browser),
          "a fresh profile starts with no chosen mode")

    # The splash: the first tap also asks for full screen (touch) and starts the sound.
    browser.tap(640, 360)
    browser.wait_for("return document.fullscreenElement !== null", "full screen after a tap", 10)
    check(True, "a tap puts the page full screen")
    wait_steady_viewport(browser)
    time.sleep(3.5)  # the splash hands over to the main menu
    browser.tap(*ui_point(browser, 0, 165, 120))     # LEVELS
    time.sleep(1.5)
    browser.tap(*ui_point(browser, 0.5, 90, -264))   # SELECT (the Park)
    time.sleep(1.5)
    browser.tap(*ui_point(browser, 0.5, 215, 70))    # CIRCUIT
    browser.wait_for(f"try {{ return /GameType\\s*=\\s*1\\b/.test(FS.readFile('{STATE_FILE}', {{encoding:'utf8'}})); }}"
                     " catch (e) { return false; }", "the circuit stored as the chosen mode", 20)
    time.sleep(3.0)  # the level loads, the drone settles on its pad
    # A touch on the flight shows the on-screen controls (automatic mode).
    browser.tap(*ui_point(browser, 0.5, 0, 0))
    time.sleep(1.0)

    width, height = browser.run("return [window.innerWidth, window.innerHeight]")
    view = (int(width * 0.3), int(height * 0.2), int(width * 0.7), int(height * 0.65))
    clock = (int(width / 2 - 90), 0, int(width / 2 + 90), int(height * 0.13))
    still_a = browser.screenshot()
    time.sleep(1.5)
    still_b = browser.screenshot()
    still_a.save(os.path.join(out, "browser-parked.png"))
    check(still_a.width == width and still_a.height == height, f"screenshots are the page's size ({width} x {height})")

    # Both thumbs at once: left stick up (throttle), right stick up (pitch forward), held.
    left = ui_point(browser, 0, 141, -360 + 141)
    right = ui_point(browser, 1, -141, -360 + 141)
    _, scale_y = ui_point(browser, 0, 0, 1)
    reach = (height / 2 - scale_y) * 90
    browser.actions([
        touch_source("left", [move(*left), {"type": "pointerDown", "button": 0},
                              move(left[0], left[1] - reach, 300), pause(2200),
                              {"type": "pointerUp", "button": 0}]),
        touch_source("right", [move(*right), {"type": "pointerDown", "button": 0}, pause(600),
                               move(right[0], right[1] - reach, 300), pause(1600),
                               {"type": "pointerUp", "button": 0}]),
    ])
    time.sleep(0.5)
    flown = browser.screenshot()
    flown.save(os.path.join(out, "browser-flown.png"))

    parked_change = structure_change(still_a.region(*view), still_b.region(*view))
    flown_change = structure_change(still_b.region(*view), flown.region(*view))
    print(f"picture change parked {parked_change:.3f}, across the flight {flown_change:.3f}")
    check(parked_change < 0.15, "parked, the view stands still")
    check(flown_change > 0.4 and flown_change > 4 * parked_change,
          "with both joysticks pushed the drone flies and the view moves")

    for name, shot in (("parked", still_b), ("flown", flown)):
        check(bright(shot.region(*clock)) > 40, f"the HUD's clock is drawn ({name})")
    check(bright(still_b.region(0, 0, int(width * 0.12), int(height * 0.15))) > 20, "the HUD's score is drawn")
    check(difference(still_a.region(*clock), flown.region(*clock)) > 0.5, "the clock runs")

    saves = browser.run("return Module.droneSaves")
    browser.wait_for(f"return Module.droneSaves >= {max(saves, 1)}", "the saved state stored in the browser", 20)
    return read_state(browser)


def second_load(browser, url, expected):
    browser.open(url)
    browser.wait_for("return Module.droneFrames > 0", "the first picture of the second load")
    state = read_state(browser)
    check(state is not None and re.search(r"GameType\s*=\s*1\b", state) is not None,
          "the second load finds the mode the first one chose")
    check(state == expected, "the second load finds the whole saved state of the first")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    page = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else tempfile.gettempdir()
    if not os.path.isfile(os.path.join(page, "index.html")):
        skip(f"no web build in {page} (scripts/web makes it)")
    chromium = find_program("DRONE_CHROMIUM", "chromium", "chromium-browser", "google-chrome")
    chromedriver = find_program("DRONE_CHROMEDRIVER", "chromedriver")
    if not chromium or not chromedriver:
        skip("Chromium and chromedriver are needed (apt-get install chromium chromium-driver, "
             "or set DRONE_CHROMIUM and DRONE_CHROMEDRIVER)")
    os.makedirs(out, exist_ok=True)
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="drone-browser-")
    logs = tempfile.mkdtemp(prefix="drone-browser-logs-")
    try:
        browser = Browser(chromium, chromedriver, profile, log_dir=logs)
        try:
            state = first_load(browser, url, out)
        finally:
            browser.close()
        # A new browser on the same profile: the state must come back from its storage.
        browser = Browser(chromium, chromedriver, profile, log_dir=logs)
        try:
            second_load(browser, url, state)
        finally:
            browser.close()
    except Failure as failure:
        print(f"FAILED: {failure} (screenshots in {out})")
        return 1
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(logs, ignore_errors=True)
    print("the page plays by touch and keeps its saved state")
    return 0


if __name__ == "__main__":
    sys.exit(main())
