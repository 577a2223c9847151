#!/usr/bin/env python3
"""Plays the lobby in a real window on a private Xvfb with real X input: a mouse click on
the play button opens the item shop, Escape closes it, Enter opens it again. The game runs
its script from a pipe, so each check is asked after the X event has been sent.

usage: window_check.py MORVALE ASSETS_DIR
Exits 77 (skipped) when Xvfb or xdotool is missing.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
CANVAS_W, CANVAS_H = 480, 800


class Game:
    def __init__(self, program, assets, root, display):
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("MORVALE_CLOUD_URL", None)
        self.proc = subprocess.Popen(
            [program, "--script", "-", "--assets", assets, "--cloud", "off", "--ads", "off",
             "--data-dir", os.path.join(root, "data"), "--cache-dir", os.path.join(root, "cache")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=env)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit(f"the game ended:\n{self.proc.stderr.read()[-2000:]}")
            if line.startswith("{"):
                return json.loads(line)

    def popups(self):
        return self.dump()["popups"]


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=20, check=True).stdout


def window_point(display, window, position):
    """The window pixel of a canvas position (y up), the canvas fitted and centred."""
    geometry = xdotool(display, "getwindowgeometry", "--shell", window)
    size = dict(line.split("=") for line in geometry.split())
    w, h = int(size["WIDTH"]), int(size["HEIGHT"])
    scale = min(w / CANVAS_W, h / CANVAS_H)
    x = (w - CANVAS_W * scale) / 2 + position[0] * scale
    y = (h - CANVAS_H * scale) / 2 + (CANVAS_H - position[1]) * scale
    return int(x), int(y)


def settle(game, frames=20):
    time.sleep(0.3)
    game.send(f"frames {frames}")


def expect(game, want, what):
    got = game.popups()
    if got != want:
        sys.exit(f"{what}: popups are {got}, not {want}")
    print(f"{what}: {got}")


def main():
    program, assets = sys.argv[1], sys.argv[2]
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool is missing; skipped")
        sys.exit(SKIP)
    display = f":{200 + os.getpid() % 500}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        time.sleep(1)
        with tempfile.TemporaryDirectory() as root:
            game = Game(program, assets, root, display)
            game.send("wait 2")
            window = xdotool(display, "search", "--sync", "--name", "^Morvale$").split()[0]
            objects = game.dump()["objects"]
            play = next(v for k, v in objects.items() if k.endswith("Title/PlayBtn"))
            x, y = window_point(display, window, play["position"])
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            settle(game, 2)
            xdotool(display, "click", "--window", window, "1")
            settle(game)
            expect(game, ["PopupItemShop"], "a click on the play button")
            xdotool(display, "key", "--window", window, "Escape")
            settle(game)
            expect(game, [], "Escape")
            xdotool(display, "key", "--window", window, "Return")
            settle(game)
            expect(game, ["PopupItemShop"], "Enter")
            game.send("quit")
            game.proc.wait(timeout=30)
    finally:
        if game is not None and game.proc.poll() is None:
            game.proc.kill()
        xvfb.kill()


if __name__ == "__main__":
    main()
