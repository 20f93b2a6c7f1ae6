#!/usr/bin/env bash
# The real window under a real Wayland compositor, as phones and small panels run it: Weston's
# headless backend with its desktop shell (a panel on top), Qt's Wayland platform. On a phone
# (720×1440 at scale 2), on an 800×480 panel beside a radio and on a desktop, the whole window is
# on the screen: what Weston shows of it (the screen's pixels that changed when it opened) is at
# least as large as the window the program laid out, so nothing of it is cut off.
# Usage: wayland_test.sh path/to/sonaro
set -u
. "$(dirname "$0")/checks.sh"
sonaro=${1:?path to sonaro}
work=$(mktemp -d)
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=sonaro-test
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp"
mkdir -p "$work/run" && chmod 700 "$work/run"

# A screenshot of the whole screen, in the current folder's name.
screenshot() { # file
    rm -f "$work"/shots/*.png
    (cd "$work/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1)
    mv "$work"/shots/*.png "$1" 2>/dev/null
}

# "W H" of the box of pixels that differ between two screenshots, in the screen's pixels.
changed_box() { # before after
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
box = ImageChops.difference(Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")).getbbox()
print("0 0" if box is None else f"{box[2] - box[0]} {box[3] - box[1]}")
PY
}

run_screen() { # name width height scale (Weston's width and height are the screen's in logical pixels)
    local name=$1 width=$2 height=$3 scale=$4 pid shown box
    mkdir -p "$work/shots"
    weston --backend=headless-backend.so --use-pixman --width="$width" --height="$height" --scale="$scale" \
        --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug --shell=desktop-shell.so >"$work/$name-weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.05; done
    sleep 1 # the shell's panel and background
    screenshot "$work/$name-before.png"
    "$sonaro" 2>"$work/$name.log" &
    pid=$!
    # Shown once what the screen shows stops changing.
    box="0 0"
    for _ in $(seq 20); do
        sleep 0.5
        screenshot "$work/$name-after.png"
        shown=$(changed_box "$work/$name-before.png" "$work/$name-after.png")
        [ "$shown" != "0 0" ] && [ "$shown" = "$box" ] && break
        box=$shown
    done
    local laid_out
    laid_out=$(sed -n 's/^DEBUG: window \([0-9]*\)x\([0-9]*\)$/\1 \2/p' "$work/$name.log" | tail -n 1)
    kill -TERM "$pid"
    wait "$pid"
    local status=$?
    kill "$weston_pid"
    wait "$weston_pid" 2>/dev/null
    weston_pid=
    check "$name: the window opened" yes "$([ -n "$laid_out" ] && [ "$shown" != "0 0" ] && echo yes)"
    check "$name: the window fits the screen" yes "$(echo "$laid_out" | awk -v w="$width" -v h="$height" '{ print ($1 <= w && $2 <= h) ? "yes" : "no: " $1 "x" $2 }')"
    check "$name: all of it is shown, nothing cut off" yes \
        "$(echo "$laid_out $shown" | awk -v s="$scale" '{ print ($3 >= $1 * s && $4 >= $2 * s) ? "yes" : "no: " $1 "x" $2 " laid out, " $3 "x" $4 " pixels shown" }')"
    check "$name: a clean exit" 0 "$status"
    check "$name: nothing reported" 0 "$(grep -c -E 'ERROR|runtime error|Protocol error' "$work/$name.log")"
}

run_screen phone 360 720 2
run_screen panel 800 480 1
run_screen desktop 1920 1080 1
finish_checks
