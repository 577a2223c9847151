#!/usr/bin/env python3
"""Runs sign_in.txt twice on one fresh data folder, headless: the first start signs up an
anonymous user on the embedded backend, the second signs the same user in again.

usage: sign_in_twice.py MORVALE ASSETS_DIR
"""

import json
import os
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent / "sign_in.txt"


def start(program, assets, data, cache):
    run = subprocess.run(
        [program, "--headless", "--script", str(SCRIPT), "--assets", assets,
         "--data-dir", data, "--cache-dir", cache],
        capture_output=True, text=True, timeout=120,
        env={k: v for k, v in os.environ.items() if k != "MORVALE_CLOUD_URL"})
    if run.returncode != 0:
        sys.exit(f"the start failed ({run.returncode}):\n{run.stderr[-2000:]}")
    dumps = [line for line in run.stdout.splitlines() if line.startswith("{")]
    return json.loads(dumps[-1])["cloud"]


def main():
    program, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as root:
        data, cache = os.path.join(root, "data"), os.path.join(root, "cache")
        first = start(program, assets, data, cache)
        second = start(program, assets, data, cache)
        mode = stat.S_IMODE(os.stat(os.path.join(data, "cloud_user.json")).st_mode)
    print(f"first start: user {first['uid']} at {first['url']}")
    print(f"second start: user {second['uid']} at {second['url']}")
    if not first["uid"] or first["uid"] != second["uid"]:
        sys.exit("the second start is not the same user")
    if mode != 0o600:
        sys.exit(f"cloud_user.json has mode {mode:o}, not 600")
    print("the second start reused the user id")


if __name__ == "__main__":
    main()
