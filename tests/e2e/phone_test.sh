#!/usr/bin/env bash
# The real window on a phone's screen, 720×1440 and 1440×720 pixels at scale 2 (360×720 logical,
# upright and on its side), the window filling the screen as a phone's shell makes it. A finger
# (xdotool's mouse) taps a dial string and Call on the keypad, then a ZVEI code and Call on the
# ZVEI panel; SDL's disk driver records, and multimon-ng judges.
# - x11: Xvfb at the phone's size, QT_SCALE_FACTOR=2, the window sized to the screen.
# - wayland: as phones run it, Qt's Wayland platform under Weston with its kiosk shell (every
#   window the whole screen, no frame) at scale 2; Weston runs in an Xvfb window, through which
#   the mouse reaches it.
# The taps land where the screens lay their keys out at 360×720 (see docs/screenshots/phone-*
# and landscape-*); a layout that moved them would fail here as it would under a finger.
# Usage: phone_test.sh path/to/sonaro [x11|wayland]
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
sonaro=${1:?path to sonaro}
platform=${2:-x11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=disk PHONE_PLATFORM=$platform
chmod 700 "$work"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp"

# One session a shape. Places are in percent of the window: keys by column and row, then Call,
# then the tab bar's height.
run_shape() { # name screen keypad-columns keypad-rows keypad-call zvei-columns zvei-rows zvei-call tabs-y
    SDL_DISKAUDIOFILE="$work/$1.fifo" "$(dirname "$0")/x_session.sh" $2x24 bash -s "$sonaro" "$work" "$(dirname "$0")" "$@" <<'SESSION'
sonaro=$1 work=$2 here=$3
shift 3
name=$1 screen=$2
read -r -a kx <<<"$3"; read -r -a ky <<<"$4"; read -r -a kcall <<<"$5"
read -r -a zx <<<"$6"; read -r -a zy <<<"$7"; read -r -a zcall <<<"$8"
tabs_y=$9
. "$here/window.sh"
keep_disk_sound "$work/$name.fifo" "$work/$name.raw"
if [ "$PHONE_PLATFORM" = wayland ]; then
    start_phone_shell "$screen" "$work/$name-weston.log"
    QT_QPA_PLATFORM=wayland start_wayland_window "$sonaro" "$work/$name.log"
    # What the program laid out, in the screen's pixels.
    sed -n 's/^DEBUG: window \([0-9]*\)x\([0-9]*\)$/\1 \2/p' "$work/$name.log" | tail -n 1 |
        awk '{ print $1 * 2, $2 * 2 }' >"$work/$name.size"
else
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 start_window "$sonaro" "$work/$name.log"
    # A phone's shell: the whole screen, no frame.
    xdotool windowmove "$window" 0 0 windowsize "$window" "${screen%x*}" "${screen#*x}"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$WIDTH $HEIGHT" >"$work/$name.size"
fi
at() { xdotool mousemove --window "$window" $((WIDTH * $1 / 100)) $((HEIGHT * $2 / 100)); }
tap() { at "$1" "$2"; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.15; }
recorded_to() { disk_sound_closed; cut_disk_sound "$work/$name-$1.raw"; }
# Keypad: 1, 5, 9 and # (each sounds while pressed), then Call.
tap "${kx[0]}" "${ky[0]}"; tap "${kx[1]}" "${ky[1]}"; tap "${kx[2]}" "${ky[2]}"; tap "${kx[2]}" "${ky[3]}"
tap "${kcall[0]}" "${kcall[1]}"
sleep 1.5
recorded_to keypad
# The ZVEI tab, the code 21534, Call.
tap 30 "$tabs_y"
sleep 0.3
tap "${zx[1]}" "${zy[0]}"; tap "${zx[0]}" "${zy[0]}"; tap "${zx[1]}" "${zy[1]}"; tap "${zx[2]}" "${zy[0]}"; tap "${zx[0]}" "${zy[1]}"
tap "${zcall[0]}" "${zcall[1]}"
sleep 1.5
recorded_to zvei
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/$name.status"
stop_disk_sound
stop_weston
SESSION
}

run_shape upright 720x1440 "17 50 83" "24 41 58 74" "50 88" "18 50 82" "33 45 57 69" "26 80" 97
run_shape sideways 1440x720 "58 75 91" "17 35 52 69" "25 67" "58 75 91" "12 33 54 74" "13 56" 93

for shape in upright sideways; do
    check "$shape: the window fills the screen" yes \
        "$(awk '{ print ($1 == 720 && $2 == 1440) || ($1 == 1440 && $2 == 720) ? "yes" : "no" }' "$work/$shape.size" 2>/dev/null)"
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/$shape-keypad.raw" "$work/$shape-keypad.wav" 2>/dev/null
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/$shape-zvei.raw" "$work/$shape-zvei.wav" 2>/dev/null
    check "$shape: the keys tapped, then the dial string called" "159#159#" "$(decode DTMF "$work/$shape-keypad.wav" | tr -d '\n')"
    check "$shape: the ZVEI code tapped and called" "21534" "$(decode ZVEI1 "$work/$shape-zvei.wav" | tr -d '\n')"
    check "$shape: a clean exit" 0 "$(cat "$work/$shape.status" 2>/dev/null)"
    check "$shape: nothing reported" 0 "$(grep -c -E 'ERROR|runtime error|Protocol error' "$work/$shape.log")"
done
finish_checks
