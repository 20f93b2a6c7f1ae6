#!/usr/bin/env bash
# The real program under Xvfb, driven by a real mouse; SDL's disk driver records the sound.
# - The keypad's "5" held for a second sounds for as long as it is held, and decodes as 5.
# - At rest the sound device is closed and the program's threads hardly wake; the next press
#   sounds again.
# - SIGTERM while a dial string plays: the program leaves cleanly and the sound fades out.
# Usage: hold_test.sh path/to/sonaro
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
sonaro=${1:?path to sonaro}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.fifo"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp"
# The longest steps: the program is certainly left in the middle of a tone.
mkdir -p "$work/config/Sonaro"
printf '[General]\ndefaultsDtmfTonePause=0.5\n' >"$work/config/Sonaro/sonaro.conf"

"$(dirname "$0")/x_session.sh" 600x1000x24 bash -s "$sonaro" "$work" "$(dirname "$0")" <<'SESSION'
sonaro=$1
work=$2
. "$3/window.sh"
keep_disk_sound "$work/sound.fifo" "$work/sound.raw"
start_window "$sonaro" "$work/sonaro.log"
key() { # column (0-2), height fraction in percent of the key's middle
    xdotool mousemove --window "$window" $((WIDTH * (2 * $1 + 1) / 6)) $((HEIGHT * $2 / 100))
}
switches() {
    cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'
}
# Hold "5" (middle column, second row) for a second.
key 1 41
sleep 0.2
xdotool mousedown 1
sleep 1.0
xdotool mouseup 1
# Quiet: after two seconds the device closes.
disk_sound_closed
cut_disk_sound "$work/held.raw"
before=$(switches)
sleep 4
echo $((($(switches) - before) / 4)) >"$work/wakeups"
# Typing as people type: Shift down, 3 down ("#"), Shift up, then 3 up. The tone must stop, and
# the next key sound.
xdotool windowfocus --sync "$window"
xdotool keydown Shift_L keydown 3
sleep 0.3
xdotool keyup Shift_L
sleep 0.1
xdotool keyup 3
sleep 0.2
xdotool keydown 1
sleep 0.15
xdotool keyup 1
sleep 0.3
# "8" after the rest, then Call; leave while the call's first tone (half a second) plays.
key 1 58
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
key 1 89
xdotool click 1
sleep 0.4
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
disk_sound_closed
stop_disk_sound
SESSION

check "the key press reached the keypad" 1 "$(grep -c '^DEBUG: dtmfKeySelected Tag: 4$' "$work/sonaro.log")"
check "a receiver hears 5" "5" "$(decode_raw "$work/held.raw")"
# From the first to the last loud sample: about as long as the key was held. The mouse's press and
# release reach a busy program at times of the machine's choosing, so only the order of
# magnitude is judged: a held key neither stops at once nor sounds on.
held=$(sox "$work/held.raw.wav" -t dat - | awk '!/^;/ && ($2 > 0.05 || $2 < -0.05) { if (!first) first = $1; last = $1 }
                                              END { printf "%.2f", last - first }')
check "sounded $held s for a 1 s hold" yes "$(awk -v h="$held" 'BEGIN { print (h >= 0.5 && h <= 1.6) ? "yes" : "no" }')"
wakeups=$(cat "$work/wakeups")
check "at rest: $wakeups wake-ups a second, fewer than 10" yes "$( [ "$wakeups" -lt 10 ] && echo yes || echo no)"
heard=$(decode_raw "$work/sound.raw")
check "Shift let go before the key: no key stays down" 0 "$(grep -c "^DEBUG: we're already playing!$" "$work/sonaro.log")"
check "after the rest: #, then 1 typed, 8 pressed, then the call until it was left ($heard)" "#185" "$heard"
check "SIGTERM during the call: a clean exit" 0 "$(cat "$work/status")"
check "nothing reported at exit" 0 "$(grep -c -E 'ERROR|runtime error' "$work/sonaro.log")"
# The last sound fades out: its last 40 samples are quiet next to its peak, never cut off.
ending=$(od -An -v -td2 -w2 "$work/sound.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; if (v) { tail[n++ % 40] = v } }
    END { m = 0; for (i in tail) if (tail[i] > m) m = tail[i]; print (m <= peak / 4) ? "faded" : "cut off (" m " of " peak ")" }')
check "the sound ends in a fade" faded "$ending"
finish_checks
