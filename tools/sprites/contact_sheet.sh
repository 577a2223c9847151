#!/usr/bin/env bash
# Renders every sprite under assets/sprites into contact sheets for review:
#   all.png     every sprite up to 240 x 240 at its on-screen size, with its name
#   large.png   the larger ones (background, panels, banners, frames)
#   breads.png  each bread as the rail layers it (arm frame under the base), the
#               no-match face, at full and half size
#   breads_grey.png  the same sheet in greyscale, to check the breads apart without colour
# Usage: tools/sprites/contact_sheet.sh [OUT_DIR] [ZOOM]   (default /tmp/morvale_sheets, 1)
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's montage/convert (imagemagick).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../../assets/sprites" && pwd)
out=${1:-/tmp/morvale_sheets}
zoom=${2:-1}
mkdir -p "$out/png"

# Some machines put a stand-in called convert first on PATH; use ImageMagick's own.
im_convert=$(command -v convert-im6.q16 || command -v magick || command -v convert)
im_identify=$(command -v identify-im6.q16 || command -v identify)
command -v montage >/dev/null || { echo "montage missing: apt-get install -y imagemagick" >&2; exit 1; }

for svg in "$src"/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --zoom="$zoom" -o "$out/png/$name.png" "$svg"
done

small=(); large=()
for png in "$out"/png/*.png; do
    w=$("$im_identify" -format '%w' "$png"); h=$("$im_identify" -format '%h' "$png")
    if [ "$w" -le $((240 * zoom)) ] && [ "$h" -le $((240 * zoom)) ]; then small+=("$png"); else large+=("$png"); fi
done
label_args=(-label '%t' -pointsize 11 -background '#8C7A6B' -fill white)
montage "${label_args[@]}" "${small[@]}" -tile 10x -geometry '+6+6' "$out/all.png"
[ ${#large[@]} -eq 0 ] || montage "${label_args[@]}" "${large[@]}" -tile 6x -geometry '+6+6' "$out/large.png"

# Breads: base over each arm frame, as the rail draws them (arms one order below the base).
tiles=()
for n in 01 02 03 04 05 06 07 08; do
    base="$out/png/char_${n}_base.png"
    [ -f "$base" ] || continue
    tiles+=("$base")
    for arm in "$out"/png/char_${n}_arm_*.png; do
        [ -f "$arm" ] || continue
        k=${arm##*_arm_}; k=${k%.png}
        comp="$out/png/.comp_${n}_${k}.png"
        "$im_convert" "$arm" "$base" -background none -compose over -composite "$comp"
        tiles+=("$comp")
    done
    tiles+=("$out/png/char_${n}_nomatch.png")
    half="$out/png/.half_${n}.png"
    "$im_convert" "$base" -resize 50% "$half"
    tiles+=("$half")
done
if [ ${#tiles[@]} -gt 0 ]; then
    montage -background '#E8D8B8' "${tiles[@]}" -tile 7x -geometry '+4+4' "$out/breads.png"
    "$im_convert" "$out/breads.png" -colorspace Gray "$out/breads_grey.png"
fi
rm -f "$out"/png/.comp_* "$out"/png/.half_*
echo "sheets in $out"
