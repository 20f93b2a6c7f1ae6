#!/usr/bin/env bash
# The window keying a real rigctld under Wayland, as phones run it: Qt's Wayland platform under
# Weston's desktop shell, which runs in an Xvfb window so that xdotool's keyboard reaches it.
# - a key held on the keyboard is let go within a second when another Wayland program opens and
#   takes the keyboard: the tone stops, the radio is released, and back in the window the keypad
#   takes the next key;
# - leaving releases the radio.
# Usage: wayland_radio_test.sh path/to/sonaro
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
. "$(dirname "$0")/rig.sh"
sonaro=${1:?path to sonaro}
work=$(mktemp -d)
rig_pid=
cleanup() {
    [ -n "$rig_pid" ] && kill "$rig_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.fifo"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
mkdir -p "$work/run" && chmod 700 "$work/run"

start_rig "$work"

"$(dirname "$0")/x_session.sh" 1000x1000x24 bash -s "$sonaro" "$work" "$(dirname "$0")" "$port" <<'SESSION'
sonaro=$1
work=$2
port=$4
. "$3/window.sh"
. "$3/rig.sh"
keep_disk_sound "$work/sound.fifo" "$work/sound.raw"
start_weston 800 900 1 desktop-shell.so "$work/weston.log"
QT_QPA_PLATFORM=wayland start_wayland_window "$sonaro" "$work/sonaro.log"
sleep 1 # the radio connects in the background
xdotool windowfocus --sync "$window" # Weston's window has the X keyboard; Weston gives it to the dialer
# The dialer has the keyboard once it is active, which its settings' loading says: on a busy machine
# that can come after the second above.
for _ in $(seq 200); do grep -q '^DEBUG: samplerate:' "$work/sonaro.log" && break; sleep 0.05; done

# --- A held key, and another program opens and takes the keyboard.
pressed=$(now_ms)
xdotool keydown 5
until_ptt 1 5 >"$work/keyed_ms"
sleep 0.5
weston-flower >/dev/null 2>&1 &
other=$!
focused=$(now_ms)
until_ptt 0 5 >"$work/released_ms"
echo $((focused - pressed)) >"$work/held_ms"
sleep 0.3
xdotool keyup 5
# The other program gone, the window has the keyboard again, and the keypad takes the next key.
# The window logs its settings as it becomes active again.
active=$(grep -c '^DEBUG: samplerate:' "$work/sonaro.log")
kill "$other"
for _ in $(seq 200); do
    [ "$(grep -c '^DEBUG: samplerate:' "$work/sonaro.log")" -gt "$active" ] && break
    sleep 0.05
done
sleep 0.2
xdotool keydown 1
sleep 0.3
xdotool keyup 1
sleep 0.8
disk_sound_closed
cut_disk_sound "$work/focus.raw"

# --- Keyed at leaving: released on the way out.
xdotool keydown 8
until_ptt 1 5 >"$work/keyed_again_ms"
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
xdotool keyup 8
ptt >"$work/ptt_at_exit"
stop_disk_sound
stop_weston
SESSION

check_focus_loss "$work"
check "keyed again" yes "$(within "$work/keyed_again_ms" 5000)"
check "leaving releases the radio" 0 "$(cat "$work/ptt_at_exit" 2>/dev/null)"
check "a clean exit" 0 "$(cat "$work/status" 2>/dev/null)"
check "nothing reported" 0 "$(grep -c -E 'ERROR|runtime error|Protocol error' "$work/sonaro.log")"
finish_checks
