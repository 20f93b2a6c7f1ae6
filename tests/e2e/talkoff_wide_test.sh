#!/usr/bin/env bash
# Talk-off on a wide set, more than half an hour in all, with every detector listening: speech in
# 30 espeak-ng voices and languages with their variants (men, women, croaking, whispering, Klatt),
# each at three speeds and pitches, quiet, loud and clipped, through a radio's narrow band or
# under noise; then music-like sound: chords of plucked, square, triangle and sawtooth notes,
# pairs of tones sweeping past each other, and bursts of noise. Not one DTMF key, five-tone code
# or call tone may be heard in any of it.
# Usage: talkoff_wide_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/parts"

all_standards=(--standard zvei1 --standard zvei2 --standard zvei3 --standard dzvei --standard pzvei --standard ccir1
               --standard ccir2 --standard eea --standard eia)
heard() { # wav: every event, with the part it was heard in
    "$cli" listen --json "${all_standards[@]}" "$1" 2>/dev/null | sed "s|^|$(basename "$1"): |"
}
seconds() { soxi -D "$1"; }

text="Fire brigade control, this is engine two four, we are on scene at the warehouse on Station Road.
Smoke showing from the roof, two casualties out and breathing, we need one more ambulance and the
ladder from the north station. Over. Received, ambulance and ladder on their way, eight minutes.
One two three four five six seven eight nine zero."
voices=(en en-us+m7 en+f3 en+klatt2 en+croak en+whisper de de+f2 de+m3 fr+f4 es+m2 it+f1 pl ru+m4 nl+m1
        pt+f2 sv+m5 da fi+f1 cs+m6 hu tr+f4 el ro+m2 hr+klatt4 sk+f5 nb ja cmn hi)
i=0
for voice in "${voices[@]}"; do
    for speed in 120 175 260; do
        i=$((i + 1))
        espeak-ng -v "$voice" -s "$speed" -p $((20 + i * 37 % 70)) -w "$work/voice.wav" "$text" 2>/dev/null || continue
        part="$work/parts/speech-$i.wav"
        case $((i % 4)) in
            0) sox -q "$work/voice.wav" "$part" gain -n -18 ;;
            1) sox -q "$work/voice.wav" "$part" gain -n 6 2>/dev/null ;; # loud and clipped
            2) sox -q "$work/voice.wav" -r 8000 "$part" sinc 300-3000 gain -n -3 ;; # through a radio
            3) sox -q -n -r 22050 -b 16 "$work/hiss.wav" synth "$(seconds "$work/voice.wav")" pinknoise gain -22
               sox -q -m "$work/voice.wav" "$work/hiss.wav" "$part" ;;
        esac
    done
done

# Music-like sound, the same every run.
RANDOM=29
notes=(C3 D3 E3 F3 G3 A3 B3 C4 D4 E4 F4 G4 A4 B4)
for timbre in pluck square triangle sawtooth; do
    pieces=()
    for n in $(seq 60); do
        sox -q -n -r 22050 -b 16 -c 1 "$work/piece-$n.wav" synth 1 "$timbre" "${notes[RANDOM % 14]}" \
            "$timbre" "${notes[RANDOM % 14]}" "$timbre" "${notes[RANDOM % 14]}" remix - fade 0.02 1 0.1 gain -n -6
        pieces+=("$work/piece-$n.wav")
    done
    sox -q "${pieces[@]}" "$work/parts/chords-$timbre.wav"
done
pieces=()
for n in $(seq 20); do
    low=$((100 + RANDOM % 400)) high=$((1500 + RANDOM % 1900))
    sox -q -n -r 22050 -b 16 -c 1 "$work/piece-$n.wav" synth $((2 + RANDOM % 6)) sine "$low-$high" sine "$high-$low" remix - gain -n -6
    pieces+=("$work/piece-$n.wav")
done
sox -q "${pieces[@]}" "$work/parts/sweeps.wav"
pieces=()
colours=(white pink brown)
for n in $(seq 200); do
    sox -q -n -r 22050 -b 16 -c 1 "$work/piece-$n.wav" synth "0.$((10 + RANDOM % 40))" "${colours[RANDOM % 3]}noise" \
        gain -$((3 + RANDOM % 20)) pad 0 "0.$((10 + RANDOM % 30))"
    pieces+=("$work/piece-$n.wav")
done
sox -q "${pieces[@]}" "$work/parts/bursts.wav"

speech=0
music=0
events=""
for part in "$work"/parts/*.wav; do
    case $(basename "$part") in
        speech-*) speech=$(awk -v a="$speech" -v b="$(seconds "$part")" 'BEGIN { print a + b }') ;;
        *) music=$(awk -v a="$music" -v b="$(seconds "$part")" 'BEGIN { print a + b }') ;;
    esac
    events+=$(heard "$part")
done
echo "speech: ${speech%.*} s in $(ls "$work"/parts/speech-*.wav | wc -l) parts; music-like: ${music%.*} s"
check "at least 30 minutes in all, 25 of them speech" yes \
    "$(awk -v s="$speech" -v m="$music" 'BEGIN { print (s >= 1500 && s + m >= 1800) ? "yes" : s " s and " m " s" }')"
check "no event in any of it" "" "$events"
finish_checks
