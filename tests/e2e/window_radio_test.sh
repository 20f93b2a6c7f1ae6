#!/usr/bin/env bash
# The window keying a real rigctld, under Xvfb, typed on by xdotool:
# - a key held on the keyboard is let go within a second when another X client takes the focus:
#   the tone stops, the radio is released, and the keypad takes the next key;
# - rigctld stopped for 12 s while a key wants the transmitter: the window keeps answering (a tab
#   click shows within 1.5 s), nothing sounds unkeyed, and the radio reads released once the
#   server continues;
# - leaving releases the radio.
# Usage: window_radio_test.sh path/to/sonaro
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
. "$(dirname "$0")/rig.sh"
sonaro=${1:?path to sonaro}
work=$(mktemp -d)
rig_pid=
cleanup() {
    if [ -n "$rig_pid" ]; then
        kill -CONT "$rig_pid" 2>/dev/null
        kill "$rig_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"

start_rig "$work"

"$(dirname "$0")/x_session.sh" 600x1000x24 bash -s "$sonaro" "$work" "$(dirname "$0")" "$port" "$rig_pid" <<'SESSION'
sonaro=$1
work=$2
port=$4
rig_pid=$5
. "$3/window.sh"
. "$3/rig.sh"
screen() { xwd -root -silent | md5sum; }
# Xvfb repeats a held key whatever xset says, as a desktop's X server does: the window must take
# the repeats of the held key for the one hold they are, however busy the machine.
start_window "$sonaro" "$work/sonaro.log"
sleep 1 # the radio connects in the background

# --- A held key, and another program takes the keyboard.
xdotool windowfocus --sync "$window"
pressed=$(now_ms)
xdotool keydown 5
until_ptt 1 5 >"$work/keyed_ms"
sleep 0.5
xmessage -geometry +300+0 "another program" &
message=$!
other=$(wait_for_window '^xmessage$')
focused=$(now_ms)
xdotool windowfocus --sync "$other"
until_ptt 0 5 >"$work/released_ms"
echo $((focused - pressed)) >"$work/held_ms"
sleep 0.3
xdotool keyup 5
kill "$message"
# Back in the window, the keypad takes the next key.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool keydown 1
sleep 0.3
xdotool keyup 1
sleep 0.8
cp "$work/sound.raw" "$work/focus.raw"

# --- rigctld stopped while a key wants the transmitter.
kill -STOP "$rig_pid"
stopped=$(now_ms)
xdotool keydown 2
sleep 0.3
xdotool keyup 2
before=$(screen)
# The ZVEI tab, in the tab bar along the bottom.
xdotool mousemove --window "$window" $((WIDTH * 30 / 100)) $((HEIGHT * 97 / 100)) click 1
clicked=$(now_ms)
shown=never
for _ in $(seq 60); do
    [ "$(screen)" != "$before" ] && { shown=$(($(now_ms) - clicked)); break; }
    sleep 0.05
done
echo "$shown" >"$work/shown_ms"
sleep $((12 - ($(now_ms) - stopped) / 1000))
kill -CONT "$rig_pid"
until_ptt 0 15 >"$work/after_stall_ms"
cp "$work/sound.raw" "$work/stall.raw"

# --- Keyed at leaving: released on the way out.
xdotool mousemove --window "$window" $((WIDTH * 10 / 100)) $((HEIGHT * 97 / 100)) click 1
sleep 0.3
xdotool windowfocus --sync "$window"
xdotool keydown 8
until_ptt 1 5 >"$work/keyed_again_ms"
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
ptt >"$work/ptt_at_exit"
SESSION

check_focus_loss "$work"
check "rigctld stopped: a tab click shows within 1.5 s" yes "$(within "$work/shown_ms" 1500)"
check "rigctld continued: released" yes "$(within "$work/after_stall_ms" 15000)"
check "rigctld stopped: the key let go unkeyed sounds nothing" 51 "$(decode_raw "$work/stall.raw")"
check "rigctld stopped: the release's trouble is told, then its end" "yes yes" \
    "$(grep -q 'may still be keyed, trying to release it' "$work/sonaro.log" && echo yes) $(grep -q '^Push-to-talk: released$' "$work/sonaro.log" && echo yes)"
check "keyed again once the server is back" yes "$(within "$work/keyed_again_ms" 5000)"
check "SIGTERM while keyed: a clean exit" 0 "$(cat "$work/status")"
check "released on the way out" 0 "$(cat "$work/ptt_at_exit")"
finish_checks
