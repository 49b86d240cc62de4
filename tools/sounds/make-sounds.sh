#!/bin/sh
# Makes every sound of the game: the spoken numbers, calls and reward (espeak-ng), the
# effects and the two themes (sox), encoded as mono mp3 with lame.
#
#   tools/sounds/make-sounds.sh [Resources dir]      (default: Resources next to tools/)
#
# Deterministic: sox runs with -R (fixed noise), espeak-ng and lame are deterministic.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
res=${1:-$here/../../Resources}
game="$res/Kiro/sounds"
mkdir -p "$game" "$res/sounds" "$res/xobnewssdk/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=22050
SOX="sox -R -q"
# A softer variant than espeak-ng's default female: no roughness, less buzz above 4 kHz.
VOICE="en-us+steph"

# mp3 OUT.mp3 IN.wav KBPS: mono, tagged for gapless players.
mp3() {
    lame --quiet -m m -b "$3" --resample 22.05 "$2" "$1"
}

# freq NOTE: frequency of a note name such as C4, F#5 or Bb3.
freq() {
    echo "$1" | awk '{
        n = substr($1, 1, 1); rest = substr($1, 2); acc = 0
        if (substr(rest, 1, 1) == "#") { acc = 1; rest = substr(rest, 2) }
        else if (substr(rest, 1, 1) == "b") { acc = -1; rest = substr(rest, 2) }
        split("C D E F G A B", names, " "); split("0 2 4 5 7 9 11", semis, " ")
        for (i = 1; i <= 7; i++) if (names[i] == n) s = semis[i]
        midi = 12 * (rest + 1) + s + acc
        printf "%.3f\n", 440 * 2 ^ ((midi - 69) / 12)
    }'
}

# say OUT.wav TEXT: friendly speech, trimmed and evened out. Slow and a little high for small
# listeners; the machine's edge is taken off with a low cut, a gentle presence lift, softened
# highs and a touch of room, then compressed so the voice is loud for its peak. Peaks end at
# -4.5 dBFS: with a tap's effects and the theme at half volume the sum stays below full scale.
say() {
    espeak-ng -v "$VOICE" -s 125 -p 64 -a 170 -w "$work/say.wav" "$2"
    $SOX "$work/say.wav" -r $RATE -c 1 "$1" silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse \
        gain -6 highpass 120 equalizer 2500 1.5q +3 treble -4 6500 reverb 12 60 25 0 0 -10 \
        compand 0.005,0.12 -60,-60,-30,-18,-10,-8,0,-6 0 -90 0.005 norm -4.5 pad 0.03 0.08
}

# track OUT.wav SECONDS_PER_STEP VOICE "NOTE:STEPS NOTE:STEPS ...": one line of music.
# R is a rest. Voices: bell (music box), pluck (soft string), bass (round sine).
track() {
    out=$1 step=$2 voice=$3 notes=$4
    list=""
    i=0
    for item in $notes; do
        name=${item%%:*} steps=${item##*:}
        d=$(awk "BEGIN { printf \"%.4f\", $step * $steps }")
        f="$work/n$i.wav"
        if [ "$name" = R ]; then
            $SOX -n -r $RATE -c 1 "$f" trim 0 "$d"
        else
            hz=$(freq "$name")
            case $voice in
                bell) $SOX -n -r $RATE -c 1 "$f" synth "$d" sine "$hz" sine "$(awk "BEGIN{print $hz*2}")" \
                          remix 1v0.8,2v0.2 fade q 0.004 "$d" "$(awk "BEGIN{print $d*0.85}")" gain -3 ;;
                pluck) $SOX -n -r $RATE -c 1 "$f" synth "$d" pluck "$hz" fade q 0.002 "$d" 0.05 gain -4 ;;
                bass) $SOX -n -r $RATE -c 1 "$f" synth "$d" sine "$hz" fade h 0.01 "$d" \
                          "$(awk "BEGIN{print $d*0.5}")" gain -2 ;;
            esac
        fi
        list="$list $f"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086
    $SOX $list "$out"
    rm -f $list
}

# ---- spoken numbers, calls and the reward ----
words="one two three four five six seven eight nine ten eleven twelve thirteen fourteen
fifteen sixteen seventeen eighteen nineteen twenty"
n=1
for w in $words; do
    say "$work/dot.wav" "$w"
    mp3 "$game/$(printf 'kiro_ma_dot%02d.mp3' $n)" "$work/dot.wav" 48
    n=$((n + 1))
done
say "$work/call.wav" "Kiro! Connect the dots!"
mp3 "$game/kiro_tc_titlecall.mp3" "$work/call.wav" 48
say "$work/reward.wav" "Well done! You did it!"
mp3 "$game/kiro_ma_yokudekimashita.mp3" "$work/reward.wav" 48
say "$work/go.wav" "Ready? Let's start!"
mp3 "$game/kiro_ma_start.mp3" "$work/go.wav" 48

# ---- effects ----
# Every effect sits at about -24 LUFS (integrated loudness), 3 dB or more below the quietest
# spoken number (-19.4 LUFS), so the voice is always on top; the tap's pop and line are lower
# still. tests/content/SoundLevelsTest.cpp measures the committed files.
# button click: a short bright pop
$SOX -n -r $RATE -c 1 "$work/fx.wav" synth 0.07 sine 900:1600 fade q 0.003 0.07 0.05 gain -16.5
mp3 "$game/kiro_buttonclick.mp3" "$work/fx.wav" 48
# news overlay button: a softer tick
$SOX -n -r $RATE -c 1 "$work/fx.wav" synth 0.05 sine 1300:1000 fade q 0.002 0.05 0.04 gain -15.5
mp3 "$res/xobnewssdk/sounds/orvel_se_button.mp3" "$work/fx.wav" 48
# wrong dot: two gentle low bonks
$SOX -n -r $RATE -c 1 "$work/a.wav" synth 0.11 triangle 330:220 fade q 0.005 0.11 0.06 gain -14.5
$SOX -n -r $RATE -c 1 "$work/gap.wav" trim 0 0.05
$SOX "$work/a.wav" "$work/gap.wav" "$work/a.wav" "$work/fx.wav"
mp3 "$game/kiro_ma_batsu.mp3" "$work/fx.wav" 48
# dot pop: a short, low bloop under the voice (below 600 Hz, where speech has little)
$SOX -n -r $RATE -c 1 "$work/fx.wav" synth 0.09 sine 260:420 fade q 0.004 0.09 0.06 norm -21
mp3 "$game/kiro_ma_zoomdot.mp3" "$work/fx.wav" 48
# line: a short, soft shimmer as the line starts to grow, above the speech band (over 4 kHz)
# so the number spoken with it stays clear
$SOX -n -r $RATE -c 1 "$work/a.wav" synth 0.22 pinknoise highpass 5000 highpass 5000 \
    fade q 0.02 0.22 0.16
$SOX -n -r $RATE -c 1 "$work/b.wav" synth 0.22 sine 4200:6000 fade q 0.02 0.22 0.16 gain -6
$SOX -m "$work/a.wav" "$work/b.wav" "$work/fx.wav" norm -22
mp3 "$game/kiro_ma_zoomline.mp3" "$work/fx.wav" 48
# start banner bounce: a springy boing
$SOX -n -r $RATE -c 1 "$work/fx.wav" synth 0.3 sine 180:520 tremolo 18 40 fade q 0.005 0.3 0.2 gain -15.5
mp3 "$game/kiro_ma_boundstart.mp3" "$work/fx.wav" 48
# picture reveal: a sparkling arpeggio over two seconds
track "$work/a.wav" 0.12 bell "C5:1 E5:1 G5:1 C6:1 E6:1 G6:1 C7:10"
$SOX -n -r $RATE -c 1 "$work/b.wav" synth 2.0 pinknoise highpass 6000 tremolo 9 80 fade q 0.1 2.0 1.4 gain -26
$SOX -m "$work/a.wav" "$work/b.wav" "$work/fx.wav" norm -20
mp3 "$game/kiro_ma_showimage.mp3" "$work/fx.wav" 48
# finish label falling: a long slide whistle down
$SOX -n -r $RATE -c 1 "$work/fx.wav" synth 1.45 sine 1500:420 fade q 0.05 1.45 0.15 gain -20.5
mp3 "$game/kiro_ma_fallfinishlabel.mp3" "$work/fx.wav" 48
# finish label landing: a soft thump and a bell
$SOX -n -r $RATE -c 1 "$work/a.wav" synth 0.25 sine 140:70 fade q 0.002 0.25 0.2 gain -2
track "$work/b.wav" 0.12 bell "R:1 G5:2 C6:6"
$SOX -m "$work/a.wav" "$work/b.wav" "$work/fx.wav" norm -12.5
mp3 "$game/kiro_ma_boundfinishlabel.mp3" "$work/fx.wav" 48
# title jingle: a happy little tune
track "$work/a.wav" 0.14 bell "G4:1 C5:1 E5:1 G5:2 E5:1 G5:1 C6:6"
track "$work/b.wav" 0.14 bass "C3:4 G2:2 C3:7"
$SOX -m "$work/a.wav" "$work/b.wav" "$work/fx.wav" norm -15
mp3 "$game/kiro_tc_jingle.mp3" "$work/fx.wav" 48

# ---- silence for the background hand-over ----
$SOX -n -r $RATE -c 1 "$work/fx.wav" trim 0 0.5
mp3 "$res/sounds/vok_none.mp3" "$work/fx.wav" 32

# loop OUT.wav IN.wav SAMPLES: IN cut to SAMPLES, with whatever rings on past the cut folded
# back onto the start, as it sounds when the loop comes round. The end then runs on into the
# start as the music itself runs on: no gap and no click at the join.
loop() {
    if [ "$(soxi -s "$2")" -gt "$3" ]; then
        $SOX "$2" "$work/head.wav" trim 0 "${3}s"
        $SOX "$2" "$work/tail.wav" trim "${3}s"
        $SOX -m -v 1 "$work/head.wav" -v 1 "$work/tail.wav" "$1"
    else
        $SOX "$2" "$1" pad 0 "$(($3 - $(soxi -s "$2")))s"
    fi
}

# Both themes play at half volume under everything else; at about -25 LUFS in the file
# (-31 as heard) they stay below the quietest effect. Neither has a rest in every voice at
# once, so neither ever falls silent.

# ---- menu theme: eight bars at 120 bpm (16 s), made to loop ----
E=0.25
mtheme="C5:2 E5:2 G5:2 E5:2  F5:2 A5:2 G5:4  E5:2 G5:2 C6:2 G5:2  A5:2 G5:2 E5:4
        F5:2 E5:2 D5:2 F5:2  E5:2 D5:2 C5:4  D5:2 E5:2 F5:2 D5:2  C5:8"
mbass="C3:4 G2:4 F2:4 C3:4 C3:4 G2:4 F2:4 C3:4 F2:4 C3:4 G2:4 C3:4 F2:4 G2:4 C3:8"
track "$work/m1.wav" $E bell "$mtheme"
track "$work/m2.wav" $E bass "$mbass"
# 612 mp3 frames of 576 samples (15.99 s): whole frames; the LAME tag lets players cut the
# encoder's delay and padding, so the loop has no gap.
$SOX -m "$work/m1.wav" "$work/m2.wav" "$work/mixed.wav"
loop "$work/menu.wav" "$work/mixed.wav" 352512
$SOX "$work/menu.wav" "$work/menu-level.wav" norm -16
mp3 "$game/kiro_mn_theme.mp3" "$work/menu-level.wav" 64

# ---- play theme: a calm tune in three parts at 100 bpm, 96 s ----
# Played once by the play scene, and it loops all the same: the last note ends at the join.
E=0.3
partA="G4:2 C5:2 E5:2 C5:2  D5:2 E5:2 D5:4  C5:2 E5:2 G5:2 E5:2  F5:2 E5:2 D5:4
       E5:2 F5:2 G5:2 E5:2  D5:2 C5:2 D5:4  E5:2 D5:2 C5:2 D5:2  C5:8"
partB="A4:2 C5:2 F5:2 C5:2  A4:2 C5:2 E5:4  G4:2 B4:2 D5:2 B4:2  G4:2 C5:2 E5:4
       A4:2 C5:2 F5:2 A5:2  G5:2 E5:2 C5:4  D5:2 F5:2 E5:2 D5:2  C5:8"
bassA="C3:4 G2:4 C3:4 G2:4 C3:4 G2:4 F2:4 C3:4 C3:4 G2:4 F2:4 G2:4 C3:4 G2:4 C3:8"
bassB="F2:4 F2:4 C3:4 C3:4 G2:4 G2:4 C3:4 C3:4 F2:4 F2:4 C3:4 A2:4 G2:4 G2:4 C3:8"
track "$work/pa.wav" $E pluck "$partA"
track "$work/pb.wav" $E pluck "$partB"
track "$work/pc.wav" $E bell "$partA"
track "$work/ba.wav" $E bass "$bassA"
track "$work/bb.wav" $E bass "$bassB"
$SOX -m "$work/pa.wav" "$work/ba.wav" "$work/A.wav"
$SOX -m "$work/pb.wav" "$work/bb.wav" "$work/B.wav"
$SOX -m "$work/pc.wav" "$work/ba.wav" "$work/C.wav"
# A B C B A: five sections of 19.2 s, 3675 mp3 frames.
$SOX "$work/A.wav" "$work/B.wav" "$work/C.wav" "$work/B.wav" "$work/A.wav" "$work/mixed.wav"
loop "$work/play.wav" "$work/mixed.wav" 2116800
$SOX "$work/play.wav" "$work/play-level.wav" norm -14.5
# 48 kbps: against the mixed wave it keeps the same bandwidth and is within 0.2 dB of the
# 64 kbps file's signal-to-noise ratio, for a quarter less (the largest file of the game).
mp3 "$game/kiro_ma_theme.mp3" "$work/play-level.wav" 48

echo "sounds written under $res"
