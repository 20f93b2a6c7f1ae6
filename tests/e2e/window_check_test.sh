#!/usr/bin/env bash
# The window's "Check each call" through private sound servers: PulseAudio and PipeWire's pulse
# server offer the sink's monitor, so calls are ticked, and another program's key mixed into a
# call is warned of; SDL's own PipeWire driver offers none, so the setting says it is unavailable.
# Usage: window_check_test.sh path/to/sonaro_gui_call_check_test
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/sound_servers.sh"
test_program=${1:?path to sonaro_gui_call_check_test}
work=$(mktemp -d); [ -n "${KEEP:-}" ] && echo "kept: $work"
trap 'stop_sound_server; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
# Another program's "9" (852 and 1477 Hz) for most of a second.
sox -n -r 44100 -c 1 -b 16 "$work/nine.wav" synth 0.8 sine 852 sine 1477 remix - gain -8
export SONARO_TEST_NINE="$work/nine.wav"

run() { # name server driver monitor
    (
        "start_$2" "$work/$1" Radio || exit 1
        rm -rf "$XDG_DATA_HOME"
        SDL_AUDIODRIVER=$3 SONARO_TEST_MONITOR=$4 "$test_program" >"$work/$1.log" 2>&1
        status=$?
        stop_sound_server
        exit $status
    )
    status=$?
    check "$1: the window's test" 0 "$status"
    [ "$status" = 0 ] || tail -n 40 "$work/$1.log"
}

run pulseaudio pulseaudio pulseaudio yes
run pipewire-pulse pipewire pulseaudio yes
run pipewire-own-driver pipewire pipewire no
finish_checks
