#!/usr/bin/env python3
"""Measures the browser build's page (scripts/web makes it): its download size, compressed as a
web server sends it (gzip -9), the time to its first picture, and its frame rate flying in the
Park, in headless Chromium (WebGL 2 on SwiftShader, the CPU) at 1280 x 720.

usage: bench/web_page_measure.py [PAGE_DIR] [SECONDS]   (defaults build/web/page, 10)"""

import functools
import gzip
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from webdriver import Browser, find_program  # noqa: E402


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else "build/web/page"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    total, packed = 0, 0
    for name in sorted(os.listdir(page)):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        size = len(gzip.compress(data, 9))
        total, packed = total + len(data), packed + size
        print(f"{name:12} {len(data) / 1e6:6.2f} MB, {size / 1e6:5.2f} MB compressed")
    print(f"{'the page':12} {total / 1e6:6.2f} MB, {packed / 1e6:5.2f} MB compressed")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="drone-measure-")
    # Frames as fast as they come, not at the 60 Hz a display would hold them to.
    browser = Browser(find_program("DRONE_CHROMIUM", "chromium"), find_program("DRONE_CHROMEDRIVER", "chromedriver"),
                      profile, extra_args=["--disable-frame-rate-limit", "--disable-gpu-vsync"])
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?scene=Park&mode=circuit"
        browser.open("about:blank")
        browser.set_viewport(1280, 720)
        browser.open(url)
        browser.wait_for("return Module.droneFrames > 0", "the first picture")
        first = browser.run("return Module.droneFirstFrameMs")
        print(f"first picture {first / 1000:.2f} s after the page was asked for (Park, from localhost)")
        time.sleep(3)
        start = browser.run("return [Module.droneFrames, performance.now()]")
        time.sleep(seconds)
        end = browser.run("return [Module.droneFrames, performance.now()]")
        fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000)
        print(f"{fps:.1f} frames a second over {seconds:.0f} s on the Park's pad, circuit mode, 1280 x 720")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
