#!/usr/bin/env python3
"""Screenshots of the ranking screens, headless, on a fresh data folder: the ranking-name
popup with Korean being composed, the leaderboard with 300 lines scrolled to the middle (the
player's own line among them) and the hall of fame of last week.

usage: screenshots.py MORVALE ASSETS_DIR OUT_DIR
"""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

WEEK = "01-03-2027"
LAST_WEEK = "12-27-2026"
NAMES = ["빵순이", "Baker", "크루아상좋아", "ReallyLongPlayerName", "モチ", "小面包", "Ana",
         "ขนมปัง", "단팥빵", "Pretzel"]


def run(program, assets, data, script, out):
    path = Path(data).parent / "script.txt"
    path.write_text(script, encoding="utf-8")
    done = subprocess.run(
        [program, "--headless", "--script", str(path), "--assets", assets, "--data-dir", data,
         "--cache-dir", str(Path(data).parent / "cache")],
        capture_output=True, text=True, timeout=120,
        env={k: v for k, v in os.environ.items() if k != "MORVALE_CLOUD_URL"})
    if done.returncode != 0:
        sys.exit(f"the run failed ({done.returncode}):\n{done.stdout[-1500:]}\n{done.stderr[-1500:]}")
    dumps = [line for line in done.stdout.splitlines() if line.startswith("{")]
    return json.loads(dumps[-1]) if dumps else None


def board(uid):
    """300 lines, the player's own at place 150, so the middle of the list shows it."""
    entries = []
    for i in range(300):
        score = 90000 - i * 271
        if i == 149:
            entries.append({"id": uid, "rank": 0, "displayName": "빵순이", "score": score})
        else:
            name = f"{NAMES[i % len(NAMES)]}{i + 1}"
            entries.append({"id": f"u{i}", "rank": 0, "displayName": name, "score": score})
    return entries


def main():
    program, assets, out = sys.argv[1], sys.argv[2], Path(sys.argv[3]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as root:
        data = Path(root) / "data"
        # The first start signs in, so the list can hold the player's own line.
        uid = run(program, assets, str(data),
                  "clock 2027-01-06 10:00:00\nwait 2\ndump -\nquit\n", out)["cloud"]["uid"]
        (data / f"rankingList_{WEEK}.txt").write_text(
            json.dumps(board(uid), ensure_ascii=False), encoding="utf-8")
        week = {f"u{i}": {"displayName": f"{NAMES[i]}", "score": 50000 - i * 3777}
                for i in range(len(NAMES))}
        (data / f"lastRanking_{LAST_WEEK}.txt").write_text(
            json.dumps(week, ensure_ascii=False), encoding="utf-8")
        dump = run(program, assets, str(data), f"""ad nofill
clock 2027-01-06 11:00:00
wait 2
expect ranking.list.299.rank == 300
tap Leaderboard
wait 0.5
expect popups == ["PopupRankingName"]
compose 빵순
screenshot {out}/ranking_name.png
text 빵순이
key enter
wait 0.5
tap Leaderboard
wait 0.5
expect popups == ["PopupLeaderBoard"]
scroll RankingList -293
wait 1
screenshot {out}/leaderboard.png
dump -
key escape
wait 0.5
call Rankings.PopupHallOfFame.Show
wait 1
screenshot {out}/hall_of_fame.png
quit
""", out)
    scroll = {k: v["scroll"] for k, v in dump["objects"].items() if "scroll" in v}
    print(f"screenshots in {out}; the leaderboard's list at {scroll}")


if __name__ == "__main__":
    main()
