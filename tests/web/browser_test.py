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
# The page's size: small, since every check reads a screenshot.
SIZE = (640, 360)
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
    """The share of near-white pixels (the HUD's text)."""
    return sum(1 for r, g, b in pixels if min(r, g, b) > 225) / len(pixels)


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


def patch(shot, x, y):
    """The mean colour of the 7 x 7 pixels round a point."""
    pixels = [shot.pixel(int(x) + i, int(y) + j) for i in range(-3, 4) for j in range(-3, 4)]
    return tuple(sum(p[c] for p in pixels) / len(pixels) for c in range(3))


def near(colour, expected, tolerance=14):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


# Where the menus are told apart: a point inside the main panel's LEVELS button, inside the
# level panel's SELECT button and inside the mode panel's CIRCUIT button (away from their
# labels), with the colours they show there.
BUTTON = (40, 53, 80)
PINK = (255, 35, 121)
LEVELS = (0, 165, 120)
SELECT = (0.5, 90, -264)
CIRCUIT = (0.5, 215, 70)


def at(browser, shot, point, dx=0, dy=0):
    anchor, x, y = point
    return patch(shot, *ui_point(browser, anchor, x + dx, y + dy))


def menu_screen(browser, shot):
    """Which menu screen shows, with the colours it was told by."""
    colours = (at(browser, shot, LEVELS, -110), at(browser, shot, SELECT, -120), at(browser, shot, CIRCUIT, -160, 40))
    levels, select, circuit = colours
    if near(levels, BUTTON):
        name = "the main menu"
    elif near(select, PINK):
        name = "the level panel"
    elif near(circuit, BUTTON):
        name = "the mode panel"
    else:
        name = None
    return name, colours


def wait_for_screen(browser, name, out, timeout=120.0):
    """Screenshots until the screen `name` shows, the same in two in a row (its panel has
    finished moving in and fading up), however fast the game runs."""
    deadline, last = time.monotonic() + timeout, None
    while True:
        shot = browser.screenshot()
        shown, colours = menu_screen(browser, shot)
        if shown == name and last is not None and all(near(a, b, 3) for a, b in zip(colours, last)):
            break
        last = colours if shown == name else None
        if time.monotonic() > deadline:
            shot.save(os.path.join(out, "browser-timeout.png"))
            raise Failure(f"{name} did not show within {timeout:.0f} s (showing: {shown or 'something else'})")
    print(f"ok: {name} shows")
    return shot


def tap_through(browser, point, screen, next_screen, out, timeout=120.0):
    """Taps `point` on `screen` until `next_screen` shows. A menu that has only just come up can
    miss a tap, so it is tapped again while, and only while, `screen` still shows."""
    deadline = time.monotonic() + timeout
    while True:
        browser.tap(*ui_point(browser, *point))
        retry = time.monotonic() + 6.0
        while time.monotonic() < retry:
            shown, _ = menu_screen(browser, browser.screenshot())
            if shown == next_screen:
                return wait_for_screen(browser, next_screen, out, max(1.0, deadline - time.monotonic()))
        if time.monotonic() > deadline or menu_screen(browser, browser.screenshot())[0] != screen:
            return wait_for_screen(browser, next_screen, out, max(1.0, deadline - time.monotonic()))
        print(f"tapping again: {screen} still shows")


def wait_for_settled_view(browser, region, out, timeout=120.0):
    """Screenshots until the 3D view stands still (the level loaded, the drone on its pad)."""
    deadline, last = time.monotonic() + timeout, browser.screenshot()
    while True:
        time.sleep(0.5)
        shot = browser.screenshot()
        if bright(shot.region(*clock_region(shot))) > 0.015 and structure_change(last.region(*region), shot.region(*region)) < 0.1:
            return shot
        if time.monotonic() > deadline:
            shot.save(os.path.join(out, "browser-timeout.png"))
            raise Failure(f"the flight's view did not settle within {timeout:.0f} s")
        last = shot


def clock_region(shot):
    return (int(shot.width * 0.43), 0, int(shot.width * 0.57), int(shot.height * 0.13))


def first_load(browser, url, out):
    browser.open(url)
    browser.set_viewport(*SIZE)
    browser.wait_for("return Module.droneFrames > 0", "the first picture")
    check(read_state(browser) is None or "GameType" not in read_state(browser),
          "a fresh profile starts with no chosen mode")

    # The splash: the first tap also asks for full screen (touch) and starts the sound.
    browser.tap(SIZE[0] / 2, SIZE[1] / 2)
    browser.wait_for("return document.fullscreenElement !== null", "full screen after a tap", 10)
    check(True, "a tap puts the page full screen")
    wait_steady_viewport(browser)
    wait_for_screen(browser, "the main menu", out)
    tap_through(browser, LEVELS, "the main menu", "the level panel", out)
    tap_through(browser, SELECT, "the level panel", "the mode panel", out)  # the Park
    browser.tap(*ui_point(browser, *CIRCUIT))
    browser.wait_for(f"try {{ return /GameType\\s*=\\s*1\\b/.test(FS.readFile('{STATE_FILE}', {{encoding:'utf8'}})); }}"
                     " catch (e) { return false; }", "the circuit stored as the chosen mode", 60)
    check(True, "the circuit is stored as the chosen mode")

    width, height = browser.run("return [window.innerWidth, window.innerHeight]")
    view = (int(width * 0.3), int(height * 0.2), int(width * 0.7), int(height * 0.65))
    wait_for_settled_view(browser, view, out)
    # A touch on the flight shows the on-screen controls (automatic mode).
    browser.tap(*ui_point(browser, 0.5, 0, 0))
    still_a = wait_for_settled_view(browser, view, out)
    time.sleep(1.5)
    still_b = browser.screenshot()
    still_a.save(os.path.join(out, "browser-parked.png"))
    check(still_a.width == width and still_a.height == height, f"screenshots are the page's size ({width} x {height})")

    # Both thumbs at once: left stick up (throttle), right stick up (pitch forward), held.
    left = ui_point(browser, 0, 141, -360 + 141)
    right = ui_point(browser, 1, -141, -360 + 141)
    reach = 90 * min(width / 1280, height / 720)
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
    check(parked_change < 0.3, "parked, the view stays nearly still")
    check(flown_change > 0.6 and flown_change > 3 * parked_change,
          "with both joysticks pushed the drone flies and the view moves")

    clock = clock_region(flown)
    for name, shot in (("parked", still_b), ("flown", flown)):
        print(f"clock {bright(shot.region(*clock)):.3f} score {bright(shot.region(0, 0, int(width * 0.12), int(height * 0.15))):.3f}")
        check(bright(shot.region(*clock)) > 0.015, f"the HUD's clock is drawn ({name})")
    check(bright(still_b.region(0, 0, int(width * 0.12), int(height * 0.15))) > 0.005, "the HUD's score is drawn")
    check(difference(still_a.region(*clock), flown.region(*clock)) > 0.5, "the clock runs")

    # Every change is copied to the browser's storage as it happens; wait for the last copy.
    browser.wait_for("return Module.droneSaves > 0 && !Module.droneSaving()", "the saved state stored in the browser", 20)
    return read_state(browser)


def second_load(browser, url, expected):
    browser.open(url)
    browser.wait_for("return Module.droneFrames > 0", "the first picture of the second load")
    state = read_state(browser)
    check(state is not None and re.search(r"GameType\s*=\s*1\b", state) is not None,
          "the second load finds the mode the first one chose")
    if state != expected:
        print(f"first load left:\n{expected}\nsecond load found:\n{state}")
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
        browser = Browser(chromium, chromedriver, profile, size=SIZE, log_dir=logs)
        try:
            state = first_load(browser, url, out)
        finally:
            browser.close()
        # A new browser on the same profile: the state must come back from its storage.
        browser = Browser(chromium, chromedriver, profile, size=SIZE, log_dir=logs)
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
