# Shared settings of the sound generators.
RATE=44100
SOUNDFONT=/usr/share/sounds/sf2/FluidR3_GM.sf2
# Loudness targets, in dB as tools/sound/loudness.py measures them (K-weighted).
# Music: every track at the same loudness over the whole loop, peaks below -1 dBFS.
MUSIC_LOUD_DB=-18
MUSIC_PEAK_DB=-1
MUSIC_QUALITY=4
# Effects: the loudest 100 ms of each at the same loudness, a little above the music's
# loudest moments so they read over it; peaks at -3 dBFS at most. A click or a soft
# ping reaches the peak first and stays quieter, as it should.
SFX_LOUD_DB=-11
SFX_PEAK_DB=-3

die() {
    echo "sound: $*" >&2
    exit 1
}

# peak_db FILE: the sample peak in dBFS.
peak_db() {
    sox -V1 "$1" -n stats 2>&1 | awk '$1 == "Pk" && $2 == "lev" { print $4 }'
}

# level_gain FILE WHICH TARGET_DB PEAK_DB: the gain in dB that brings FILE's loudness
# (WHICH: "whole" or "short") to TARGET_DB, reduced where its peak would pass PEAK_DB.
level_gain() {
    local file=$1 which=$2 target=$3 ceiling=$4
    local whole short peak
    read -r whole short < <(python3 "$here/loudness.py" "$file")
    peak=$(peak_db "$file")
    awk -v l="$([[ $which == whole ]] && echo "$whole" || echo "$short")" \
        -v t="$target" -v p="$peak" -v c="$ceiling" \
        'BEGIN { g = t - l; if (p + g > c) g = c - p; printf "%.2f", g }'
}
