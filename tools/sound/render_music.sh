#!/usr/bin/env bash
# render_music.sh OUT.ogg BPM BARS HEAD.abc BODY.abc [MORE.abc...]   (tunes in 4/4)
#
# Renders one seamless music loop. The bodies hold one pass of the tune; the piece is
# rendered with two passes back to back, and the loop is the second pass: it starts with
# the reverb and release that the end of a pass leaves ringing, exactly as it sounds when
# the loop wraps. Its last 50 ms are cross-faded into the 50 ms that precede the second
# pass in the render, so the file's last sample is the real predecessor of its first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

out=$1 bpm=$2 bars=$3 head=$4
shift 4
bodies=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$out" .ogg)

# A head line "% double-voice A B" plays voice A's notes again on voice B.
double=$(sed -n 's/^% double-voice \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$head")
{
    cat "$head"
    for pass in 1 2; do
        for body in "${bodies[@]}"; do
            echo "% pass $pass: $(basename "$body")"
            cat "$body"
            if [[ -n "$double" ]]; then
                read -r from to <<<"$double"
                awk -v from="V:$from" -v to="V:$to" '
                    /^V:/ { copying = ($1 == from) ; if (copying) { print to; next } }
                    copying { print }' "$body"
            fi
        done
    done
} >"$work/$name.abc"

abc2midi "$work/$name.abc" -o "$work/$name.mid" >"$work/abc2midi.log" 2>&1 || {
    cat "$work/abc2midi.log" >&2
    exit 1
}
# abc2midi reports uneven bars and unknown symbols as warnings; a loop cannot afford them.
if grep -qiE "warning|error" "$work/abc2midi.log"; then
    cat "$work/abc2midi.log" >&2
    die "$name: abc2midi complained"
fi

# Chorus off: its free-running modulation would make the two passes differ.
fluidsynth -ni -q -C0 -R1 -g 0.5 -r $RATE -O float -T wav -F "$work/render.wav" \
    "$SOUNDFONT" "$work/$name.mid" >/dev/null 2>&1

period=$(awk -v b="$bars" -v t="$bpm" -v r=$RATE 'BEGIN { printf "%d", b * 4 * 60 / t * r + 0.5 }')
fade=$((RATE / 20))
sox -V1 -R "$work/render.wav" "$work/body.wav" trim "${period}s" "$((period - fade))s"
sox -V1 -R "$work/render.wav" "$work/tail.wav" trim "$((2 * period - fade))s" "${fade}s" \
    fade t 0 "${fade}s" "${fade}s"
sox -V1 -R "$work/render.wav" "$work/lead.wav" trim "$((period - fade))s" "${fade}s" fade t "${fade}s"
# -v 1: a plain sum, not sox's default halving of each input.
sox -V1 -R -m -v 1 "$work/tail.wav" -v 1 "$work/lead.wav" "$work/seam.wav"
sox -V1 -R "$work/body.wav" "$work/seam.wav" "$work/loop.wav"

# Every track at the same loudness; the gain is a plain factor, so the seam is untouched.
gain=$(level_gain "$work/loop.wav" whole "$MUSIC_LOUD_DB" "$MUSIC_PEAK_DB")
sox -V1 -R "$work/loop.wav" -b 24 "$work/final.wav" gain "$gain"
# A fixed stream serial (oggenc picks a random one) keeps rebuilds byte-identical. oggenc
# notes the WAV's "fact" chunk on stderr even with -Q; its log is shown only on failure.
serial=$(cksum <<<"$name" | cut -d' ' -f1)
oggenc -Q -q "$MUSIC_QUALITY" -s "$serial" -o "$out" "$work/final.wav" 2>"$work/oggenc.log" || {
    cat "$work/oggenc.log" >&2
    exit 1
}
echo "$name: $(printf %.2f "$(awk -v p="$period" -v r=$RATE 'BEGIN{print p/r}')") s loop, gain $gain dB"
