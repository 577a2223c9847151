#!/usr/bin/env bash
# render_sfx.sh OUT.wav SCRIPT.sfx
#
# Renders one effect: the script describes its layers with the sfx_lib.sh building blocks
# (and may set ROOM, the reverberance in percent, 0 for none). The layers are mixed, put
# in a small warm room, trimmed of trailing silence and levelled (see common.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
. "$here/sfx_lib.sh"

out=$1 script=$2
ROOM=20
. "$script"
[[ ${#LAYERS[@]} -gt 0 ]] || die "$script: no layers"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mix=(-m)
[[ ${#LAYERS[@]} -eq 2 ]] && mix=()
sox -V2 -R "${mix[@]}" "${LAYERS[@]}" -e floating-point -b 32 "$work/dry.wav" 2>"$work/mix.log"
if grep -qi clip "$work/mix.log"; then
    cat "$work/mix.log" >&2
    die "$script: the mix clipped"
fi

room=()
[[ $ROOM -gt 0 ]] && room=(pad 0 0.25 reverb "$ROOM" 60 40 60)
# Highpass: nothing a laptop speaker cannot play, and no DC. The trailing-silence trim
# runs backwards so it only ever removes the very end.
sox -V1 -R "$work/dry.wav" -c 2 -e floating-point -b 32 "$work/wet.wav" highpass 70 "${room[@]}" \
    reverse silence 1 0.002 -66d reverse
gain=$(level_gain "$work/wet.wav" short "$SFX_LOUD_DB" "$SFX_PEAK_DB")
sox -V1 -R "$work/wet.wav" -r $RATE -b 16 "$out" gain "$gain" fade h 0.002 0 0.012
