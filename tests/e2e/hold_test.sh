#!/usr/bin/env bash
# A real mouse under Xvfb holds the keypad's "5" for a second: the real program must sound it
# for as long as it is held, and a receiver must hear a 5. SDL's disk driver records the sound.
# Usage: hold_test.sh path/to/sonaro
set -u
sonaro=${1:?path to sonaro}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"

xvfb-run -a -s "-screen 0 600x1000x24" bash -s "$sonaro" "$work" <<'SESSION'
sonaro=$1
work=$2
"$sonaro" 2>"$work/sonaro.log" &
pid=$!
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Sonaro$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window never showed"; kill "$pid"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The keypad's middle column, second row: the "5".
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT * 41 / 100))
sleep 0.2
xdotool mousedown 1
sleep 1.0
xdotool mouseup 1
sleep 0.5
kill "$pid"
wait "$pid"
SESSION

failed=0
check() { # name expected actual
    if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected $2, got $3"; failed=1; fi
}
check "the key press reached the keypad" 1 "$(grep -c '^DEBUG: dtmfKeySelected Tag: 4$' "$work/sonaro.log")"
sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/sound.raw" "$work/sound.wav"
check "a receiver hears 5" "DTMF: 5" "$(multimon-ng -q -m -c -a DTMF -t wav "$work/sound.wav" | tr -d '\r')"
# From the first to the last loud sample: as long as the key was held.
held=$(sox "$work/sound.wav" -t dat - | awk '!/^;/ && ($2 > 0.05 || $2 < -0.05) { if (!first) first = $1; last = $1 }
                                           END { printf "%.2f", last - first }')
if awk -v h="$held" 'BEGIN { exit !(h >= 0.85 && h <= 1.3) }'; then
    echo "ok: sounded $held s for a 1 s hold"
else
    echo "FAILED: sounded $held s for a 1 s hold"
    failed=1
fi
if [ "$failed" -eq 0 ]; then echo "3 passed, 0 failed"; else echo "some checks failed"; fi
exit "$failed"
