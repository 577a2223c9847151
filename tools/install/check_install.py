#!/usr/bin/env python3
"""Installs a build into a fresh prefix, moves the prefix elsewhere, and checks what a
desktop and a player see: every installed file, the launcher and the AppStream metadata
as their validators judge them, the icons' sizes, the manual pages, the server's unit,
one version everywhere, the command line's answers, and a headless start of the moved
game with a script from another folder whose only output is the script's.

usage: check_install.py BUILD_DIR SOURCE_DIR VERSION
"""

import configparser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

APP_ID = "example.morvale.Morvale"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
# The desktop's language codes for the game's ten languages, by the locale table's column.
LANGUAGES = {"en": None, "ko": "ko", "ja": "ja", "zh_simp": "zh_CN", "zh_trad": "zh_TW",
             "de": "de", "fr": "fr", "es": "es", "th": "th", "id_": "id"}

faults = []


def check(holds, what):
    if not holds:
        faults.append(what)
    return holds


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def png_size(path):
    if not Path(path).is_file():
        return None
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def check_files(prefix):
    expected = ["bin/morvale", "bin/morvale-cloud",
                "share/morvale/resources/text/statics/versions.json",
                "share/morvale/resources/sprite/logo@3x.png",
                f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
                f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                "share/man/man6/morvale.6", "share/man/man8/morvale-cloud.8",
                "lib/systemd/system/morvale-cloud.service"]
    for rel in expected:
        check((prefix / rel).is_file(), f"{rel} is not installed")
    for size in ICON_SIZES:
        png = prefix / f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
        check(png.is_file() and png_size(png) == (size, size), f"no {size} px icon at {png}")


def check_desktop_entry(prefix, source):
    path = prefix / f"share/applications/{APP_ID}.desktop"
    done = run(["desktop-file-validate", str(path)])
    check(done.returncode == 0 and not done.stdout.strip(),
          f"desktop-file-validate: {done.stdout}{done.stderr}")
    entry = configparser.RawConfigParser(strict=False)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    keys = entry["Desktop Entry"]
    titles = next(row for row in json.loads(
        (source / "assets/resources/text/statics/locale1.json").read_text(encoding="utf-8"))
        if row["key"] == "MAIN_TITLE")
    for column, code in LANGUAGES.items():
        suffix = f"[{code}]" if code else ""
        check(keys.get("Name" + suffix) == titles[column],
              f"Name{suffix} is not the game's title in that language, {titles[column]}")
        check(keys.get("Comment" + suffix, "").strip() != "", f"no Comment{suffix}")
    check(keys.get("Icon") == APP_ID, "the launcher's icon is not the installed one")


def check_metainfo(prefix, source, version):
    path = prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
    done = run(["appstreamcli", "validate", "--no-net", "--no-color", str(path)])
    check(done.returncode == 0, f"appstreamcli validate:\n{done.stdout}{done.stderr}")
    text = path.read_text(encoding="utf-8")
    check(f'<release version="{version}"' in text, "the metainfo's release is not this version")
    for name in re.findall(r"/screenshots/([\w.-]+\.png)<", text):
        check(png_size(source / "dist/screenshots" / name) is not None,
              f"the screenshot {name} is not in dist/screenshots")


def check_manuals(prefix, version):
    for page in ["share/man/man6/morvale.6", "share/man/man8/morvale-cloud.8"]:
        done = run(["man", "--warnings", "-l", str(prefix / page)],
                   env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(done.returncode == 0 and not done.stderr.strip(), f"man {page}: {done.stderr}")
        check(f"morvale {version}" in done.stdout, f"{page} does not name version {version}")


def check_unit(prefix, installed_at):
    unit = prefix / "lib/systemd/system/morvale-cloud.service"
    check(f"ExecStart={installed_at}/bin/morvale-cloud serve" in unit.read_text(),
          "the unit does not start the installed morvale-cloud")
    done = run(["systemd-analyze", "verify", str(unit)])
    check(done.returncode == 0 and not done.stderr.strip(),
          f"systemd-analyze verify: {done.stdout}{done.stderr}")


def check_command_line(bin_dir, version):
    for program in ["morvale", "morvale-cloud"]:
        done = run([str(bin_dir / program), "--version"])
        check(done.returncode == 0 and done.stdout == f"{program} {version}\n",
              f"{program} --version said {done.stdout!r} ({done.returncode})")
    done = run([str(bin_dir / "morvale"), "--help"])
    check(done.returncode == 0 and "--version" in done.stdout, "morvale --help")
    for args, message in [(["--bogus"], "morvale: unknown option '--bogus'"),
                          (["--size", "480x800x"], "morvale: --size wants WIDTHxHEIGHT"),
                          (["--language", "Klingon"], "morvale: --language wants one of")]:
        done = run([str(bin_dir / "morvale")] + args)
        check(done.returncode == 2 and done.stderr.startswith(message) and not done.stdout,
              f"morvale {' '.join(args)}: exit {done.returncode}, {done.stderr!r}")


def check_headless_start(bin_dir, root):
    scripts, elsewhere = root / "scripts", root / "elsewhere"
    scripts.mkdir()
    elsewhere.mkdir()
    shutil.copy(Path(__file__).resolve().parent / "start.txt", scripts / "start.txt")
    env = {k: v for k, v in os.environ.items() if not k.startswith("MORVALE_")}
    env.update(MORVALE_DATA_DIR=str(root / "data"), MORVALE_CACHE_DIR=str(root / "cache"))
    done = run([str(bin_dir / "morvale"), "--headless", "--script", "../scripts/start.txt"],
               cwd=elsewhere, env=env)
    check(done.returncode == 0, f"the headless start failed ({done.returncode}):\n"
          f"{done.stderr[-3000:]}")
    check(done.stderr == "", f"the headless start wrote to stderr:\n{done.stderr[-3000:]}")
    check(png_size(elsewhere / "shot.png") == (480, 800), "no screenshot in the start folder")


def main():
    build, source, version = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="morvale-install-") as tmp:
        root = Path(tmp)
        installed_at = root / "first"
        done = run(["cmake", "--install", str(build), "--prefix", str(installed_at)])
        if done.returncode != 0:
            sys.exit(f"cmake --install failed:\n{done.stdout[-2000:]}{done.stderr[-2000:]}")
        check_unit(installed_at, installed_at)
        # A prefix moved after installing still runs: the game finds its assets from itself.
        prefix = root / "moved" / "prefix"
        prefix.parent.mkdir()
        installed_at.rename(prefix)
        check_files(prefix)
        check_desktop_entry(prefix, source)
        check_metainfo(prefix, source, version)
        check_manuals(prefix, version)
        check_command_line(prefix / "bin", version)
        check_headless_start(prefix / "bin", root)
    for fault in faults:
        print(f"install: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print("install: the installed and moved game passed every check")


if __name__ == "__main__":
    main()
