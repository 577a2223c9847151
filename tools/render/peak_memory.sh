#!/usr/bin/env bash
# The peak resident memory of the game headless: the title alone, and a whole round with a
# screenshot every 5 seconds (a fresh data folder each, so both start as a first run).
# Extra arguments go to the game (e.g. --cloud off --ads off, --size 1440x2400).
# Usage: tools/render/peak_memory.sh [BUILD_DIR] [GAME ARGS...]   (default build/release)
set -euo pipefail

build=${1:-build/release}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

title="$work/title.txt"
printf 'wait 3\nscreenshot %s/title.png\n' "$work" >"$title"

round="$work/round.txt"
{
    echo "wait 1"
    echo "call InGame.Engine.PlayGame"
    for n in $(seq 1 15); do
        echo "wait 5"
        echo "screenshot $work/round_$n.png"
    done
} >"$round"

# peak NAME SCRIPT: the largest resident set of one run, in MiB.
peak() {
    rm -rf "$work/data" "$work/cache"
    /usr/bin/time -f '%M' -o "$work/peak" "$build/morvale" --headless --script "$2" \
        --data-dir "$work/data" --cache-dir "$work/cache" "${@:3}" >/dev/null 2>&1
    awk -v name="$1" '{printf "%-28s %6.1f MiB\n", name, $1 / 1024}' "$work/peak"
}

peak "title" "$title" "$@"
peak "round, a shot every 5 s" "$round" "$@"
