#!/usr/bin/env bash
# Memory and time of long runs, measured with /usr/bin/time -v: a 100,000-key dial string rendered
# to a WAV file (spot-checked by multimon-ng at both ends), a 1,000,000-key saved code refused for
# a WAV file, the same code played through SDL's dummy driver for ten seconds, and a
# 1,000,000-key code short enough for a WAV file (20 ms tones, every other key a pause: 8.3
# hours, 2.6 GB) rendered whole.
# Usage: bench/long_runs.sh [path/to/sonaro-cli]
set -u
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/release/cli/sonaro-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/config/Sonaro"

measured() { # label command...: peak memory and time of a run
    local label=$1
    shift
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/err"
    local status=$?
    awk -v label="$label" -v status="$status" -F': ' '
        /Maximum resident/ { peak = $2 / 1024 } /Elapsed/ { elapsed = $2 }
        END { printf "%s: exit %d, peak %.1f MB, %s\n", label, status, peak, elapsed }' "$work/time"
}

keys() { # count: that many keys, 1234567890 over and over
    head -c "$1" < <(yes 1234567890 | tr -d '\n')
}

decoded() { # wav start seconds
    sox "$1" -t wav - trim "$2" "$3" 2>/dev/null | multimon-ng -q -c -a DTMF -t wav /dev/stdin 2>/dev/null |
        sed -n 's/^DTMF: //p' | tr -d '\n'
}

measured "dtmf, 100,000 keys, --output" "$cli" -q dtmf "$(keys 100000)" --output "$work/long.wav"
echo "  $(stat -c %s "$work/long.wav") bytes; first second: $(decoded "$work/long.wav" 0 1); last second: $(decoded "$work/long.wav" -1.05 1)"

printf '{"version": 1, "codes": [{"name": "long", "kind": "dtmf", "code": "%s"}]}' "$(keys 1000000)" \
    >"$work/config/Sonaro/codes.json"
measured "call, 1,000,000 keys, --output (refused)" "$cli" -q call long --output "$work/refused.wav"
echo "  $(cat "$work/err")"
SDL_AUDIODRIVER=dummy measured "call, 1,000,000 keys, played for 10 s" timeout -s INT 10 "$cli" -q call long

printf '{"version": 1, "codes": [{"name": "paced", "kind": "dtmf", "code": "%s"}]}' \
    "$(head -c 1000000 < <(yes 1,2,3,4,5,6,7,8,9,0, | tr -d '\n'))" >"$work/config/Sonaro/codes.json"
measured "call, 1,000,000 keys, --dtmf-step 0.02, --output" "$cli" -q call paced --dtmf-step 0.02 --output "$work/paced.wav"
echo "  $(stat -c %s "$work/paced.wav") bytes; first second: $(decoded "$work/paced.wav" 0 1); last second: $(decoded "$work/paced.wav" -1.05 1)"
