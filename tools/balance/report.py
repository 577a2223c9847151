#!/usr/bin/env python3
"""Morvale balance report: the figures of docs/balance.md from the game's own code.

Every figure comes from morvale-sim, which plays seeded rounds and days of the real game
headless; this script only runs it, reads its JSON lines and formats them.  The rules of
the game are not repeated here.

    python3 tools/balance/report.py --write docs/balance.md   # regenerate the document
    python3 tools/balance/report.py --quick                   # fewer samples, to stdout
    python3 tools/balance/report.py --keep DIR ...            # reuse the runs saved in DIR

With --write, each block between "<!-- report:NAME -->" and "<!-- /report:NAME -->" in the
document is replaced; the prose around the blocks is left alone.  The script exits with
status 1 when a run fails or a round reports a broken invariant.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVELS = (1, 3, 5, 7, 9, 10)
MAX_LEVEL = 10
BREADS = 8
SNAP_DAYS = (1, 2, 3, 7, 14, 21, 30, 45, 60, 75, 90, 105, 120)


def fmt(n):
    return "{:,}".format(int(round(n)))


def signed(x, places=0):
    # A change that rounds to nothing reads 0, not "-0" or "+0".
    text = "%+.*f" % (places, x)
    return "0" if float(text) == 0 else text


def pct(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def mean(values):
    values = list(values)
    return statistics.mean(values) if values else 0.0


class Runs:
    """Runs morvale-sim once per configuration, or reads the lines an earlier run saved."""

    def __init__(self, sim, jobs, keep):
        self.sim, self.jobs, self.keep = sim, jobs, keep
        self.broken = 0

    def lines(self, name, args):
        path = os.path.join(self.keep, name + ".jsonl") if self.keep else None
        if path and os.path.exists(path):
            with open(path) as f:
                text = f.read()
        else:
            cmd = [self.sim] + args + ["--jobs", str(self.jobs)]
            print("running " + " ".join(cmd[1:]), file=sys.stderr)
            done = subprocess.run(cmd, stdout=subprocess.PIPE, text=True)
            if done.returncode != 0:
                sys.exit("morvale-sim failed (status %d): %s" % (done.returncode, " ".join(cmd)))
            text = done.stdout
            if path:
                os.makedirs(self.keep, exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
        lines = [json.loads(line) for line in text.splitlines() if line.strip()]
        for line in lines:
            if line.get("type") == "error":
                sys.exit("morvale-sim: %s" % json.dumps(line))
            if line.get("broken"):
                self.broken += 1
                print("broken invariant: %s" % json.dumps(line), file=sys.stderr)
        return lines


def rounds_of(lines):
    return [x for x in lines if x["type"] == "round"]


def total_at(r, level):
    return r["totals"][str(level)]


# --- the tables ------------------------------------------------------------------------

def read_tables(lines):
    t = {"levels": {}, "bonus": [], "shop": []}
    for x in lines:
        if x["type"] == "bread_level":
            t["levels"][x["level"]] = x
        elif x["type"] == "daily_bonus":
            t["bonus"].append(x)
        elif x["type"] == "daily_shop":
            t["shop"].append(x)
        else:
            t[x["type"]] = x
    return t


def bonus_name(row):
    return {1: "coins", 101: "bomb", 102: "same food", 103: "shield"}.get(row["reward_type"], "?")


def bonus_value(t):
    coins = value = 0.0
    for row in t["bonus"]:
        share = row["draws"] / row["of"]
        if row["reward_type"] == 1:
            coins += share * row["cnt"]
            value += share * row["cnt"]
        else:
            value += share * row["cnt"] * t["prices"]["items"][row["reward_type"] - 101]
    return coins, value


def section_tables(t, out):
    lv = t["levels"]
    out.append("== Tables, as the game reads them")
    out.append("  bread level:   " + "  ".join("L%d %dpt" % (l, lv[l]["score"]) for l in sorted(lv)))
    out.append("  upgrade to:    " + "  ".join("L%d %dp/%sc" % (l, lv[l]["piece"], fmt(lv[l]["coin"]))
                                           for l in sorted(lv) if l > 1))
    pieces = sum(lv[l]["piece"] for l in lv if l > 1)
    coins = sum(lv[l]["coin"] for l in lv if l > 1)
    out.append("  one bread 1->10: %s pieces, %s coins; all eight: %s pieces, %s coins" % (
        fmt(pieces), fmt(coins), fmt(BREADS * pieces), fmt(BREADS * coins)))
    p = t["prices"]
    out.append("  continuation %s coins; items %s coins; cash shop video %s coins" % (
        fmt(p["continue"]), ", ".join(fmt(c) for c in p["items"]), fmt(p["shop_video_coins"])))
    out.append("")


# --- rounds ------------------------------------------------------------------------------

def describe_rounds(title, pool, out):
    pieces = [r["pieces"] for r in pool]
    out.append(title)
    out.append("  pieces sorted %s (median %s), pace %.2f per second, %.0f s of real time, %.0f s of clock" % (
        fmt(mean(pieces)), fmt(statistics.median(pieces)),
        mean(r["pieces"] / r["seconds"] for r in pool), mean(r["seconds"] for r in pool),
        mean(r["playtime"] for r in pool)))
    out.append("  best combo %s, stage level reached %.1f, fever %.0f%% of the time, a miss cut it short in %.0f%%" % (
        fmt(mean(r["best_combo"] for r in pool)), mean(r["level"] for r in pool),
        100 * mean(r["fever_seconds"] / r["seconds"] for r in pool),
        100 * mean(1 if r["ended_by_miss"] else 0 for r in pool)))
    coins = [r["coins"] for r in pool]
    out.append("  coins %s (median %s)" % (fmt(mean(coins)), fmt(statistics.median(coins))))
    for level in (1, 5, 10):
        totals = [total_at(r, level) for r in pool]
        out.append("  total at level %-3d %7s pt (median %s, 10%%..90%% %s..%s)" % (
            level, fmt(mean(totals)), fmt(statistics.median(totals)), fmt(pct(totals, 0.1)),
            fmt(pct(totals, 0.9))))


def section_rounds(pools, out):
    out.append("== A typical round (no items), %d rounds a line" % len(pools["average"]))
    for name in ("average", "good"):
        describe_rounds("- %s player, no continuation" % name, pools[name], out)
        describe_rounds("- %s player, with one continuation" % name, pools[name + "+cont"], out)
    out.append("")


def section_continue(t, pools, out):
    cost = t["prices"]["continue"]
    out.append("== The continuation (%s coins)" % fmt(cost))
    for name in ("average", "good"):
        a, b = pools[name], pools[name + "+cont"]
        for level in (1, 10):
            ta, tb = mean(total_at(r, level) for r in a), mean(total_at(r, level) for r in b)
            out.append("  %-7s at level %-2d %+6s pt (%+.0f%%)" % (name, level, fmt(tb - ta), 100 * (tb - ta) / ta))
        ca, cb = mean(r["coins"] for r in a), mean(r["coins"] for r in b)
        out.append("  %-7s the extra 15 s earn %s coins back: net price %s coins = %.1f rounds' coins" % (
            name, fmt(cb - ca), fmt(cost - (cb - ca)), (cost - (cb - ca)) / ca))
    out.append("")


ITEMS = (("bomb", "bomb (item 1)", 0), ("same_food", "same food (item 2)", 1), ("shield", "shield (item 3)", 2))


def item_rows(t, pools):
    base = pools["average"]
    b1, b10 = mean(total_at(r, 1) for r in base), mean(total_at(r, 10) for r in base)
    bc = mean(r["coins"] for r in base)
    rows = []
    for key, label, k in ITEMS:
        pool = pools[key]
        t1, t10 = mean(total_at(r, 1) for r in pool), mean(total_at(r, 10) for r in pool)
        rows.append({"label": label, "price": t["prices"]["items"][k], "score": 100 * (t1 - b1) / b1,
                     "l1": t1 - b1, "l10": t10 - b10, "coins": mean(r["coins"] for r in pool) - bc,
                     "uses": mean(r["items"][key] for r in pool),
                     "miss": 100 * mean(1 if r["ended_by_miss"] else 0 for r in pool)})
    return rows, bc


def section_items(t, pools, out):
    out.append("== Round items (average player, no continuation, the same seeds without items)")
    rows, bc = item_rows(t, pools)
    for r in rows:
        out.append("  %-19s price %3d: score %+4.0f%% (L1 %+5d pt, L10 %+5d pt), coins %+5.1f, %.2f used a round, a miss ended %.0f%%" % (
            r["label"], r["price"], r["score"], r["l1"], r["l10"], r["coins"], r["uses"], r["miss"]))
    out.append("  a round without items earns %s coins, and a miss ends %.0f%% of them" % (
        fmt(bc), 100 * mean(1 if r["ended_by_miss"] else 0 for r in pools["average"])))
    out.append("")


def section_gift(t, pools, out):
    g = t["gift"]
    req = g["requirements"]
    marks = [i for i in (1, 2, 3, 4, 5, 6, 15, 50, 100, 150, 205, 250) if i < len(req)] + [len(req)]
    out.append("== Gift box")
    out.append("  requirement: " + ", ".join("#%d %s" % (i, fmt(req[i - 1])) for i in marks) +
               ", then %s" % fmt(g["beyond"]))
    pairs = ((1, 1), (5, 1), (20, 3), (50, 5), (100, 7), (200, 9), (300, 10))
    for name in ("average", "good"):
        cells = []
        for box, level in pairs:
            need = req[box - 1] if box <= len(req) else g["beyond"]
            cells.append("#%d@L%d %.1f" % (box, level, need / mean(total_at(r, level) for r in pools[name])))
        out.append("  %-7s rounds per box (requirement / mean total): %s" % (name, ", ".join(cells)))
    (bmin, bmax), (cmin, cmax) = g["bread_pieces"], g["coins"]
    out.append("  a box holds %d..%d pieces of one bread or %s..%s coins" % (bmin, bmax - 1, fmt(cmin), fmt(cmax - 1)))
    out.append("")


def section_bonus(t, out):
    out.append("== Daily bonus (every one of the game's %s draws)" % fmt(t["bonus"][0]["of"]))
    for row in t["bonus"]:
        out.append("  %-9s x%-4d probability %.2f (%d of the draws)" % (
            bonus_name(row), row["cnt"], row["probability"], row["draws"]))
    coins, value = bonus_value(t)
    out.append("  expected value: %s coins in coins, %s coins counting items at their shop price" % (
        fmt(coins), fmt(value)))
    out.append("")


# --- days --------------------------------------------------------------------------------

class Player:
    def __init__(self, days):
        self.days = sorted(days, key=lambda d: d["day"])

    def reached(self, bread, level):
        """The day the bread first stood at the level (0 for level 1), None if never."""
        if level == 1:
            return 0
        for d in self.days:
            if d["levels"][bread] >= level:
                return d["day"]
        return None


def players_of(lines):
    by = {}
    for x in lines:
        if x["type"] == "day":
            by.setdefault(x["player"], []).append(x)
    return [Player(days) for _, days in sorted(by.items())]


def level_days(players):
    rows = {"first bread": [], "half (4th)": [], "all eight": []}
    for level in range(2, MAX_LEVEL + 1):
        for name, k in (("first bread", 0), ("half (4th)", 3), ("all eight", 7)):
            days = [sorted(p.reached(b, level) or 10**6 for b in range(BREADS))[k] for p in players]
            rows[name].append(statistics.median_low(days))
    return rows


def upgrade_waits(players):
    out = []
    for level in range(2, MAX_LEVEL + 1):
        waits = [p.reached(b, level) - p.reached(b, level - 1) for p in players for b in range(BREADS)
                 if p.reached(b, level) is not None and p.reached(b, level - 1) is not None]
        out.append(statistics.median_low(waits) if waits else None)
    return out


def first_upgrades(players):
    return [p.days[-1]["first_upgrade_round"] for p in players if p.days[-1]["first_upgrade_round"] > 0]


def snapshots(players, round_lines, rounds_per_day):
    totals = {}
    for r in round_lines:
        totals.setdefault(r["day"], []).append(r["total"])
    last_day = min(len(p.days) for p in players)
    rows, last = [], 0
    for day in [d for d in SNAP_DAYS if d <= last_day]:
        span = [d for p in players for d in p.days if last < d["day"] <= day]
        ups = sum(d["upgrades"] for d in span) / len(players) / (day - last)
        boxes = sum(d["boxes"] for d in span)
        per_box = len(span) * rounds_per_day / boxes if boxes else float("inf")
        at = [p.days[day - 1] for p in players]
        held = mean(sum(c for c, lv in zip(d["pieces"], d["levels"]) if lv < MAX_LEVEL) for d in at)
        rows.append((day, mean(mean(d["levels"]) for d in at), mean(totals.get(day, [0])),
                     mean(d["coins"] for d in at), held, ups, per_box))
        last = day
    return rows


def month(players, days=30):
    span = [d for p in players for d in p.days if d["day"] <= days]
    n = len(players) * min(days, min(len(p.days) for p in players))

    def per_day(key):
        return {k: sum(d[key][k] for d in span) / n for k in span[0][key]}
    return per_day("coins_in"), per_day("coins_out"), per_day("pieces_in"), sum(d["boxes"] for d in span) / n


def cell(x):
    return "%5s" % ("-" if x is None or x >= 10**6 else "%d" % x)


def section_days(progress, rounds_per_day, out):
    some = next(iter(progress.values()))[0]
    out.append("== Weeks of play: %d rounds a day, %d players a line, %d days" % (
        rounds_per_day, len(some), len(some[0].days)))
    for title, (players, round_lines) in progress.items():
        out.append("- " + title)
        fu = first_upgrades(players)
        if fu:
            out.append("  first upgrade after round %.1f on average (median %d; 90%% of players by round %d)" % (
                mean(fu), statistics.median(fu), pct(fu, 0.9)))
        inc, spent, pieces, boxes = month(players)
        out.append("  days 1-30, a day: %s coins in (rounds %s, daily bonus %s, gift boxes %s, videos %s)" % (
            fmt(sum(inc.values())), fmt(inc["rounds"]), fmt(inc["daily_bonus"]), fmt(inc["gift_boxes"]),
            fmt(inc["videos"])))
        out.append("                    %s coins out (upgrades %s, cards %s)" % (
            fmt(sum(spent.values())), fmt(spent["upgrades"]), fmt(spent["cards"])))
        out.append("                    %.1f pieces in (gift boxes %.1f, cards %.1f); %.1f gift boxes, one per %.1f rounds" % (
            sum(pieces.values()), pieces["gift_boxes"], pieces["cards"], boxes, rounds_per_day / boxes if boxes else 0))
        out.append("  day on which a bread reaches each level (median over players; - = not within the run):")
        out.append("    level         " + "".join("%5s" % ("L%d" % lv) for lv in range(2, MAX_LEVEL + 1)))
        for name, row in level_days(players).items():
            out.append("    %-13s " % name + "".join(cell(x) for x in row))
        out.append("    days per step " + "".join(cell(x) for x in upgrade_waits(players)) +
                   "   (one bread, from its previous level)")
        if title == "average player, no videos":
            out.append("    day  mean level  round total  coins held  pieces held  upgrades/day  rounds/box")
            for day, lv, tot, cash, held, ups, per_box in snapshots(players, round_lines, rounds_per_day):
                out.append("    %3d  %10.1f  %11s  %10s  %11.0f  %12.1f  %10.1f" % (
                    day, lv, fmt(tot), fmt(cash), held, ups, per_box))
        days_of = [d for p in players for d in p.days]
        out.append("  upgrades %s; left to a later visit because no finger reached the row's button: %s" % (
            fmt(sum(d["upgrades"] for d in days_of)), fmt(sum(d.get("unreachable_upgrades", 0) for d in days_of))))
        out.append("  after %d days: mean bread level %.1f, %s coins unspent" % (
            len(players[0].days), mean(mean(p.days[-1]["levels"]) for p in players),
            fmt(mean(p.days[-1]["coins"] for p in players))))
    out.append("")


# --- the document's tables ---------------------------------------------------------------

def block_round(pools):
    a, g = pools["average"], pools["good"]

    def both(f, median=True):
        cells = []
        for pool in (a, g):
            values = [f(r) for r in pool]
            text = fmt(mean(values))
            cells.append(text + (" (median %s)" % fmt(statistics.median(values)) if median else ""))
        return cells
    rows = [("pieces sorted in 60 s", both(lambda r: r["pieces"])),
            ("coins earned", both(lambda r: r["coins"])),
            ("best combo", both(lambda r: r["best_combo"], False)),
            ("stage level reached", ["%.1f" % mean(r["level"] for r in p) for p in (a, g)]),
            ("a miss ended the round", ["%.0f%%" % (100 * mean(1 if r["ended_by_miss"] else 0 for r in p))
                                        for p in (a, g)]),
            ("total, all breads at level 1", [c + " pt" for c in both(lambda r: total_at(r, 1))]),
            ("total, all breads at level 10", [c + " pt" for c in both(lambda r: total_at(r, 10))])]
    lines = ["| | average player | good player |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % (name, c[0], c[1]) for name, c in rows]
    return lines


def block_items(t, pools):
    rows, _ = item_rows(t, pools)
    lines = ["| item | price | score | coins | used a round | a miss ended |", "|---|---|---|---|---|---|"]
    for r in reversed(rows):
        lines.append("| %s | **%d** | %s%% | %s | %.2f | %.0f%% |" % (
            r["label"], r["price"], signed(r["score"]), signed(r["coins"]), r["uses"], r["miss"]))
    return lines


def block_bonus(t):
    lines = ["| reward | amount | probability | draws of %s |" % fmt(t["bonus"][0]["of"]), "|---|---|---|---|"]
    for row in t["bonus"]:
        lines.append("| %s | %d | %.2f | %s |" % (bonus_name(row), row["cnt"], row["probability"], fmt(row["draws"])))
    return lines


def block_shop(t):
    lines = ["| slot | pieces | price per piece | price |", "|---|---|---|---|"]
    for row in t["shop"]:
        lo, hi = row["cards"][0], row["cards"][1] - 1  # the draw's upper bound is exclusive
        per = row["cost_factor"]
        price = "%d–%d" % (lo * per, hi * per) if per else "—"
        lines.append("| %d | %d–%d | %s | %s |" % (row["slot"], lo, hi, per if per else "free", price))
    return lines


def block_upgrades(t):
    lv = t["levels"]
    steps = [l for l in sorted(lv) if l > 1]
    lines = ["| to level | " + " | ".join(str(l) for l in steps) + " | one bread 1→10 |",
             "|---|" + "---|" * (len(steps) + 1)]
    lines.append("| pieces | " + " | ".join(str(lv[l]["piece"]) for l in steps) +
                 " | %s |" % fmt(sum(lv[l]["piece"] for l in steps)))
    lines.append("| coins | " + " | ".join(fmt(lv[l]["coin"]) for l in steps) +
                 " | %s |" % fmt(sum(lv[l]["coin"] for l in steps)))
    return lines


def replace_blocks(path, blocks):
    with open(path) as f:
        text = f.read()
    for name, lines in blocks.items():
        pattern = re.compile(r"(<!-- report:%s -->\n).*?(<!-- /report:%s -->)" % (name, name), re.S)
        if not pattern.search(text):
            sys.exit("%s has no block %s" % (path, name))
        text = pattern.sub(lambda m: m.group(1) + "\n".join(lines) + "\n" + m.group(2), text)
    with open(path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sim", default=os.path.join(ROOT, "build", "release", "morvale-sim"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--quick", action="store_true", help="fewer samples")
    ap.add_argument("--rounds", type=int, help="rounds a line (default 1000, quick 200)")
    ap.add_argument("--players", type=int, help="players a line of days (default 8, quick 4)")
    ap.add_argument("--days", type=int, default=120)
    ap.add_argument("--keep", help="save each run's lines here and reuse them")
    ap.add_argument("--write", help="replace the report blocks of this document")
    args = ap.parse_args()
    n = args.rounds or (200 if args.quick else 1000)
    players = args.players or (4 if args.quick else 8)
    days = min(args.days, 30) if args.quick else args.days
    runs = Runs(args.sim, args.jobs, args.keep)
    totals = ["--totals-at", ",".join(str(l) for l in LEVELS)]

    t = read_tables(runs.lines("tables", ["--tables"]))
    pools = {}
    for name, seed, extra in (("average", 11, []), ("average+cont", 11, ["--continue"]),
                              ("good", 12, ["--player", "good"]),
                              ("good+cont", 12, ["--player", "good", "--continue"]),
                              ("bomb", 11, ["--items", "bomb"]), ("same_food", 11, ["--items", "same-food"]),
                              ("shield", 11, ["--items", "shield"])):
        pools[name] = rounds_of(runs.lines(name, ["--rounds", str(n), "--seed", str(seed)] + totals + extra))
    progress = {}
    for title, name, seed, extra in (("average player, no videos", "days", 77, []),
                                     ("average player, with videos", "days+videos", 78, ["--videos"]),
                                     ("good player, no videos", "days+good", 79, ["--player", "good"])):
        lines = runs.lines(name, ["--days", str(days), "--players", str(players), "--seed", str(seed)] + extra)
        progress[title] = (players_of(lines), rounds_of(lines))

    out = []
    section_tables(t, out)
    section_rounds(pools, out)
    section_continue(t, pools, out)
    section_items(t, pools, out)
    section_gift(t, pools, out)
    section_bonus(t, out)
    section_days(progress, 10, out)
    if runs.broken:
        out.append("!! %d rounds broke an invariant" % runs.broken)
    if args.write:
        replace_blocks(args.write, {"round": block_round(pools), "items": block_items(t, pools),
                                    "bonus": block_bonus(t), "shop": block_shop(t),
                                    "upgrades": block_upgrades(t), "output": ["```"] + out + ["```"]})
    else:
        print("\n".join(out))
    return 1 if runs.broken else 0


if __name__ == "__main__":
    sys.exit(main())
