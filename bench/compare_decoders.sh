#!/usr/bin/env bash
# Sonaro's receiver beside multimon-ng and spandsp's DTMF receiver, on the same samples: ITU-T
# Q.24's limits on both sides, ZVEI-1 codes on the air, speech and noise (talk-off); then the
# CPU time each takes for one ten-minute recording. Prints Markdown for the README.
# Usage: bench/compare_decoders.sh BUILD_FOLDER   (a release build, e.g. build/release)
set -u
build=${1:?build folder}
cli=$build/cli/sonaro-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
"$build/bench/sonaro_signal_table" "$work" || exit 1

standards=(zvei1 zvei2 zvei3 dzvei pzvei ccir1 ccir2 eea eia)
multimon_all=(-a DTMF -a ZVEI1 -a ZVEI2 -a ZVEI3 -a DZVEI -a PZVEI -a EEA -a EIA -a CCIR)

resolve_repeats() { # multimon-ng writes the repeat tone as E: the digit it repeats
    awk '{ out = ""; for (i = 1; i <= length($0); i++) { c = substr($0, i, 1); if (c == "E") c = substr(out, length(out), 1); out = out c } print out }'
}
raw() { # wav rate: 16-bit mono raw samples at the rate
    sox "$1" -t raw -r "$2" -e signed -b 16 -c 1 -
}

# What each decoder heard: DTMF keys run together, five-tone codes one a word.
ours() { # wav family
    local events
    events=$("$cli" listen --json "$1" 2>/dev/null)
    case $2 in
    dtmf) sed -n 's/.*"key": "\(.\)".*/\1/p' <<<"$events" | tr -d '\n' ;;
    zvei1) sed -n 's/.*"standard": "zvei1", "code": "\([0-9]*\)".*/\1/p' <<<"$events" | tr '\n' ' ' | sed 's/ $//' ;;
    esac
}
multimon() { # wav family
    case $2 in
    dtmf) raw "$1" 22050 | multimon-ng -q -c -a DTMF -t raw - 2>/dev/null | sed -n 's/^DTMF: //p' | tr -d '\n' ;;
    zvei1) raw "$1" 22050 | multimon-ng -q -c -a ZVEI1 -t raw - 2>/dev/null | sed -n 's/^ZVEI1: //p' | resolve_repeats |
        tr '\n' ' ' | sed 's/ $//' ;;
    esac
}
spandsp() { # wav family
    [ "$2" = dtmf ] || { echo "n/a"; return; }
    raw "$1" 8000 | "$build/bench/spandsp_dtmf" | tr -d '\n'
}

mark() { # expected heard
    if [ "$1" = "$2" ]; then echo "right"; else echo "**${2:-nothing}**"; fi
}

echo "| Signal | Must be heard as | Sonaro | multimon-ng | spandsp |"
echo "|---|---|---|---|---|"
declare -A right=([ours]=0 [multimon]=0 [spandsp]=0)
cases=0
dtmf_cases=0
while IFS=$'\t' read -r name family expected; do
    row="| $name | ${expected:-nothing} |"
    for decoder in ours multimon spandsp; do
        heard=$($decoder "$work/$name.wav" "$family")
        if [ "$heard" = "n/a" ]; then
            row+=" n/a |"
            continue
        fi
        verdict=$(mark "$expected" "$heard")
        [ "$verdict" = right ] && right[$decoder]=$((right[$decoder] + 1))
        row+=" $verdict |"
    done
    echo "$row"
    cases=$((cases + 1))
    [ "$family" = dtmf ] && dtmf_cases=$((dtmf_cases + 1))
done <"$work/cases.tsv"
echo "| **right** | | **${right[ours]} of $cases** | **${right[multimon]} of $cases** | **${right[spandsp]} of $dtmf_cases** |"

# Talk-off: every event heard in speech and noise is a false one.
voices=(en en+f3 de de+m3 fr es it pl ru)
text="one two three four five, the fire brigade is on its way to the station road, over and out"
for voice in "${voices[@]}"; do
    espeak-ng -v "$voice" -w "$work/voice-$voice.wav" "$text $text $text" 2>/dev/null
done
sox $(printf "$work/voice-%s.wav " "${voices[@]}") -r 44100 "$work/speech.wav"
sox -n -r 44100 -b 16 "$work/noise.wav" synth 60 pinknoise gain -12
sox "$work/speech.wav" "$work/noise.wav" "$work/talk.wav"
talk_seconds=$(soxi -D "$work/talk.wav")
false_ours=$("$cli" listen $(printf -- "--standard %s " "${standards[@]}") "$work/talk.wav" 2>/dev/null | wc -l)
false_multimon=$(raw "$work/talk.wav" 22050 | multimon-ng -q -c "${multimon_all[@]}" -t raw - 2>/dev/null | grep -c ':')
false_spandsp=$(raw "$work/talk.wav" 8000 | "$build/bench/spandsp_dtmf" | wc -l)
echo
printf "Talk-off, %.0f s of speech in nine voices and a minute of pink noise, every detector on:\n\n" "$talk_seconds"
echo "| | Sonaro | multimon-ng | spandsp (DTMF only) |"
echo "|---|---|---|---|"
echo "| false events | $false_ours | $false_multimon | $false_spandsp |"

# Speed: one ten-minute recording of all of the above, every detector on, as CPU seconds.
sox $(for _ in $(seq 3); do printf "%s " "$work"/dtmf-*.wav "$work"/zvei1-*.wav "$work/talk.wav"; done) "$work/once.wav"
repeat=$(awk -v s="$(soxi -D "$work/once.wav")" 'BEGIN { print int(600 / s) + 1 }')
sox $(for _ in $(seq "$repeat"); do printf "%s " "$work/once.wav"; done) "$work/long.wav" trim 0 600
sox "$work/long.wav" -r 22050 "$work/long22.wav"
raw "$work/long.wav" 22050 >"$work/long22.raw"
raw "$work/long.wav" 8000 >"$work/long8.raw"
cpu() { # command...: user plus system seconds
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.2f", $1 + $2 }'
}
listen_all=("$cli" listen $(printf -- "--standard %s " "${standards[@]}"))
echo
echo "Ten minutes of the signals above, every detector on, CPU seconds on this machine:"
echo
echo "| | Sonaro at 44100 Hz | Sonaro at 22050 Hz | multimon-ng at 22050 Hz | spandsp at 8000 Hz (DTMF only) |"
echo "|---|---|---|---|---|"
echo "| CPU seconds | $(cpu "${listen_all[@]}" "$work/long.wav") | $(cpu "${listen_all[@]}" "$work/long22.wav") |" \
    "$(cpu multimon-ng -q -c "${multimon_all[@]}" -t raw "$work/long22.raw") | $(cpu "$build/bench/spandsp_dtmf" <"$work/long8.raw") |"
