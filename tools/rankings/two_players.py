#!/usr/bin/env python3
"""Two players on one morvale-cloud on 127.0.0.1, each with a data folder of their own: both
name themselves in the lobby and play a sorted round, each sees the other on the leaderboard
from the next day's start, and once the server's clock is past the week's end the hall of
fame shows the week with the top player first. Headless; the game is driven line by line
through standard input, so the rounds are sorted from the state dump.

usage: two_players.py MORVALE MORVALE_CLOUD ASSETS_DIR
Exits 77 when a program is missing.
"""

import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.error
import urllib.request
from pathlib import Path

WEEK = "01-03-2027"
REPLY_SECONDS = 30  # one command's answer; a whole start takes well under a second


class Failure(Exception):
    pass


def lines_of(stream, into):
    for line in stream:
        into.put(line)
    into.put(None)


class Server:
    """morvale-cloud serve on a free port of 127.0.0.1, its clock set in UTC."""

    def __init__(self, program, data, clock, port=0):
        self.proc = subprocess.Popen(
            [program, "serve", "--listen", f"127.0.0.1:{port}", "--data", data, "--clock", clock],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=lines_of, args=(self.proc.stdout, self.lines),
                         daemon=True).start()
        try:
            first = self.lines.get(timeout=REPLY_SECONDS)
        except queue.Empty:
            first = None
        if not first or "http://127.0.0.1:" not in first:
            self.stop()
            raise Failure(f"the server did not say where it listens: {first!r}")
        self.url = first.split()[-1]
        self.port = int(self.url.rstrip("/").rsplit(":", 1)[1])

    def get(self, path):
        """The server's JSON at `path`, or None for a 404."""
        try:
            with urllib.request.urlopen(self.url + path, timeout=REPLY_SECONDS) as reply:
                return json.loads(reply.read())
        except urllib.error.HTTPError as error:
            if error.code == 404:
                return None
            raise

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Game:
    """One headless start of the game on a player's folders, fed commands one at a time."""

    def __init__(self, program, assets, folder, url, clock):
        self.log = open(folder / "log.txt", "w", encoding="utf-8")
        self.proc = subprocess.Popen(
            [program, "--headless", "--script", "-", "--assets", assets,
             "--data-dir", str(folder / "data"), "--cache-dir", str(folder / "cache"),
             "--cloud-url", url],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
            encoding="utf-8", env={k: v for k, v in os.environ.items()
                                   if k != "MORVALE_CLOUD_URL"})
        self.folder = folder
        self.lines = queue.Queue()
        threading.Thread(target=lines_of, args=(self.proc.stdout, self.lines),
                         daemon=True).start()
        self.run(f"ad nofill\nseed 7\nclock {clock}\nwait 2")

    def run(self, script):
        """Runs the commands, then answers the state dump after them."""
        self.proc.stdin.write(script + "\ndump -\n")
        self.proc.stdin.flush()
        while True:
            try:
                line = self.lines.get(timeout=REPLY_SECONDS)
            except queue.Empty:
                raise Failure(f"no answer within {REPLY_SECONDS} s to:\n{script}")
            if line is None:
                raise Failure(f"the game stopped at:\n{script}\n{self.log_tail()}")
            if line.startswith("{"):
                return json.loads(line)

    def log_tail(self):
        self.log.flush()
        return (self.folder / "log.txt").read_text(encoding="utf-8")[-1500:]

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
            code = self.proc.wait(timeout=REPLY_SECONDS)
        except (subprocess.TimeoutExpired, OSError):
            self.proc.kill()
            self.proc.wait()
            code = None
        self.log.close()
        if code != 0:
            raise Failure(f"the game ended with {code}:\n{self.log_tail()}")

    def sort(self, sorts, max_steps=8000):
        """Sorts up to `sorts` front pieces to their sides; returns how many it sorted."""
        done = 0
        dump = self.run("frames 1")
        for _ in range(max_steps):
            play = dump["play"]
            if done >= sorts or (play["IsPlaying"] is not True and done > 0):
                break
            if (play["IsPlaying"] is not True or play["introRunning"] or play["IsPause"]
                    or play["sortButtons"] != "on" or play["front"] is None):
                dump = self.run("frames 1")
                continue
            side = "right" if play["front"]["type"] in play["right"] else "left"
            dump = self.run(f"key {side}\nwait 0.15")
            done += 1
        return done


def names(dump):
    return [entry["displayName"] for entry in dump["ranking"]["list"]]


def check(condition, message):
    if not condition:
        raise Failure(message)


class Scenario:
    def __init__(self, game, cloud, assets, root):
        self.game, self.cloud, self.assets, self.root = game, cloud, assets, root
        self.server = None
        self.current = None

    def serve(self, clock):
        """The server on its data folder; a restart keeps the port, which the game's saved
        sign-in is bound to."""
        port = 0
        if self.server:
            self.server.stop()
            port = self.server.port
        self.server = Server(self.cloud, str(self.root / "server"), clock, port)

    def start(self, player, clock):
        """`player`'s game started anew on its own folders; returns the dump after start-up."""
        self.close()
        folder = self.root / player
        folder.mkdir(exist_ok=True)
        self.current = Game(self.game, self.assets, folder, self.server.url, clock)
        return self.current.run("")

    def close(self):
        if self.current:
            game, self.current = self.current, None
            game.close()

    def expect(self, script):
        """Runs driver lines whose `expect`s must hold; a failed one stops the game."""
        return self.current.run(script)

    def enter_name(self, name):
        """The lobby asks a nameless player for a name before it shows the leaderboard."""
        self.expect(f"tap Leaderboard\nwait 0.5\nexpect popups == [\"PopupRankingName\"]\n"
                    f"compose {name[:2]}\ntext {name}\nkey enter\nwait 0.5\nexpect popups == []\n"
                    f"expect user.user_name == {name}")

    def play_a_round(self, sorts):
        """A round to its result screen, which sends the score; returns the best score."""
        self.expect("call InGame.Engine.PlayGame")
        sorted_ = self.current.sort(sorts, 2000)
        check(sorted_ == sorts, f"sorted {sorted_} of {sorts} pieces")
        dump = self.expect("wait 75\ntap PopupStageFail/Card/Close\nwait 1\n"
                           "call MetaGame.PopupStageClear.Show\nwait 6")
        return dump["user"]["best_score"], dump["cloud"]["uid"]

    def stored(self, uid):
        return (self.server.get(f"ranking/{WEEK}.json") or {}).get(uid, {}).get("score")

    def run(self):
        self.serve("2027-01-06 10:00:00")
        self.start("a", "2027-01-06 10:00:00")
        self.enter_name("Alice")
        alice, alice_id = self.play_a_round(12)
        check(alice > 0, "Alice scored nothing")
        check(self.stored(alice_id) == alice, f"the server holds {self.stored(alice_id)}")
        check(names(self.expect("")) == [], "her entry comes with the next read of the list")
        print(f"Alice ({alice_id}) scored {alice}")

        dump = self.start("b", "2027-01-06 11:00:00")
        self.enter_name("빵순이")
        check(names(dump) == ["Alice"], f"the first start read {names(dump)}")
        bread, bread_id = self.play_a_round(6)
        check(bread_id != alice_id, "the two players share one user id")
        check(self.stored(bread_id) == bread, f"the server holds {self.stored(bread_id)}")
        print(f"빵순이 ({bread_id}) scored {bread}")

        # The same day's start uses the device's copy; the next day's reads the server again.
        check(names(self.start("a", "2027-01-06 12:00:00")) == [], "the list was read twice on one day")
        both = ["Alice", "빵순이"] if alice >= bread else ["빵순이", "Alice"]
        for player, clock in (("a", "2027-01-07 10:00:00"), ("b", "2027-01-07 11:00:00")):
            seen = names(self.start(player, clock))
            check(seen == both, f"{player} sees {seen} on {clock}")
            self.expect("tap Leaderboard\nwait 0.5\nexpect popups == [\"PopupLeaderBoard\"]")
        print(f"both leaderboards on the next day: {both}")

        # Before Sunday noon in UTC the week still runs somewhere: the hall of fame finds it
        # missing and keeps no copy, so the visit after its publication reads it.
        self.serve("2027-01-10 11:00:00")
        self.start("b", "2027-01-10 11:00:00")
        dump = self.expect("call Rankings.PopupHallOfFame.Show\nwait 1\n"
                           f"expect ranking.hallOfFame.week == {WEEK}")
        check(dump["ranking"]["hallOfFame"]["loaded"].get(WEEK, 0) == 0, "a week before its end")
        check(not (self.root / "b" / "data" / f"lastRanking_{WEEK}.txt").exists(),
              "a copy of a week not yet published")
        self.close()
        check(self.server.get(f"last_ranking/{WEEK}.json") is None, "published too early")

        # Past Sunday noon in UTC the week has ended everywhere: the first request publishes it.
        self.serve("2027-01-10 13:00:00")
        dump = self.start("b", "2027-01-10 13:00:00")
        check(dump["cloud"]["uid"] == bread_id, f"b signed in anew as {dump['cloud']['uid']}")
        dump = self.expect(f"call Rankings.PopupHallOfFame.Show\nwait 1\n"
                           f"expect ranking.hallOfFame.week == {WEEK}\n"
                           f"expect objects.PopupHallOfFame/Card/Week.text == "
                           f"01-03-2027 ~ 01-09-2027\n"
                           f"expect objects.PopupHallOfFame/Card/Places/Place1/Rank.text "
                           f"contains {both[0]}")
        loaded = dump["ranking"]["hallOfFame"]["loaded"].get(WEEK)
        check(loaded == 2, f"the hall of fame loaded {loaded} entries of the week")
        week = self.server.get(f"last_ranking/{WEEK}.json")
        ranked = sorted(week.values(), key=lambda entry: entry["rank"])
        check([entry["displayName"] for entry in ranked] == both, f"published {week}")
        self.close()
        print(f"published {WEEK}: " +
              ", ".join(f"{e['rank']}. {e['displayName']} {e['score']}" for e in ranked))

    def stop(self):
        if self.current:
            self.current.proc.kill()
            self.current.proc.wait()
        if self.server:
            self.server.stop()


def main():
    game, cloud, assets = sys.argv[1], sys.argv[2], sys.argv[3]
    for program in (game, cloud):
        if not (os.path.isfile(program) and os.access(program, os.X_OK)):
            print(f"skipped: {program} is missing")
            return 77
    root = Path(tempfile.mkdtemp(prefix="morvale-two-players-"))
    scenario = Scenario(game, cloud, assets, root)
    try:
        scenario.run()
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        scenario.stop()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
