#!/usr/bin/env bash
# The window through private sound servers (PulseAudio, and PipeWire through its own backend):
# - another sink chosen while a key is held: the tone moves there and goes on;
# - its chosen sink pulled away while a key is held. The window's own test checks the banner; this
#   script records the default sink meanwhile, where the next call, and nothing else, must be heard.
# Usage: window_loss_test.sh path/to/sonaro_gui_sound_loss_test
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/sound_servers.sh"
test_program=${1:?path to sonaro_gui_sound_loss_test}
work=$(mktemp -d); [ -n "${KEEP:-}" ] && echo "kept: $work"
trap 'stop_sound_server; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"

for server in pulseaudio pipewire; do
    (
        export SDL_AUDIODRIVER=$server
        "start_$server" "$work/$server" Radio1 Radio2 Radio3 || exit 1
        start_recording Radio2 "$work/$server-radio2.wav"
        first_recorder=$recorder_pid
        start_recording Radio1 "$work/$server.wav"
        SONARO_TEST_SINK_MODULE=$(pactl list short modules | awk '/sink_name=Radio3/ { print $1 }') \
            "$test_program" >"$work/$server.log" 2>&1
        status=$?
        stop_recording
        recorder_pid=$first_recorder
        stop_recording
        stop_sound_server
        exit $status
    )
    status=$?
    check "$server: banner at once, and the window plays on (its test)" 0 "$status"
    [ "$status" = 0 ] || tail -n 30 "$work/$server.log"
    check "$server: the first chosen sink heard the held key until another was chosen" 7 \
        "$(multimon-ng -q -m -c -a DTMF -t wav "$work/$server-radio2.wav" 2>/dev/null | sed -n 's/^DTMF: //p' | tr -d '\r\n')"
    check "$server: the newly chosen (default) sink heard the rest of it, then the next keys and call" 7123123 \
        "$(multimon-ng -q -m -c -a DTMF -t wav "$work/$server.wav" 2>/dev/null | sed -n 's/^DTMF: //p' | tr -d '\r\n')"
done
finish_checks
