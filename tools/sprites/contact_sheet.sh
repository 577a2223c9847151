#!/usr/bin/env bash
# Renders every sprite under assets/sprites into contact sheets for review:
#   all.png     every sprite up to 240 x 240 at its on-screen size, with its name
#   large.png   the larger ones (background, panels, banners, frames)
#   breads.png  each bread as the rail layers it (arm frame under the base), the
#               no-match face, at full and half size
#   breads_grey.png  the same sheet in greyscale, to check the breads apart without colour
#   sliced.png  every sprite listed in slices.json at its own size, then nine-sliced to a wide
#               and a tall size (the way a Sliced image stretches it), one row per sprite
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
# Nine-slice: every sprite of slices.json ({"name": [left, bottom, right, top]}, one entry a
# line, in reference units) cut into nine pieces; corners kept, edges and centre stretched.
nine_slice() {  # SRC_PNG L B R T OUT_W OUT_H OUT_PNG   (borders and sizes in reference units)
    local src=$1 l=$(($2 * zoom)) b=$(($3 * zoom)) r=$(($4 * zoom)) t=$(($5 * zoom))
    local ow=$(($6 * zoom)) oh=$(($7 * zoom)) dst=$8 w h i j
    w=$("$im_identify" -format '%w' "$src"); h=$("$im_identify" -format '%h' "$src")
    local sx=(0 "$l" $((w - r))) sw=("$l" $((w - l - r)) "$r")
    local sy=(0 "$t" $((h - b))) sh=("$t" $((h - t - b)) "$b")
    local dx=(0 "$l" $((ow - r))) dw=("$l" $((ow - l - r)) "$r")
    local dy=(0 "$t" $((oh - b))) dh=("$t" $((oh - t - b)) "$b")
    local args=(-size "${ow}x${oh}" xc:none)
    for i in 0 1 2; do for j in 0 1 2; do
        [ "${sw[$i]}" -gt 0 ] && [ "${sh[$j]}" -gt 0 ] && [ "${dw[$i]}" -gt 0 ] && [ "${dh[$j]}" -gt 0 ] || continue
        args+=( \( "$src" -crop "${sw[$i]}x${sh[$j]}+${sx[$i]}+${sy[$j]}" +repage -resize "${dw[$i]}x${dh[$j]}!" \)
                -geometry "+${dx[$i]}+${dy[$j]}" -composite )
    done; done
    "$im_convert" "${args[@]}" "$dst"
}
slices="$src/slices.json"
sliced=()
if [ -f "$slices" ]; then
    while read -r name l b r t; do
        png="$out/png/$name.png"
        [ -f "$png" ] || { echo "slices.json names a missing sprite: $name" >&2; continue; }
        w=$(( $("$im_identify" -format '%w' "$png") / zoom )); h=$(( $("$im_identify" -format '%h' "$png") / zoom ))
        # wide: 2.1 x as wide, 1.5 x as tall; tall: 1.5 x as wide, 3 x as tall. A sprite with no
        # borders in one direction keeps its size in that direction.
        ww=$((w * 21 / 10)); wh=$((h * 3 / 2)); tw=$((w * 3 / 2)); th=$((h * 3))
        if [ "$l" -eq 0 ] && [ "$r" -eq 0 ]; then ww=$w; tw=$w; fi
        if [ "$b" -eq 0 ] && [ "$t" -eq 0 ]; then wh=$h; th=$h; fi
        nine_slice "$png" "$l" "$b" "$r" "$t" "$ww" "$wh" "$out/png/.slice_${name}_wide.png"
        nine_slice "$png" "$l" "$b" "$r" "$t" "$tw" "$th" "$out/png/.slice_${name}_tall.png"
        row="$out/png/.slice_${name}_row.png"
        montage "${label_args[@]}" -label "$name ${w}x$h" "$png" -label "${ww}x$wh" "$out/png/.slice_${name}_wide.png" \
            -label "${tw}x$th" "$out/png/.slice_${name}_tall.png" -tile 3x -geometry '+6+6' "$row"
        sliced+=("$row")
    done < <(sed -n 's/^[[:space:]]*"\([a-z0-9_]*\)":[[:space:]]*\[\([^]]*\)\].*/\1 \2/p' "$slices" | tr -d ',')
fi
[ ${#sliced[@]} -eq 0 ] || "$im_convert" -background '#8C7A6B' "${sliced[@]}" -gravity west -append +repage "$out/sliced.png"
rm -f "$out"/png/.comp_* "$out"/png/.half_* "$out"/png/.slice_*
echo "sheets in $out"
