#!/usr/bin/env python3
"""Morvale balance simulator.

Reads the shipped balance tables from assets/resources/text/statics/ and plays
rounds and weeks of a simulated player, following the game's own round rules:

  * the round clock (60 s, one 15-s continuation), which stands still while the
    rail slides after a match, while the shield shows and while a bomb freezes it;
  * scoring (the bread level's points per collected piece, nothing for the
    bomb's automatic matches) and the stage-clear total (pieces plus two points
    per step of the best combo);
  * combo and fever on the one-second real-time window;
  * stage levels every 50 completed matches, one new bread type per level;
  * the piece batches with their coin pieces (every fifth place, one in two,
    five coins each) and the bomb and same-food places of equipped items;
  * gift points, gift boxes, the daily bonus draw, the daily card shop and
    bread upgrades.

Standard library only.  Run from anywhere:

    python3 tools/balance/simulate.py            # the full report
    python3 tools/balance/simulate.py --quick    # fewer samples, same sections

Everything random is seeded, so a run prints the same numbers every time.

Assumptions where the game's rules leave the player's side open (the rules of
the game itself are followed as written):

  A1  A player's pace is the real time from one tap to the next.  After each
      match the rail slides for about 0.1 s (a piece without an item) or one
      frame (a piece with an item) and taps are ignored meanwhile; the player's
      "think time" follows the slide, and only the think time runs the round
      clock.  So a player who taps 2.3 times a second spends about 0.34 s of
      round clock per piece, and a full 60-s round takes about 75 s of real time.
  A2  Think time is log-normal; its median grows with the number of bread types
      in play (two at stage 1, eight from stage 7), and the player hesitates
      once when a new type joins.  Each tap is a wrong sort with a small chance
      that also grows with the number of types.  The ten pieces that a
      same-food sweep leaves are sorted at a fast, error-free pace.
  A3  Frames are 1/60 s.  Within a bomb sequence a plain piece's 0.1-s slide is
      taken over by the next automatic match before it completes, so its level
      count is lost (the rules say it "may" be lost; we take the worst case);
      pieces with an item slide in one frame and always complete.
  A4  Taps are made only once the intro has filled the rail, and after a
      continuation only once the ready count has ended (about 2.3 s of the 15
      s run while it plays, because the continuation's clock starts at once).
  A5  The gift box offers nine reward kinds (coins and the eight breads), each
      with chance 1/9, and the player picks one box (a second pick needs a
      video).
  A6  The week-long player plays ten rounds a day, claims the daily bonus, opens
      the bread screen after every round, upgrades whatever it can afford
      (lowest level first) and then buys the two paid card-shop slots of the day
      when the coins are there.  It buys no items and no continuations; the
      items the daily bonus gives are kept unused.  The "with videos" player also watches the offered
      videos: the daily bonus extra, the free third card, the gift box's second
      pick and one cash-shop video a day.
"""

import argparse
import json
import math
import os
import random
import statistics
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
STATICS = os.path.join(ROOT, "assets", "resources", "text", "statics")

# --- Fixed values of the round (they live in code, not in the tables). -------
TIME_LIMIT = 60.0
CONTINUE_TIME = 15.0
LEVELUP_CONT = 50
FEVER_COUNT = 15
FEVER_LIMIT_SEC = 1.0
BOOMB_FX_COUNT = 7
BOOMB_FX_INTERVAL = 0.1
BOOMB_FREEZE = 1.0
SAME_FX_INTERVAL = 0.05
COIN_PER_PIECE = 5
RAIL_SLOTS = 10
FRAME = 1.0 / 60.0
SLIDE_PLAIN = 6 * FRAME  # moveTimeMult 10
SLIDE_ITEM = 1 * FRAME  # moveTimeMult 100
SHIELD_PAUSE = 0.5
READY_COUNT = 1.95 + 0.2  # the three count images, then the buttons slide in
GIFT_FALLBACK = 28800
MAX_LEVEL = 10
GIFT_KINDS = 9  # coins + eight breads (A5)
# A3: within a bomb sequence a plain piece's slide (7 frames) is stopped by the next
# automatic match (6 frames later), so its completion step is lost.  Set to True to
# see the bomb as it would play if those completions were kept.
BOMB_KEEPS_COUNTS = False

NONE, TIME_EXT, SAME_FOOD, BOOMB, COIN = 0, 1, 2, 3, 4
REWARD_COIN, REWARD_ITEM1, REWARD_ITEM2, REWARD_ITEM3 = 1, 101, 102, 103


# --- Tables ------------------------------------------------------------------

def load_versions():
    path = os.path.join(STATICS, "versions.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        if isinstance(doc, dict):
            return doc
    return {}


def load_table(key, versions):
    version = versions.get(key, 1)
    try:
        version = int(version)
    except (TypeError, ValueError):
        version = 0
    path = os.path.join(STATICS, "%s%d.json" % (key, version))
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    if not isinstance(rows, list):
        raise SystemExit("%s: the table is not a JSON array" % path)
    return path, rows


def int_value(text):
    """The game's IntValue: a plain decimal integer, else 0."""
    if not isinstance(text, str):
        return 0
    s = text.strip()
    if s[:1] in "+-":
        body = s[1:]
    else:
        body = s
    if not body.isdigit():
        return 0
    v = int(s)
    return v if -2**31 <= v < 2**31 else 0


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Tables:
    GAME_SYSTEMS_KEYS = [
        "AD_START_PLAY_CNT", "AD_STAGE_CLEAR_PROBABILITY", "RATE_US_STAGE_INTERVAL",
        "SHOP_AD_GET_COIN_0", "ITEM_1_COST", "ITEM_2_COST", "ITEM_3_COST",
        "POINT_GIFT_REQUIRE", "POINT_GIFT_BREAD_MIN", "POINT_GIFT_BREAD_MAX",
        "POINT_GIFT_COIN_MIN", "POINT_GIFT_COIN_MAX", "CONTINUE_COST",
    ]

    def __init__(self):
        versions = load_versions()
        self.problems = []
        self.paths = {}
        p, rows = load_table("game_systems", versions)
        self.paths["game_systems"] = p
        self.gs = {}
        for r in rows:
            if int(r.get("id", 0)) > 0 and r.get("key") not in self.gs:
                self.gs[r.get("key")] = r.get("value", "")
        for k in self.GAME_SYSTEMS_KEYS:
            if k not in self.gs:
                self.problems.append("game_systems lacks " + k)
            elif not isinstance(self.gs[k], str) or (int_value(self.gs[k]) == 0 and self.gs[k].strip() != "0"):
                self.problems.append("game_systems %s is not an integer text" % k)

        p, rows = load_table("bread_level", versions)
        self.paths["bread_level"] = p
        self.bread = {int(r["id"]): r for r in rows if int(r.get("id", 0)) > 0}
        for lv in range(1, MAX_LEVEL + 1):
            if lv not in self.bread:
                self.problems.append("bread_level lacks level %d" % lv)

        prev = None
        for lv in range(1, MAX_LEVEL + 1):
            row = self.bread.get(lv)
            if row is None:
                continue
            if int(row.get("lv", 0)) != lv:
                self.problems.append("bread_level row %d has lv %r" % (lv, row.get("lv")))
            if prev is not None and lv > 2:
                for f in ("piece", "coin"):
                    if int(row[f]) < int(prev[f]):
                        self.problems.append("bread_level %s falls at level %d" % (f, lv))
            if prev is not None and int(row["score"]) <= int(prev["score"]):
                self.problems.append("bread_level score does not rise at level %d" % lv)
            prev = row

        p, rows = load_table("daily_bonus", versions)
        self.paths["daily_bonus"] = p
        self.bonus = [r for r in rows if int(r.get("id", 0)) > 0]
        total = sum(r["probability"] for r in self.bonus)
        if abs(total - 1.0) > 1e-9:
            self.problems.append("daily_bonus probabilities add up to %r" % total)

        p, rows = load_table("point_balance", versions)
        self.paths["point_balance"] = p
        self.gift = {int(r["id"]): int(r["point"]) for r in rows if int(r.get("id", 0)) > 0}
        if sorted(self.gift) != list(range(1, len(self.gift) + 1)):
            self.problems.append("point_balance ids are not 1, 2, 3, ...")
        if any(self.gift[i + 1] < self.gift[i] for i in range(1, len(self.gift))):
            self.problems.append("point_balance requirements fall somewhere")

        p, rows = load_table("daily_shop", versions)
        self.paths["daily_shop"] = p
        self.shop = {int(r["id"]): r for r in rows if int(r.get("id", 0)) > 0}
        for i in (1, 2, 3):
            if i not in self.shop:
                self.problems.append("daily_shop lacks slot %d" % i)
            elif self.shop[i]["cnt_rnd_end"] <= self.shop[i]["cnt_rnd_begin"]:
                self.problems.append("daily_shop slot %d has an empty range" % i)

    def g(self, key):
        return int_value(self.gs.get(key, ""))

    def score(self, lv):
        row = self.bread.get(lv)
        return int(row["score"]) if row else 0

    def piece(self, lv):
        row = self.bread.get(lv)
        return int(row["piece"]) if row else None

    def coin(self, lv):
        row = self.bread.get(lv)
        return int(row["coin"]) if row else None

    def gift_req(self, n):
        return self.gift.get(n, GIFT_FALLBACK)

    def daily_bonus(self, rng):
        return self.daily_bonus_for_draw(rng.randrange(10000))

    def daily_bonus_for_draw(self, r):
        """GetTodayReward for the draw r (0..9999), against single-precision bands."""
        x = f32(r / 10000.0)
        s = f32(0.0)
        for r in self.bonus:
            s = f32(s + f32(r["probability"]))
            if x < s:
                return r
        return self.bonus[-1]


# --- Player profiles (A1, A2) -------------------------------------------------

class Player:
    def __init__(self, name, think_base, think_per_type, sigma, miss_base,
                 miss_per_type, hesitate, run_think):
        self.name = name
        self.think_base = think_base
        self.think_per_type = think_per_type
        self.sigma = sigma
        self.miss_base = miss_base
        self.miss_per_type = miss_per_type
        self.hesitate = hesitate
        self.run_think = run_think

    def think(self, rng, types, fast):
        if fast:
            return rng.lognormvariate(math.log(self.run_think), 0.25)
        median = self.think_base + self.think_per_type * (types - 2)
        return rng.lognormvariate(math.log(median), self.sigma)

    def misses(self, rng, types, fast):
        if fast:
            return False
        return rng.random() < self.miss_base + self.miss_per_type * (types - 2)


AVERAGE = Player("average", 0.26, 0.03, 0.45, 0.0012, 0.0011, 0.8, 0.15)
GOOD = Player("good", 0.17, 0.02, 0.40, 0.0005, 0.0005, 0.5, 0.12)


# --- One round -----------------------------------------------------------------

class EngineState:
    """What the round controller keeps across rounds: the two pass counters."""

    def __init__(self):
        self.item1_pass = 0
        self.item2_pass = 0


class RoundResult:
    __slots__ = ("collect", "max_combo", "cash", "matches", "level", "ended_by_miss",
                 "continued", "fever_time", "real_time", "bombs", "sweeps", "shield_used",
                 "dry_rail")


class Round:
    def __init__(self, rng, player, engine, equip=(False, False, False)):
        self.rng = rng
        self.p = player
        self.eng = engine
        self.item1, self.item2, self.shield = equip

    # Piece generation -------------------------------------------------------
    def shuffle_types(self):
        lst = list(range(1, 10))
        h = len(lst) // 2
        for _ in range(5):
            for j in range(h):
                k = self.rng.randrange(h)
                lst[j], lst[h + k] = lst[h + k], lst[j]
        return lst

    def random_bread(self, item):
        m = min(self.level + 1, 8)
        t = self.types[self.rng.randrange(m)]
        if self.prv_same:
            for _ in range(2):
                if t != self.prv_food:
                    break
                t = self.types[self.rng.randrange(m)]
        self.prv_same = (t == self.prv_food)
        self.prv_food = t
        return [t, item]

    def init_food_rail(self, first):
        count = 50 + RAIL_SLOTS if first else 50
        size = 50 + 2 * RAIL_SLOTS if first else 50
        entries = [None] * size
        rng = self.rng
        for i in range(count):
            item = NONE
            if i == 40 and self.item1:
                if self.eng.item1_pass <= 1 and rng.randrange(10) % 2 == 1:
                    self.eng.item1_pass += 1
                else:
                    self.eng.item1_pass = 0
                    item = BOOMB
            elif i == 20 and self.item2:
                if self.eng.item2_pass > 1 or rng.randrange(10) % 2 == 1:
                    self.eng.item2_pass = 0
                    item = SAME_FOOD
                else:
                    self.eng.item2_pass += 1
            elif i % 5 == 0:
                if rng.randrange(100) < 50:
                    item = COIN
            entries[i] = self.random_bread(item)
        if first:
            self.queue = []
        self.queue.extend(entries)  # pushed in index order: the last comes out first
        # Fill every slot whose state is None; an empty entry leaves its slot empty but Idle.
        for i in range(RAIL_SLOTS):
            if self.rail_none[i]:
                if self.queue:
                    self.rail[i] = self.queue.pop()
                    self.rail_none[i] = False
                else:
                    self.rail[i] = None

    def shift(self):
        self.rail.pop(0)
        self.rail_none.pop(0)
        if self.queue:
            self.rail.append(self.queue.pop())
            self.rail_none.append(False)
        else:
            self.rail.append(None)
            self.rail_none.append(True)

    def set_stage_level(self, level):
        self.level = level
        if level == 1:
            self.types = self.shuffle_types()
            self.type_counter = 2
        elif self.type_counter < 8:
            self.type_counter += 1
            self.hesitate_next = True
        self.init_food_rail(level == 1)

    # Clock --------------------------------------------------------------------
    def run_clock(self, dt):
        """Spend dt of unpaused time; returns the part of dt that fitted."""
        if self.bind > 0:
            used = min(self.bind, dt)
            self.bind -= used
            dt -= used
            spent = used
        else:
            spent = 0.0
        if dt <= 0:
            return spent
        if dt >= self.clock:
            spent += self.clock
            self.clock = 0.0
            return spent
        self.clock -= dt
        return spent + dt

    def advance_real(self, dt):
        if self.fever:
            self.fever_time += dt
        self.now += dt

    # Combo and fever ---------------------------------------------------------------
    def increase_combo(self):
        self.combo += 1
        if self.combo > self.max_combo:
            self.max_combo = self.combo

    def reset_fever(self):
        self.fever_count = 0
        self.prv_match = 0.0
        self.fever = False

    def increase_fever(self):
        if self.now - self.prv_match < FEVER_LIMIT_SEC:
            self.fever_count += 1
            if self.fever_count >= FEVER_COUNT:
                self.fever = True
        else:
            self.combo = 0
            self.reset_fever()
        self.prv_match = self.now

    # Matches --------------------------------------------------------------------
    def completion(self, item, typ):
        self.apply_item(item, typ)
        self.collect_counter += 1
        if self.collect_counter % LEVELUP_CONT == 0:
            self.set_stage_level(self.level + 1)

    def apply_item(self, item, typ):
        if item == COIN:
            self.cash += COIN_PER_PIECE
        elif item == SAME_FOOD:
            self.sweeps += 1
            for i in range(RAIL_SLOTS):
                self.rail[i] = [typ, NONE]
            # The clock keeps running during the sweep; taps are off.
            t = RAIL_SLOTS * SAME_FX_INTERVAL
            self.run_clock(t)
            self.advance_real(t)
            self.prv_match = self.now
            self.fast_left = RAIL_SLOTS
        elif item == BOOMB:
            self.bombs += 1
            self.boom()

    def boom(self):
        self.bind = BOOMB_FREEZE
        for k in range(BOOMB_FX_COUNT):
            front = self.rail[0]
            if front is None:
                self.advance_real(BOOMB_FX_INTERVAL)
                continue
            typ, item = front
            self.matches += 1
            self.shift()
            last = (k == BOOMB_FX_COUNT - 1)
            if item != NONE:
                # One-frame slide: it completes, then the rest of the step is unpaused.
                self.advance_real(SLIDE_ITEM)
                self.completion(item, typ)
                if item == BOOMB:
                    return  # a new bomb sequence replaced this one
                self.run_clock(BOOMB_FX_INTERVAL - SLIDE_ITEM)
                self.advance_real(BOOMB_FX_INTERVAL - SLIDE_ITEM)
            else:
                self.advance_real(BOOMB_FX_INTERVAL)
                if last or BOMB_KEEPS_COUNTS:
                    self.completion(item, typ)
                # else: the next automatic match stops the slide before it completes (A3)
        self.prv_match = self.now

    def player_match(self):
        typ, item = self.rail[0]
        self.increase_combo()
        self.increase_fever()
        self.collect[typ] += 1
        self.matches += 1
        self.shift()
        self.advance_real(SLIDE_ITEM if item not in (NONE, TIME_EXT) else SLIDE_PLAIN)
        self.completion(item, typ)

    # The round ----------------------------------------------------------------------
    def play(self, continue_policy):
        rng = self.rng
        self.now = 100.0
        self.fever_time = 0.0
        self.queue = []
        self.rail = [None] * RAIL_SLOTS
        self.rail_none = [True] * RAIL_SLOTS
        self.prv_food = 0
        self.prv_same = False
        self.collect = [0] * 9
        self.combo = self.max_combo = 0
        self.cash = 0
        self.matches = 0
        self.collect_counter = 0
        self.bombs = self.sweeps = 0
        self.bind = 0.0
        self.fast_left = 0
        self.hesitate_next = False
        self.shield_used = False
        self.set_stage_level(1)
        for _ in range(RAIL_SLOTS):  # the intro's ten shifts
            self.shift()
        self.reset_fever()
        self.combo = 0
        self.clock = TIME_LIMIT
        continued = False
        ended_by_miss = False
        wait = 0.0
        while True:
            types = min(self.level + 1, 8)
            fast = self.fast_left > 0
            t = wait + self.p.think(rng, types, fast)
            wait = 0.0
            if self.hesitate_next:
                t += self.p.hesitate
                self.hesitate_next = False
            spent = self.run_clock(t)
            self.advance_real(spent)
            if self.clock <= 0:
                ended = True
            elif self.rail[0] is None:
                ended = False  # nothing to sort yet: wait a little
                wait = FRAME
                continue
            elif self.p.misses(rng, types, fast):
                if self.shield:
                    self.shield = False
                    self.shield_used = True
                    self.advance_real(SHIELD_PAUSE)
                    continue
                self.clock = 0.0
                ended_by_miss = True
                ended = True
            else:
                if fast:
                    self.fast_left -= 1
                self.player_match()
                ended = self.clock <= 0
            if not ended:
                continue
            # Fail sequence: combo and fever reset, pieces on the rail lose their items.
            self.combo = 0
            self.reset_fever()
            for slot in self.rail:
                if slot is not None:
                    slot[1] = NONE
            if continued or not continue_policy(self):
                break
            continued = True
            self.clock = CONTINUE_TIME
            self.fast_left = 0
            wait = READY_COUNT
        res = RoundResult()
        res.collect = self.collect
        res.max_combo = self.max_combo
        res.cash = self.cash
        res.matches = self.matches
        res.level = self.level
        res.ended_by_miss = ended_by_miss
        res.continued = continued
        res.fever_time = self.fever_time
        res.real_time = self.now - 100.0
        res.bombs = self.bombs
        res.sweeps = self.sweeps
        res.shield_used = self.shield_used
        res.dry_rail = self.rail[0] is None
        return res


def never(_):
    return False


def always(_):
    return True


def total_of(res, tables, levels):
    """The stage-clear total: pieces times points per piece, plus 2 x best combo."""
    s = 0
    for j in range(1, 9):
        s += res.collect[j] * tables.score(levels[j])
    return s + 2 * res.max_combo


# --- Reports ---------------------------------------------------------------------

def fmt(n):
    return "{:,}".format(int(round(n)))


def pct(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def round_pool(tables, player, n, seed, equip=(False, False, False), policy=never):
    rng = random.Random(seed)
    eng = EngineState()
    return [Round(rng, player, eng, equip).play(policy) for _ in range(n)]


def describe_rounds(title, pool, tables, levels_list):
    print(title)
    matches = [r.matches for r in pool]
    real = [r.real_time for r in pool]
    rate = statistics.mean(r.matches / r.real_time for r in pool)
    print("  pieces sorted %s (median %s), pace %.2f per second, %.0f s of real time" % (
        fmt(statistics.mean(matches)), fmt(statistics.median(matches)), rate, statistics.mean(real)))
    print("  best combo %s, stage level reached %.1f, fever %.0f%% of the time, a miss cut it short in %.0f%%" % (
        fmt(statistics.mean(r.max_combo for r in pool)),
        statistics.mean(r.level for r in pool),
        100 * statistics.mean(r.fever_time / r.real_time for r in pool),
        100 * statistics.mean(1 if r.ended_by_miss else 0 for r in pool)))
    print("  coins %s (median %s)" % (fmt(statistics.mean(r.cash for r in pool)),
                                     fmt(statistics.median(r.cash for r in pool))))
    for label, levels in levels_list:
        totals = [total_of(r, tables, levels) for r in pool]
        print("  total at %-10s %7s pt (median %s, 10%%..90%% %s..%s)" % (
            label, fmt(statistics.mean(totals)), fmt(statistics.median(totals)),
            fmt(pct(totals, 0.1)), fmt(pct(totals, 0.9))))


def section_tables(tables):
    print("== Tables read")
    for key in ("game_systems", "bread_level", "daily_bonus", "point_balance", "daily_shop"):
        print("  " + os.path.relpath(tables.paths[key], ROOT))
    if tables.problems:
        for p in tables.problems:
            print("  PROBLEM: " + p)
    else:
        print("  all keys present, all values well formed")
    print("  bread level:   " + "  ".join("L%d %dpt" % (lv, tables.score(lv)) for lv in range(1, 11)))
    print("  upgrade to:    " + "  ".join("L%d %dp/%sc" % (lv, tables.piece(lv), fmt(tables.coin(lv)))
                                      for lv in range(2, 11)))
    print("  one bread 1->10: %s pieces, %s coins; all eight: %s pieces, %s coins" % (
        fmt(sum(tables.piece(l) for l in range(2, 11))), fmt(sum(tables.coin(l) for l in range(2, 11))),
        fmt(8 * sum(tables.piece(l) for l in range(2, 11))), fmt(8 * sum(tables.coin(l) for l in range(2, 11)))))
    print()


def section_rounds(tables, n):
    L1 = [0] + [1] * 8
    L5 = [0] + [5] * 8
    L10 = [0] + [10] * 8
    levels = [("level 1:", L1), ("level 5:", L5), ("level 10:", L10)]
    pools = {}
    print("== A typical round (no items)")
    for player, seed in ((AVERAGE, 11), (GOOD, 12)):
        pool = round_pool(tables, player, n, seed)
        pools[player.name] = pool
        describe_rounds("- %s player, no continuation" % player.name, pool, tables, levels)
        cpool = round_pool(tables, player, n, seed + 100, policy=always)
        pools[player.name + "+cont"] = cpool
        describe_rounds("- %s player, with one continuation" % player.name, cpool, tables, levels)
    print()
    return pools


def section_continue(tables, pools):
    cost = tables.g("CONTINUE_COST")
    print("== The continuation (CONTINUE_COST %s coins)" % fmt(cost))
    for name in ("average", "good"):
        a, b = pools[name], pools[name + "+cont"]
        for label, lv in (("level 1", 1), ("level 10", 10)):
            levels = [0] + [lv] * 8
            ta = statistics.mean(total_of(r, tables, levels) for r in a)
            tb = statistics.mean(total_of(r, tables, levels) for r in b)
            print("  %-7s at %-8s +%s pt (+%.0f%%)" % (name, label, fmt(tb - ta), 100 * (tb - ta) / ta))
        ca = statistics.mean(r.cash for r in a)
        cb = statistics.mean(r.cash for r in b)
        print("  %-7s the extra 15 s earn %s coins back: net price %s coins = %.1f rounds' coins" % (
            name, fmt(cb - ca), fmt(cost - (cb - ca)), (cost - (cb - ca)) / ca))
    print()


def section_items(tables, n):
    global BOMB_KEEPS_COUNTS
    print("== Round items (average player, no continuation, against no items)")
    L1 = [0] + [1] * 8
    L10 = [0] + [10] * 8
    base = round_pool(tables, AVERAGE, n, 21)
    b1 = statistics.mean(total_of(r, tables, L1) for r in base)
    b10 = statistics.mean(total_of(r, tables, L10) for r in base)
    bc = statistics.mean(r.cash for r in base)
    rows = (("bomb (item 1)", 0, False), ("  if bomb counts kept", 0, True),
            ("same food (item 2)", 1, False), ("shield (item 3)", 2, False))
    for label, k, keep in rows:
        equip = tuple(i == k for i in range(3))
        BOMB_KEEPS_COUNTS = keep
        pool = round_pool(tables, AVERAGE, n, 21, equip=equip)
        BOMB_KEEPS_COUNTS = False
        t1 = statistics.mean(total_of(r, tables, L1) for r in pool)
        t10 = statistics.mean(total_of(r, tables, L10) for r in pool)
        c = statistics.mean(r.cash for r in pool)
        uses = (statistics.mean(r.bombs for r in pool), statistics.mean(r.sweeps for r in pool),
                statistics.mean(1 if r.shield_used else 0 for r in pool))[k]
        dry = statistics.mean(1 if r.dry_rail else 0 for r in pool)
        price = tables.g("ITEM_%d_COST" % (k + 1))
        print("  %-21s price %4s: score %+4.0f%% (L1 %+5d pt, L10 %+5d pt), coins %+5.1f, %.2f %s a round%s" % (
            label, fmt(price), 100 * (t1 - b1) / b1, int(t1 - b1), int(t10 - b10), c - bc, uses,
            "shield saves" if k == 2 else "item pieces",
            ", rail ran dry in %.0f%% of rounds" % (100 * dry) if dry > 0 else ""))
    print("  a round without items earns %s coins" % fmt(bc))
    print()


def section_gift(tables, pools):
    print("== Gift box")
    last = max(tables.gift)
    marks = [i for i in (1, 2, 3, 4, 5, 6, 15, 50, 100, 150, 205, 250) if i < last] + [last]
    print("  requirement: " + ", ".join("#%d %s" % (i, fmt(tables.gift_req(i))) for i in marks) +
          ", then %s (the game's fallback)" % fmt(GIFT_FALLBACK))
    # Box numbers paired with the bread level an average player has when it reaches them
    # (see the weeks-of-play table below): box 20 comes in the first week, box 300 after
    # three months.  Points beyond the requirement are lost when a box is opened, so the
    # real count is about half a round more.
    pairs = ((1, 1), (5, 1), (20, 3), (50, 5), (100, 7), (200, 9), (300, 10))
    for name in ("average", "good"):
        pool = pools[name]
        cells = []
        for box, lv in pairs:
            mean_total = statistics.mean(total_of(r, tables, [0] + [lv] * 8) for r in pool)
            cells.append("#%d@L%d %.1f" % (box, lv, tables.gift_req(box) / mean_total))
        print("  %-7s rounds per box (requirement / mean total): %s" % (name, ", ".join(cells)))
    bmin, bmax = tables.g("POINT_GIFT_BREAD_MIN"), tables.g("POINT_GIFT_BREAD_MAX")
    cmin, cmax = tables.g("POINT_GIFT_COIN_MIN"), tables.g("POINT_GIFT_COIN_MAX")
    print("  a box holds %d..%d pieces of one bread (chance 8/9; 4 in the first boxes) or %s..%s coins (1/9)" % (
        bmin, bmax - 1, fmt(cmin), fmt(cmax - 1)))
    print()


def section_bonus(tables):
    print("== Daily bonus")
    # Every one of the 10,000 draws, through the game's single-precision bands.
    counts = {}
    for r in range(10000):
        row = tables.daily_bonus_for_draw(r)
        counts[row["id"]] = counts.get(row["id"], 0) + 1
    names = {REWARD_COIN: "coins", REWARD_ITEM1: "bomb", REWARD_ITEM2: "same food", REWARD_ITEM3: "shield"}
    ev_coins = 0.0
    ev_value = 0.0
    for r in tables.bonus:
        kind = names.get(r["reward_type"], "?")
        print("  %-9s x%-4d probability %.2f (%d of the 10,000 draws)" % (
            kind, r["cnt"], r["probability"], counts.get(r["id"], 0)))
        share = counts.get(r["id"], 0) / 10000
        if r["reward_type"] == REWARD_COIN:
            ev_coins += share * r["cnt"]
            ev_value += share * r["cnt"]
        else:
            ev_value += share * r["cnt"] * tables.g("ITEM_%d_COST" % (r["reward_type"] - 100))
    print("  expected value: %s coins in coins, %s coins counting items at their shop price" % (
        fmt(ev_coins), fmt(ev_value)))
    print("  with the extra video (three times the amount): %s coins' worth" % fmt(3 * ev_value))
    print()
    return ev_value


# --- Weeks of play ------------------------------------------------------------------------

class Progress:
    def __init__(self, tables, pool, rng, videos):
        self.t = tables
        self.pool = pool
        self.rng = rng
        self.videos = videos
        self.cash = 0
        self.gift_count = 1  # a fresh install starts its box counter at 1
        self.gift_point = 0
        self.levels = [0] + [1] * 8
        self.cnt = [0] * 9
        self.items = [0, 0, 0, 0]
        self.first_upgrade_round = None
        self.rounds = 0
        self.level_day = {}  # (bread, level) -> day reached
        self.boxes = 0
        self.income = {"rounds": 0, "bonus": 0, "gift": 0, "videos": 0}
        self.spent = {"upgrades": 0, "cards": 0}
        self.pieces_from = {"gift": 0, "cards": 0}

    def play_round(self, day):
        res = self.pool[self.rng.randrange(len(self.pool))]
        perm = list(range(1, 9))
        self.rng.shuffle(perm)
        total = 2 * res.max_combo
        for j in range(1, 9):
            total += res.collect[j] * self.t.score(self.levels[perm[j - 1]])
        self.rounds += 1
        self.cash += res.cash
        self.income["rounds"] += res.cash
        req = self.t.gift_req(self.gift_count)
        self.gift_point += total
        if self.gift_point >= req:
            self.open_box()
            if self.videos:
                self.open_box(second=True)
            self.gift_point = 0
            self.gift_count += 1
            self.boxes += 1
        self.upgrade(day)
        return total

    def open_box(self, second=False):
        k = self.rng.randrange(GIFT_KINDS)
        if k > 0:
            if self.gift_count <= 4:
                n = 4
            else:
                n = self.rng.randrange(self.t.g("POINT_GIFT_BREAD_MIN"), self.t.g("POINT_GIFT_BREAD_MAX"))
            self.cnt[k] += n
            self.pieces_from["gift"] += n
        else:
            n = self.rng.randrange(self.t.g("POINT_GIFT_COIN_MIN"), self.t.g("POINT_GIFT_COIN_MAX"))
            self.cash += n
            self.income["gift"] += n

    def upgrade(self, day):
        while True:
            options = []
            for b in range(1, 9):
                lv = self.levels[b]
                if lv >= MAX_LEVEL:
                    continue
                need, cost = self.t.piece(lv + 1), self.t.coin(lv + 1)
                if self.cnt[b] >= need and self.cash >= cost:
                    options.append((lv, cost, b))
            if not options:
                return
            lv, cost, b = min(options)
            self.cash -= cost
            self.spent["upgrades"] += cost
            self.cnt[b] -= self.t.piece(lv + 1)
            self.levels[b] = lv + 1
            self.level_day.setdefault((b, lv + 1), day)
            if self.first_upgrade_round is None:
                self.first_upgrade_round = self.rounds

    def new_day(self, day):
        r = self.t.daily_bonus(self.rng)
        mult = 3 if self.videos else 1
        if r["reward_type"] == REWARD_COIN:
            self.cash += mult * r["cnt"]
            self.income["bonus"] += mult * r["cnt"]
        elif r["reward_type"] in (REWARD_ITEM1, REWARD_ITEM2, REWARD_ITEM3):
            self.items[r["reward_type"] - 100] += mult * r["cnt"]
        if self.videos:
            v = self.t.g("SHOP_AD_GET_COIN_0")
            self.cash += v
            self.income["videos"] += v
        slots = []
        for i in (1, 2, 3):
            row = self.t.shop[i]
            cnt = self.rng.randrange(row["cnt_rnd_begin"], row["cnt_rnd_end"])
            slots.append([1 + self.rng.randrange(8), cnt, row["cost_factor"] * cnt, False])
        self.slots = slots
        if self.videos:
            self.buy(2, free=True)

    def buy(self, i, free=False):
        b, cnt, cost, bought = self.slots[i]
        if bought or self.levels[b] >= MAX_LEVEL:
            return
        if not free:
            if self.cash < cost:
                return
            self.cash -= cost
            self.spent["cards"] += cost
        self.slots[i][3] = True
        self.cnt[b] += cnt
        self.pieces_from["cards"] += cnt

    def day_of_play(self, day, rounds_per_day):
        self.new_day(day)
        for _ in range(rounds_per_day):
            self.play_round(day)
            self.buy(0)
            self.buy(1)
            self.upgrade(day)


def run_players(tables, pool, players, days, videos, seed, snap_days, rounds_per_day=10):
    rng = random.Random(seed)
    runs = [Progress(tables, pool, rng, videos) for _ in range(players)]
    snaps = []
    month = None
    prev_ups = [0] * players
    prev_boxes = [0] * players
    last = 0
    for day in range(1, days + 1):
        for r in runs:
            r.day_of_play(day, rounds_per_day)
        if day == 30:
            month = ({k: statistics.mean(r.income[k] for r in runs) / 30 for k in runs[0].income},
                     {k: statistics.mean(r.spent[k] for r in runs) / 30 for k in runs[0].spent},
                     {k: statistics.mean(r.pieces_from[k] for r in runs) / 30 for k in runs[0].pieces_from},
                     statistics.mean(r.boxes for r in runs) / 30)
        if day in snap_days:
            span = day - last
            ups = [len(r.level_day) for r in runs]
            boxes = [r.boxes for r in runs]
            per_day = statistics.mean(u - q for u, q in zip(ups, prev_ups)) / span
            new_boxes = statistics.mean(b - q for b, q in zip(boxes, prev_boxes))
            per_box = span * rounds_per_day / new_boxes if new_boxes > 0 else float("inf")
            prev_ups, prev_boxes, last = ups, boxes, day
            mean_lv = statistics.mean(sum(r.levels[1:]) / 8 for r in runs)
            tot = statistics.mean(statistics.mean(total_of(x, tables, [0] + r.levels[1:]) for x in pool[:300])
                                  for r in runs[:25])
            held = statistics.mean(sum(r.cnt[b] for b in range(1, 9) if r.levels[b] < MAX_LEVEL) for r in runs)
            snaps.append((day, mean_lv, tot, statistics.mean(r.cash for r in runs), held, per_day, per_box))
    return runs, snaps, month


def level_days(runs):
    """Median day on which the first, the fourth and the eighth bread reach each level."""
    rows = {"first bread": [], "half (4th)": [], "all eight": []}
    for lv in range(2, MAX_LEVEL + 1):
        firsts, halves, alls = [], [], []
        for r in runs:
            ds = sorted(r.level_day.get((b, lv), 10**6) for b in range(1, 9))
            firsts.append(ds[0])
            halves.append(ds[3])
            alls.append(ds[7])
        rows["first bread"].append(statistics.median(firsts))
        rows["half (4th)"].append(statistics.median(halves))
        rows["all eight"].append(statistics.median(alls))
    return rows


def upgrade_waits(runs):
    """Median days one bread waits between its upgrade to L-1 and its upgrade to L."""
    out = []
    for lv in range(2, MAX_LEVEL + 1):
        waits = []
        for r in runs:
            for b in range(1, 9):
                a = 0 if lv == 2 else r.level_day.get((b, lv - 1))
                z = r.level_day.get((b, lv))
                if a is not None and z is not None:
                    waits.append(z - a)
        out.append(statistics.median(waits) if waits else None)
    return out


def section_progress(tables, pools, players, days, rounds_per_day=10):
    snap_days = [d for d in (1, 2, 3, 7, 14, 21, 30, 45, 60, 75, 90, 105, 120) if d <= days]
    print("== Weeks of play: %d rounds a day, %d simulated players per line" % (rounds_per_day, players))
    variants = (("average player, no videos", "average", False, 77),
                ("average player, with videos", "average", True, 78),
                ("good player, no videos", "good", False, 79))
    for title, pool_name, videos, seed in variants:
        runs, snaps, month = run_players(tables, pools[pool_name], players, days, videos, seed, snap_days,
                                         rounds_per_day)
        print("- " + title)
        fu = [r.first_upgrade_round for r in runs if r.first_upgrade_round is not None]
        print("  first upgrade after round %.1f on average (median %d; 90%% of players by round %d)" % (
            statistics.mean(fu), statistics.median(fu), pct(fu, 0.9)))
        if month:
            inc, sp, pf, boxes = month
            print("  days 1-30, a day: %s coins in (rounds %s, daily bonus %s, gift boxes %s, videos %s)" % (
                fmt(sum(inc.values())), fmt(inc["rounds"]), fmt(inc["bonus"]), fmt(inc["gift"]), fmt(inc["videos"])))
            print("                    %s coins out (upgrades %s, cards %s)" % (
                fmt(sum(sp.values())), fmt(sp["upgrades"]), fmt(sp["cards"])))
            print("                    %.1f pieces in (gift boxes %.1f, cards %.1f); %.1f gift boxes, one per %.1f rounds"
                  % (sum(pf.values()), pf["gift"], pf["cards"], boxes, rounds_per_day / boxes))

        def cell(x):
            return "%5s" % ("-" if x is None or x >= 10**6 else "%d" % x)
        print("  day on which a bread reaches each level (median over players; - = not within %d days):" % days)
        print("    level         " + "".join("%5s" % ("L%d" % lv) for lv in range(2, 11)))
        for name, row in level_days(runs).items():
            print("    %-13s " % name + "".join(cell(x) for x in row))
        print("    days per step " + "".join(cell(x) for x in upgrade_waits(runs)) +
              "   (one bread, from its previous level)")
        if not videos and pool_name == "average":
            print("    day  mean level  round total  coins held  pieces held  upgrades/day  rounds/box")
            for day, mean_lv, tot, cash, held, per_day, per_box in snaps:
                print("    %3d  %10.1f  %11s  %10s  %11.0f  %12.1f  %10.1f" % (
                    day, mean_lv, fmt(tot), fmt(cash), held, per_day, per_box))
        print("  after %d days: mean bread level %.1f, %s coins unspent" % (
            days, statistics.mean(sum(r.levels[1:]) / 8 for r in runs), fmt(statistics.mean(r.cash for r in runs))))
    print()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--quick", action="store_true", help="fewer samples")
    ap.add_argument("--days", type=int, default=120, help="days of play to simulate")
    args = ap.parse_args()
    n = 600 if args.quick else 3000
    players = 40 if args.quick else 200
    tables = Tables()
    section_tables(tables)
    pools = section_rounds(tables, n)
    section_continue(tables, pools)
    section_items(tables, n)
    section_gift(tables, pools)
    section_bonus(tables)
    section_progress(tables, pools, players, args.days)
    if tables.problems:
        sys.exit(1)


if __name__ == "__main__":
    main()
