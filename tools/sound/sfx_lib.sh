# Building blocks of the effect scripts. Each adds one layer (a sox pipe) to LAYERS;
# render_sfx.sh mixes the layers, then levels and finishes the clip.
# Times and lengths are in seconds, frequencies in Hz, VOL is a linear mix weight (1 is a
# full layer; the mix is normalised afterwards, so only the ratios matter).
LAYERS=()

# The mix sums in fixed point; this headroom keeps a dozen layers from clipping there.
mixvol() {
    awk -v v="$1" 'BEGIN{print v * 0.25}'
}

# A decay envelope over LEN: a linear fade applied three times, (1 - t/LEN)^3, which
# starts like a struck string's exponential decay and still reaches silence at LEN.
decay() {
    local len=$1
    echo "fade t 0.003 $len $(awk -v l="$len" 'BEGIN{print l - 0.003}') fade t 0 $len $len fade t 0 $len $len"
}

# A plucked or struck tone: instant attack, then decay. FILTER (a sox effect chain)
# tames the bright waveforms.
# note START LEN FREQ VOL [WAVE [FILTER...]]
note() {
    local start=$1 len=$2 freq=$3 vol=$4 wave=${5:-sine}
    shift $(($# < 5 ? $# : 5))
    LAYERS+=(-v "$(mixvol "$vol")" "|sox -V1 -R -n -r 44100 -c 1 -p synth $len $wave $freq \
$* $(decay "$len") pad $start")
}

# A mallet or bell: the fundamental with shorter, quieter upper partials.
# bell START LEN FREQ VOL [RATIOS] (partial ratios, "2 3" for a mallet, "2.76 5.4" metal)
bell() {
    local start=$1 len=$2 freq=$3 vol=$4 ratios=${5:-"2 3"}
    note "$start" "$len" "$freq" "$vol"
    local k=2
    for r in $ratios; do
        note "$start" "$(awk -v l="$len" -v k=$k 'BEGIN{print l / k}')" \
            "$(awk -v f="$freq" -v r="$r" 'BEGIN{print f * r}')" \
            "$(awk -v v="$vol" -v k=$k 'BEGIN{print v / (k * 1.6)}')"
        k=$((k + 1))
    done
}

# A pitch sweep from F1 to F2, struck (decaying) or held (fading out over its last 70 %).
# glide START LEN F1 F2 VOL [WAVE [struck|held [FILTER...]]]
glide() {
    local start=$1 len=$2 f1=$3 f2=$4 vol=$5 wave=${6:-sine} how=${7:-struck}
    shift $(($# < 7 ? $# : 7))
    local env
    env=$(decay "$len")
    [[ $how == held ]] && env="fade h 0.005 $len $(awk -v l="$len" 'BEGIN{print l * 0.7}')"
    LAYERS+=(-v "$(mixvol "$vol")" "|sox -V1 -R -n -r 44100 -c 1 -p synth $len $wave $f1:$f2 \
$* $env pad $start")
}

# Filtered noise: a breath, a brush, a tap. FILTER is a sox effect chain.
# noise START LEN VOL FILTER...
noise() {
    local start=$1 len=$2 vol=$3
    shift 3
    LAYERS+=(-v "$(mixvol "$vol")" "|sox -V1 -R -n -r 44100 -c 1 -p synth $len pinknoise \
$* $(decay "$len") pad $start")
}

# A sung syllable: a buzzing source shaped by two vowel formants, with a little tremolo.
# vowel START LEN F0A F0B FORMANT1 FORMANT2 VOL
vowel() {
    local start=$1 len=$2 fa=$3 fb=$4 f1=$5 f2=$6 vol=$7
    local src="synth $len sawtooth $fa:$fb"
    local env="tremolo 5.5 18 fade h 0.025 $len $(awk -v l="$len" 'BEGIN{print l * 0.45}')"
    LAYERS+=(-v "$(mixvol "$vol")" "|sox -V1 -R -n -r 44100 -c 1 -p $src \
bandpass $f1 1.2q bandpass $f1 1.5q $env pad $start")
    LAYERS+=(-v "$(mixvol "$(awk -v v="$vol" 'BEGIN{print v * 0.45}')")" \
        "|sox -V1 -R -n -r 44100 -c 1 -p $src \
bandpass $f2 2q bandpass $f2 2.5q $env pad $start")
}
