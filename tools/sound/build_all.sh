#!/usr/bin/env bash
# Rebuilds every sound of the game from the text sources beside this script:
#   music/*.abc  -> assets/resources/sound/bgm/<id>.ogg  (abc2midi, fluidsynth, sox, oggenc)
#   sfx/<id>.sfx -> assets/resources/sound/sfx/<id>.wav  (sox)
# then checks every music loop's join and prints each clip's length and levels.
# Needs the packages of scripts/packages/audio.txt. The output is committed, so building
# and testing the game never runs this.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/common.sh"

for tool in abc2midi fluidsynth sox oggenc python3; do
    command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup installs it)"
done
[[ -f $SOUNDFONT ]] || die "$SOUNDFONT is missing (package fluid-soundfont-gm)"

bgm=$root/assets/resources/sound/bgm
sfx=$root/assets/resources/sound/sfx
mkdir -p "$bgm" "$sfx"

m=$here/music
#                         id                 bpm bars head and bodies
"$here/render_music.sh" "$bgm/WalkingInThePark.ogg" 96 16 \
    "$m/walking_in_the_park.head.abc" "$m/walking_in_the_park.abc"
"$here/render_music.sh" "$bgm/Happy_bird.ogg" 126 24 \
    "$m/happy_bird.head.abc" "$m/happy_tune.abc"
"$here/render_music.sh" "$bgm/HappyWhistle_fast.ogg" 144 24 \
    "$m/happy_whistle_fast.head.abc" "$m/happy_tune.abc" "$m/happy_whistle_fast.extra.abc"

# Clips that no source produces any more would linger unnoticed.
rm -f "$sfx"/*.wav
for script in "$here"/sfx/*.sfx; do
    "$here/render_sfx.sh" "$sfx/$(basename "$script" .sfx).wav" "$script"
done

status=0
for music in "$bgm"/*.ogg; do
    python3 "$here/check_loop.py" "$music" || status=1
done
"$here/report.sh"
exit $status
