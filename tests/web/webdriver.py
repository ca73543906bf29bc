"""A small WebDriver client over HTTP (Python's standard library only) for headless Chromium
through chromedriver, and the PNG reading the browser test's checks need."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import time
import urllib.error
import urllib.request
import zlib


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_program(setting, *names):
    """The program named by the environment variable `setting`, else the first of `names` on PATH."""
    chosen = os.environ.get(setting)
    if chosen:
        return chosen if os.access(chosen, os.X_OK) else None
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


class WebDriverError(RuntimeError):
    pass


class Browser:
    """Headless Chromium in a profile folder of its own, driven through chromedriver."""

    def __init__(self, chromium, chromedriver, profile, size=(1280, 720), log_dir=None, extra_args=()):
        self.port = free_port()
        log = open(os.path.join(log_dir or profile, "chromedriver.log"), "w")
        self.driver = subprocess.Popen([chromedriver, f"--port={self.port}"], stdout=log, stderr=log)
        self.base = f"http://127.0.0.1:{self.port}"
        deadline = time.monotonic() + 30
        while True:
            try:
                self._call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline or self.driver.poll() is not None:
                    self.driver.kill()
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.1)
        args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                # WebGL 2 on the CPU: there is no GPU here.
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                # The screen a tap goes full screen on.
                f"--screen-info={{0,0 {size[0]}x{size[1]}}}",
                f"--user-data-dir={profile}", f"--window-size={size[0]},{size[1]}"]
        # Chromium's sandbox refuses to run as root; an ordinary user keeps it.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args)
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": chromium, "args": args},
        }}}
        try:
            self.session = self._call("POST", "/session", caps)["sessionId"]
        except Exception:
            self.driver.kill()
            raise

    def set_viewport(self, width, height):
        """Sizes the window so that the page itself is width x height CSS pixels."""
        for _ in range(3):
            inner = self.run("return [window.innerWidth, window.innerHeight]")
            if inner == [width, height]:
                return
            rect = self._session("GET", "/window/rect")
            self._session("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                                   "height": rect["height"] + height - inner[1]})
        raise WebDriverError(f"the page could not be sized to {width} x {height}")

    def _call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors="replace")
            raise WebDriverError(f"{method} {path}: {e.code} {detail[:500]}") from None

    def _session(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def open(self, url):
        self._session("POST", "/url", {"url": url})

    def run(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, what, timeout=120.0):
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script)
            if value:
                return value
            if time.monotonic() > deadline:
                raise WebDriverError(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(0.1)

    def actions(self, sources):
        self._session("POST", "/actions", {"actions": sources})
        self._session("DELETE", "/actions")

    def tap(self, x, y, hold_ms=150):
        self.actions([touch_source("finger1", [
            move(x, y), {"type": "pointerDown", "button": 0}, pause(hold_ms), {"type": "pointerUp", "button": 0}])])

    def keys(self, *values):
        steps = []
        for v in values:
            steps += [{"type": "keyDown", "value": v}, pause(60), {"type": "keyUp", "value": v}]
        self.actions([{"type": "key", "id": "keyboard", "actions": steps}])

    def screenshot(self):
        return Png(base64.b64decode(self._session("GET", "/screenshot")))

    def close(self):
        try:
            self._call("DELETE", f"/session/{self.session}", timeout=30)
        except Exception:
            pass
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()


def move(x, y, duration=0):
    return {"type": "pointerMove", "x": int(x), "y": int(y), "duration": duration, "origin": "viewport"}


def pause(ms):
    return {"type": "pause", "duration": int(ms)}


def touch_source(name, steps):
    return {"type": "pointer", "id": name, "parameters": {"pointerType": "touch"}, "actions": steps}


class Png:
    """An 8-bit RGB or RGBA PNG, as browsers' screenshots are."""

    def __init__(self, data):
        self.data = data
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            chunk = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour})")
                self.channels = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                idat += chunk
            pos += 12 + length
        raw = zlib.decompress(idat)
        stride = self.width * self.channels
        rows, previous = [], bytearray(stride)
        bpp = self.channels
        for y in range(self.height):
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 2:
                    line[i] = (line[i] + b) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line))
            previous = line
        self.rows = rows

    def pixel(self, x, y):
        i = x * self.channels
        r = self.rows[y]
        return r[i], r[i + 1], r[i + 2]

    def region(self, x0, y0, x1, y1, step=2):
        """The pixels of a rectangle (every `step`th in each direction)."""
        return [self.pixel(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.data)
