#!/usr/bin/env python3
"""Renders the same scenes with two builds of the game and compares the screenshots.

Each scene is a driver script run headless with a fixed seed and clock, so both builds see
the same game; the "fever" scene plays correct sorts (reading the state dump) until level 9
in fever. Pixels are compared by the largest difference of their R, G and B channels.

Every scene is shot twice in a row. The second shot is what a window shows from its second
frame on (the renderer draws what repeats from pictures it keeps): it matches when at most
--max-share of its pixels differ by more than --tolerance levels (out of 255). The first
shot draws everything as it comes, where a stretched nine-slice is copied piece by piece
rather than drawn as triangles, which may move a slice's edge by one texel: it may have
--first-max-share such pixels. Neither allows a missing or misplaced sprite.

Usage:
  tools/render/compare_screens.py --before OLD/morvale --after build/release/morvale \
      [--after-flag="--sprite-scale 3"] [--size 480x800] [--out /tmp/morvale_compare]
Each build's assets default to assets/resources beside its program. Needs libSDL2_image.
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import shlex
import subprocess
import sys
import tempfile

CLOCK = "clock 2026-03-02 10:00:00"
SEED = "seed 7"

SCENES = {
    "title": ["wait 3", "screenshot {shot}"],
    "round_start": ["wait 1", "call InGame.Engine.PlayGame", "wait 4", "screenshot {shot}"],
    "round_sorting": ["wait 1", "call InGame.Engine.PlayGame", "wait 4"]
    + ["key left", "frames 20", "key right", "frames 20"] * 3
    + ["screenshot {shot}"],
    "pause": ["wait 1", "call InGame.Engine.PlayGame", "wait 4", "key escape", "wait 1",
              "screenshot {shot}"],
    "offer": ["wait 1", "call InGame.Engine.PlayGame", "wait 70", "screenshot {shot}"],
    "tutorial": ["wait 3", "call MetaGame.PopupTutorial.Show", "wait 1", "screenshot {shot}"],
}
PLAYED_SCENES = ["fever"]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p),
                ("w", ctypes.c_int), ("h", ctypes.c_int), ("pitch", ctypes.c_int),
                ("pixels", ctypes.c_void_p)]


def load_sdl():
    sdl = ctypes.CDLL(ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0")
    img = ctypes.CDLL(ctypes.util.find_library("SDL2_image-2.0") or "libSDL2_image-2.0.so.0")
    img.IMG_Load.restype = ctypes.POINTER(Surface)
    img.IMG_Load.argtypes = [ctypes.c_char_p]
    sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(Surface)
    sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(Surface), ctypes.c_uint32,
                                             ctypes.c_uint32]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]
    return sdl, img


ARGB8888 = 0x16362004


def read_png(sdl, img, path):
    loaded = img.IMG_Load(path.encode())
    if not loaded:
        raise RuntimeError(f"cannot read {path}")
    argb = sdl.SDL_ConvertSurfaceFormat(loaded, ARGB8888, 0)
    sdl.SDL_FreeSurface(loaded)
    s = argb.contents
    rows = [ctypes.string_at(s.pixels + y * s.pitch, s.w * 4) for y in range(s.h)]
    size = (s.w, s.h)
    sdl.SDL_FreeSurface(argb)
    return size, rows


def compare(a, b):
    """Per-pixel largest channel difference: a histogram and the mean."""
    (size_a, rows_a), (size_b, rows_b) = a, b
    if size_a != size_b:
        return None
    hist = [0] * 256
    total = 0
    for ra, rb in zip(rows_a, rows_b):
        if ra == rb:
            hist[0] += size_a[0]
            continue
        for i in range(0, len(ra), 4):  # B, G, R, A in memory
            d = max(abs(ra[i] - rb[i]), abs(ra[i + 1] - rb[i + 1]), abs(ra[i + 2] - rb[i + 2]))
            hist[d] += 1
            total += d
    pixels = size_a[0] * size_a[1]
    return hist, total / pixels, pixels


def command_line(binary, assets, size, flags, script, work):
    return [binary, "--headless", "--script", script, "--size", size, "--assets", assets,
            "--data-dir", os.path.join(work, "data"), "--cache-dir", os.path.join(work, "cache")
            ] + flags


# A headless run draws only for a screenshot. The frame is shot twice: the first draw is of
# things seen for the first time (drawn as they come), the second draws what repeats from
# the pictures the renderer keeps, as a window shows it from its second frame on.
SHOT_TWICE = "screenshot {first}\nscreenshot {shot}"


def first_of(shot):
    return shot.replace(".png", "_first.png")


def run_script(binary, assets, size, flags, lines, shot, work):
    script = os.path.join(work, "scene.txt")
    lines = [SHOT_TWICE if l == "screenshot {shot}" else l for l in lines]
    with open(script, "w") as f:
        f.write("\n".join([CLOCK, SEED] + [l.format(shot=shot, first=first_of(shot)) for l in lines]
                           + ["quit"]) + "\n")
    done = subprocess.run(command_line(binary, assets, size, flags, script, work),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or not os.path.exists(shot):
        raise RuntimeError(f"{binary} failed: {done.stderr[-2000:]}")


def play_to_fever(binary, assets, size, flags, shot, work):
    """Sorts correctly, as fast as the slides allow, until level 9 in fever."""
    proc = subprocess.Popen(command_line(binary, assets, size, flags, "-", work),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def play():
        send("dump -")
        return json.loads(proc.stdout.readline())["play"]

    for line in [CLOCK, SEED, "wait 1", "call InGame.Engine.PlayGame", "wait 4"]:
        send(line)
    for _ in range(4000):
        p = play()
        if not p["IsPlaying"]:
            break
        if p["currentLevel"] >= 9 and p["combo"] >= 20:
            break
        if p["IsPause"] or p["introRunning"]:
            send("frames 2")
            continue
        send("key right" if p["front"]["type"] in p["right"] else "key left")
        send("frames 7")
    send("frames 30")
    send(SHOT_TWICE.format(shot=shot, first=first_of(shot)))
    send("quit")
    proc.stdin.close()
    proc.wait()
    if not os.path.exists(shot):
        raise RuntimeError(f"{binary} did not reach the fever")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--before", required=True, help="the reference build's program")
    parser.add_argument("--after", required=True, help="the build under test")
    parser.add_argument("--before-assets")
    parser.add_argument("--after-assets")
    parser.add_argument("--before-flag", action="append", default=[])
    parser.add_argument("--after-flag", action="append", default=[])
    parser.add_argument("--size", action="append", help="WxH, repeatable (default 480x800)")
    parser.add_argument("--scene", action="append", help="only these scenes")
    parser.add_argument("--tolerance", type=int, default=40,
                        help="a pixel differs when a channel is off by more than this")
    parser.add_argument("--max-share", type=float, default=0.005,
                        help="the share of differing pixels a matching pair may have")
    parser.add_argument("--first-max-share", type=float, default=0.015,
                        help="the same for the first draw of a frame")
    parser.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "morvale_compare"))
    args = parser.parse_args()
    sizes = args.size or ["480x800"]
    scenes = args.scene or list(SCENES) + PLAYED_SCENES
    builds = {
        "before": (args.before, args.before_assets or os.path.join(
            os.path.dirname(os.path.abspath(args.before)), "assets", "resources"),
            [w for f in args.before_flag for w in shlex.split(f)]),
        "after": (args.after, args.after_assets or os.path.join(
            os.path.dirname(os.path.abspath(args.after)), "assets", "resources"),
            [w for f in args.after_flag for w in shlex.split(f)]),
    }
    sdl, img = load_sdl()
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    print(f"{'scene':<34} {'mean':>6} {'>8':>8} {'>' + str(args.tolerance):>8} {'max':>4}")
    for size in sizes:
        for scene in scenes:
            shots = {}
            for which, (binary, assets, flags) in builds.items():
                shot = os.path.join(args.out, f"{scene}_{size}_{which}.png")
                for old in (shot, first_of(shot)):
                    if os.path.exists(old):
                        os.remove(old)
                with tempfile.TemporaryDirectory() as work:
                    if scene in SCENES:
                        run_script(binary, assets, size, flags, SCENES[scene], shot, work)
                    else:
                        play_to_fever(binary, assets, size, flags, shot, work)
                shots[which] = [read_png(sdl, img, first_of(shot)), read_png(sdl, img, shot)]
            for draw, label in enumerate(["first draw", "repeated"]):
                result = compare(shots["before"][draw], shots["after"][draw])
                name = f"{scene} {size} {label}"
                if result is None:
                    print(f"{name:<34} sizes differ")
                    failed += 1
                    continue
                hist, mean, pixels = result
                over = lambda t: sum(hist[t + 1:]) / pixels
                worst = max(i for i, n in enumerate(hist) if n)
                ok = over(args.tolerance) <= (args.max_share if draw else args.first_max_share)
                failed += not ok
                print(f"{name:<34} {mean:6.3f} {over(8):8.4%} {over(args.tolerance):8.4%} "
                      f"{worst:4d}  {'ok' if ok else 'DIFFERS'}")
    print(f"{'all match' if failed == 0 else f'{failed} differ'}; screenshots in {args.out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
