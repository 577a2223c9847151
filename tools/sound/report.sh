#!/usr/bin/env bash
# Prints every clip under assets/resources/sound with its length, sample peak and RMS
# level (sox --i and sox stats) and its loudness as loudness.py measures it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

printf "%-28s %8s %9s %9s %9s %9s\n" clip "length s" "peak dB" "RMS dB" "loud dB" "loud100"
for file in "$root"/assets/resources/sound/bgm/* "$root"/assets/resources/sound/sfx/*; do
    length=$(sox --i -D "$file")
    read -r peak rms < <(sox -V1 "$file" -n stats 2>&1 | awk '
        $1 == "Pk" && $2 == "lev" { p = $4 }
        $1 == "RMS" && $2 == "lev" { r = $4 }
        END { print p, r }')
    read -r whole short < <(python3 "$here/loudness.py" "$file")
    printf "%-28s %8.3f %9s %9s %9s %9s\n" "${file#"$root"/assets/resources/sound/}" \
        "$length" "$peak" "$rms" "$whole" "$short"
done
