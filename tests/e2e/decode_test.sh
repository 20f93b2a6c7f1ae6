#!/usr/bin/env bash
# End to end: what sonaro-cli records must decode, by multimon-ng and sox, to what was dialled.
# Usage: decode_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" # the stored settings must not colour the result

record() { # file, then sonaro-cli arguments
    local file=$1
    shift
    "$cli" "$@" --output "$work/$file" 2>"$work/$file.log" || echo "sonaro-cli $* exited $?" >&2
}

decode() { # demodulator file: the decoded symbols, one line per transmission
    multimon-ng -q -m -c -a "$1" -t wav "$work/$2" 2>/dev/null | sed -n "s/^$1: //p" | tr -d '\r'
    echo
}

within() { # measured nominal tolerance
    awk -v m="$1" -v n="$2" -v t="$3" 'BEGIN { d = m - n; if (d < 0) d = -d; exit !(d <= t) }'
}

record keys.wav dtmf '1234567890*#'
check "all twelve DTMF keys" "1234567890*#" "$(decode DTMF keys.wav | tr -d '\n')"
check "one DEBUG line per key" 12 "$(grep -c '^DEBUG: now playing key char: ' "$work/keys.wav.log")"
check "settings logged at start" "DEBUG: samplerate: 44100" "$(head -n 1 "$work/keys.wav.log")"

record repeated.wav dtmf 00553
check "repeated DTMF keys stay apart" "00553" "$(decode DTMF repeated.wav | tr -d '\n')"

record twice.wav zvei 12345 --twice
check "ZVEI code played twice" $'12345\n12345' "$(decode ZVEI1 twice.wav | sed '/^$/d')"

record runs.wav zvei 11100
check "ZVEI repeat tone after a sent tone" "1E10E" "$(decode ZVEI1 runs.wav | sed '/^$/d')"

for tone in 1750 2135; do
    record "tone$tone.wav" tone "$tone" --seconds 1
    measured=$(frequency "$work/tone$tone.wav")
    if within "$measured" "$tone" 2; then
        check "call tone $tone Hz, measured $measured Hz" ok ok
    else
        check "call tone $tone Hz (measured $measured Hz)" "$tone" "$measured"
    fi
done

"$cli" dtmf 1 --bogus >/dev/null 2>"$work/usage.log"
check "usage error exits 2" 2 "$?"
check "usage error is one line" 1 "$(wc -l <"$work/usage.log")"

SDL_AUDIODRIVER=no-such-driver "$cli" dtmf 1 >/dev/null 2>"$work/device.log"
check "missing sound device exits 1" 1 "$?"
check "missing sound device is one line" 1 "$(wc -l <"$work/device.log")"

# ALSA has its own say on standard error while SDL probes; only the one line may show.
SDL_AUDIODRIVER=alsa AUDIODEV=sonaro-no-such-pcm "$cli" dtmf 1 >/dev/null 2>"$work/alsa.log"
check "missing ALSA device exits 1" 1 "$?"
check "missing ALSA device is one line" "Cannot open the sound device: ALSA:" "$(cut -c1-35 "$work/alsa.log")"

check "version" "sonaro-cli" "$("$cli" --version | cut -d' ' -f1)"

finish_checks
