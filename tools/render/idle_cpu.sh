#!/usr/bin/env bash
# The CPU the game's title screen costs at rest in a window, against a bare SDL window that
# presents a cleared frame 60 times a second (bench/bare_sdl_window), both on the same X
# server: a fresh Xvfb with Mesa's software OpenGL unless DISPLAY_TO_USE names another.
# Each program runs alone, settles, and is measured over SECONDS of wall time; the X
# server's own CPU over the same time is shown beside it, and the title once more drawn
# through OpenGL whatever it is (SDL_RENDER_DRIVER=opengl).
# Usage: tools/render/idle_cpu.sh [BUILD_DIR] [SECONDS]   (default build/release, 10)
set -euo pipefail

build=${1:-build/release}
seconds=${2:-10}
settle=4
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${DISPLAY_TO_USE:-}" ]; then
    export DISPLAY=$DISPLAY_TO_USE
else
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    sleep 1
fi

# user + system ticks of a process so far
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME COMMAND...: the CPU share of COMMAND over the window, and the X server's.
measure() {
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local start x_start
    start=$(ticks "$pid")
    x_start=$([ -n "$xvfb_pid" ] && ticks "$xvfb_pid" || echo 0)
    sleep "$seconds"
    local used x_used
    used=$(( $(ticks "$pid") - start ))
    x_used=$(( $([ -n "$xvfb_pid" ] && ticks "$xvfb_pid" || echo 0) - x_start ))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v u="$used" -v x="$x_used" -v t="$tick" -v s="$seconds" \
        'BEGIN { printf "%-22s %6.2f%% of a core   (X server %5.2f%%)\n", n, 100 * u / t / s, 100 * x / t / s }'
    echo "$used" >"$work/$name"
}

measure "bare SDL window" "$build/bench/bare_sdl_window" $((settle + seconds + 5))
measure "title at rest" "$build/morvale" --data-dir "$work/data" --cache-dir "$work/cache" \
    --assets "$build/assets/resources"
# The same title drawn through OpenGL, as the game would without its choice of renderer.
SDL_RENDER_DRIVER=opengl measure "title through OpenGL" "$build/morvale" --data-dir "$work/data" \
    --cache-dir "$work/cache" --assets "$build/assets/resources"
awk -v b="$(cat "$work/bare SDL window")" -v g="$(cat "$work/title at rest")" \
    -v o="$(cat "$work/title through OpenGL")" \
    'BEGIN { if (b > 0) printf "title / bare: %.2f   (through OpenGL: %.2f)\n", g / b, o / b;
             else print "the bare window used no CPU" }'
